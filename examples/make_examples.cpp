// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the sample labels of the examples folder with the program's own element renderings and file
// writer, so that they always open in the program as it is: pinvaro_examples FOLDER
#include "designer/DesignSurface.h"
#include "designer/ElementDescriptor.h"
#include "designer/LabelGeometry.h"
#include "designer/QuarterTurn.h"
#include "designer/RenderCanvas.h"
#include "designer/SelectionMarker.h"
#include "documents/LabelFileFormat.h"
#include "elements/barcode/BarcodeElement.h"
#include "elements/barcode/BarcodeFields.h"
#include "elements/barcode/SymbologyBarcode.h"
#include "elements/picture/PictureFields.h"
#include "elements/qr/QrElement.h"
#include "elements/qr/QrFields.h"
#include "elements/shape/ShapeDrawing.h"
#include "elements/shape/ShapeFields.h"
#include "elements/text/TextElement.h"
#include "elements/text/TextFields.h"
#include "qr/QrGenerator.h"

#include <QBuffer>
#include <QDir>
#include <QGuiApplication>
#include <QImageWriter>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>

namespace {

// The fonts a fresh installation has: the program installs WenQuanYi Zen Hei, which writes Chinese.
const QString LabelFont = QStringLiteral("WenQuanYi Zen Hei");

class Label {
public:
    Label(double width, double height, double left, double right) {
        geometry_.paperWidth = width;
        geometry_.paperHeight = height;
        geometry_.leftMargin = left;
        geometry_.rightMargin = right;
        geometry_.fontCalibration = measureFontCalibration(canvas_);
        surface_.createObject(selectionMarkerPicture(), -20, -20, false, SelectionMarkerTag);
    }

    bool text(int left, int top, const QString& text, int size, bool bold = false) {
        const QString sizeText = QString::number(size);
        const CanvasFont font = textFont(LabelFont, sizeText, bold, false, false, geometry_.fontCalibration);
        return place(renderText(canvas_, text, font, 0), left, top,
                     composeTextDescriptor(bold, false, false, 1, LabelFont, sizeText, 0, text));
    }

    bool qr(int left, int top, const QString& content, const QString& sizeMm) {
        const QrRendering qr = renderQrElement(generator_, content, *typedMillimetresToPixels(sizeMm));
        return place(qr.picture, left, top, composeQrDescriptor(content, sizeMm));
    }

    bool barcode(int left, int top, const QString& content, const QString& widthMm, const QString& heightMm,
                 Symbology symbology = Symbology::Code128, int turn = 0) {
        const SymbologyBarcode barcode =
            renderSymbologyBarcode(symbology, content, widthMm.toDouble(), heightMm.toDouble());
        if (!barcode.ok())
            std::fprintf(stderr, "%s: %s\n", qPrintable(content), qPrintable(barcode.skipReason()));
        return place(
            turnedPicture(barcode.drawing.picture, turn), left, top,
            tagWithQuarterTurn(composeBarcodeDescriptor(content, heightMm, widthMm, symbology), turn));
    }

    // A 2-D code of the barcode element, sized by one side.
    bool matrixCode(int left, int top, const QString& content, const QString& sideMm, Symbology symbology) {
        return barcode(left, top, content, sideMm, sideMm, symbology);
    }

    bool shape(int left, int top, const ShapeFields& fields) {
        const ShapeLayout layout = designShapeOutline(fields);
        return layout.outline && place(drawShape(*layout.outline), left, top, fields.descriptor());
    }

    // The size in design pixels of a text as text() draws it.
    QSize textSize(const QString& text, int size, bool bold = false) {
        const CanvasFont font =
            textFont(LabelFont, QString::number(size), bold, false, false, geometry_.fontCalibration);
        return renderText(canvas_, text, font, 0).size();
    }

    bool picture(int left, int top, const QString& path, const QImage& picture, const QString& widthMm,
                 const QString& heightMm) {
        const QImage stretched =
            picture.scaled(*typedMillimetresToPixels(widthMm), *typedMillimetresToPixels(heightMm),
                           Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        return place(stretched, left, top, composePictureDescriptor(path, widthMm, heightMm));
    }

    QByteArray file() const { return formatLabelFile(geometry_, surface_.saveState()); }

private:
    bool place(const QImage& picture, int left, int top, const QString& descriptor) {
        if (picture.isNull())
            return false;
        surface_.createObject(picture, left, top, true, descriptor);
        return true;
    }

    LabelGeometry geometry_;
    DesignSurface surface_;
    RenderCanvas canvas_;
    QrGenerator generator_;
};

// Design pixels as the millimetres a size box holds.
QString millimetres(int pixels) {
    return QString::number(pixels / 10.0, 'f', 1);
}

// The asset tag's logo: a luggage-tag outline with a hole and a check mark, drawn here.
QImage logoPicture() {
    QImage logo(160, 160, QImage::Format_RGB32);
    logo.fill(Qt::white);
    QPainter painter(&logo);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath tag;
    tag.moveTo(20, 40);
    tag.lineTo(70, 10);
    tag.lineTo(140, 10);
    tag.lineTo(140, 150);
    tag.lineTo(70, 150);
    tag.lineTo(20, 120);
    tag.closeSubpath();
    painter.setPen(QPen(Qt::black, 10, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(tag);
    painter.drawEllipse(QPointF(55, 80), 12, 12);
    painter.drawPolyline(QPolygonF({QPointF(82, 82), QPointF(100, 105), QPointF(128, 55)}));
    return logo;
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    if (writeFileAtomically(path, bytes))
        return true;
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
}

// The blank labels of the common roll sizes, installed as system templates: the whole paper printable,
// and a thumbnail of one pixel a millimetre (the gallery scales it to its box).
bool writeStockTemplates(const QString& folder) {
    const QSize sizes[] = {{40, 30}, {50, 25}, {57, 30}, {60, 40}, {100, 50}, {100, 150}};
    if (!QDir().mkpath(folder))
        return false;
    for (const QSize& size : sizes) {
        const QString name = QStringLiteral("%1×%2 mm").arg(size.width()).arg(size.height());
        const Label blank(size.width(), size.height(), 0, 0);
        QImage thumbnail(size, QImage::Format_RGB32);
        thumbnail.fill(Qt::white);
        QPainter painter(&thumbnail);
        painter.setPen(QColor(0x80, 0x80, 0x80));
        painter.drawRect(0, 0, size.width() - 1, size.height() - 1);
        painter.end();
        QByteArray bmp;
        QBuffer buffer(&bmp);
        buffer.open(QIODevice::WriteOnly);
        if (!QImageWriter(&buffer, "bmp").write(thumbnail) ||
            !writeFile(folder + name + QStringLiteral(".mdat"), blank.file()) ||
            !writeFile(folder + name + QStringLiteral(".bmp"), bmp))
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: pinvaro_examples FOLDER\n");
        return 1;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]) + QLatin1Char('/');

    // A price tag on the preset 57 x 30 mm label: product name, price, the product page as a QR code
    // and the 13-digit article number as a barcode.
    Label price(57, 30, 5, 5);
    const bool priceMade =
        price.text(10, 8, QStringLiteral("有机绿茶 250克"), 9, true) &&
        price.text(10, 62, QStringLiteral("¥ 39.90"), 14, true) &&
        price.qr(352, 8, QStringLiteral("https://pinvaro.example/p/6901234567892"), QStringLiteral("11")) &&
        price.barcode(4, 168, QStringLiteral("6901234567892"), QStringLiteral("36"), QStringLiteral("12"));

    // An asset tag of 50 x 25 mm: a logo, the owner and the asset number as a barcode.
    const QImage logo = logoPicture();
    Label asset(50, 25, 0, 0);
    const bool assetMade =
        asset.picture(12, 12, QStringLiteral("logo.png"), logo, QStringLiteral("8"), QStringLiteral("8")) &&
        asset.text(104, 16, QStringLiteral("Pinvaro 固定资产"), 8, true) &&
        asset.barcode(10, 104, QStringLiteral("PV-000123"), QStringLiteral("48"), QStringLiteral("13"));
    // A shelf label of 50 x 30 mm: the product, its price and its EAN-13, whose check digit the program
    // computes.
    Label shelf(50, 30, 2, 2);
    const bool shelfMade = shelf.text(10, 8, QStringLiteral("有机绿茶 250克"), 9, true) &&
                           shelf.text(10, 56, QStringLiteral("¥ 39.90"), 16, true) &&
                           shelf.barcode(60, 150, QStringLiteral("690123456789"), QStringLiteral("40"),
                                         QStringLiteral("14"), Symbology::Ean13);

    // A carton label of 100 x 50 mm: the shipment's SSCC as GS1-128, and the trade item's GTIN, expiry
    // and batch as a GS1 DataMatrix.
    Label carton(100, 50, 0, 0);
    const bool cartonMade =
        carton.text(30, 20, QStringLiteral("物流标签 SSCC"), 12, true) &&
        carton.text(30, 90, QStringLiteral("发货: 杭州仓 B-7"), 9) &&
        carton.text(30, 140, QStringLiteral("GTIN 09501101530003  批号 ABC123"), 8) &&
        carton.matrixCode(790, 20, QStringLiteral("(01)09501101530003(17)261231(10)ABC123"),
                          QStringLiteral("18"), Symbology::Gs1DataMatrix) &&
        carton.barcode(40, 260, QStringLiteral("(00)095011015000000013"), QStringLiteral("92"),
                       QStringLiteral("22"), Symbology::Gs1_128);

    // An inventory tag of 40 x 20 mm: the item number as Code 39 and the item with its place as a
    // DataMatrix.
    Label inventory(40, 20, 0, 0);
    const bool inventoryMade = inventory.matrixCode(10, 8, QStringLiteral("A-0042 货架 3"),
                                                    QStringLiteral("9"), Symbology::DataMatrix) &&
                               inventory.text(120, 20, QStringLiteral("库存 A-0042"), 8, true) &&
                               inventory.barcode(10, 105, QStringLiteral("A-0042"), QStringLiteral("38"),
                                                 QStringLiteral("9"), Symbology::Code39);

    // A shipping label of 100 x 30 mm for the side of a carton: the destination framed by a box with
    // rounded corners, a line under it, the order number, and the order's barcode turned 90 degrees
    // along the right edge, where a narrow roll has room for it.
    Label shipping(100, 30, 0, 0);
    const QString destination = QStringLiteral("发往: 上海市浦东新区 张江路 88 号");
    const QSize destinationSize = shipping.textSize(destination, 10, true);
    ShapeFields frame;
    frame.form = ShapeForm::Box;
    frame.widthMm = millimetres(destinationSize.width() + 40);
    frame.heightMm = millimetres(destinationSize.height() + 30);
    frame.lineWidthMm = QStringLiteral("0.4");
    frame.radiusMm = QStringLiteral("1.5");
    ShapeFields rule;
    rule.form = ShapeForm::Line;
    rule.widthMm = QStringLiteral("76");
    rule.heightMm = QStringLiteral("0");
    rule.lineWidthMm = QStringLiteral("0.5");
    const bool shippingMade =
        shipping.shape(20, 20, frame) && shipping.text(40, 35, destination, 10, true) &&
        shipping.shape(20, 60 + destinationSize.height() + 20, rule) &&
        shipping.text(40, 60 + destinationSize.height() + 50, QStringLiteral("订单 421337 · 1 / 3 箱"), 9) &&
        shipping.barcode(850, 15, QStringLiteral("421337"), QStringLiteral("27"), QStringLiteral("10"),
                         Symbology::Code128, 90);
    if (!priceMade || !assetMade || !shelfMade || !cartonMade || !inventoryMade || !shippingMade) {
        std::fprintf(stderr, "an element of the sample labels cannot be made\n");
        return 1;
    }
    QByteArray logoFile;
    QBuffer logoBuffer(&logoFile);
    logoBuffer.open(QIODevice::WriteOnly);
    if (!QImageWriter(&logoBuffer, "png").write(logo)) {
        std::fprintf(stderr, "cannot make logo.png\n");
        return 1;
    }
    return writeFile(folder + QStringLiteral("logo.png"), logoFile) &&
                   writeStockTemplates(folder + QStringLiteral("templates/")) &&
                   writeFile(folder + QStringLiteral("price-tag.hdat"), price.file()) &&
                   writeFile(folder + QStringLiteral("asset-tag.hdat"), asset.file()) &&
                   writeFile(folder + QStringLiteral("shelf-label.hdat"), shelf.file()) &&
                   writeFile(folder + QStringLiteral("carton-sscc.hdat"), carton.file()) &&
                   writeFile(folder + QStringLiteral("inventory-tag.hdat"), inventory.file()) &&
                   writeFile(folder + QStringLiteral("shipping-side.hdat"), shipping.file())
               ? 0
               : 1;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/ExampleLabels.h"

#include "designer/DesignSurface.h"
#include "designer/ElementDescriptor.h"
#include "designer/LabelSession.h"
#include "designer/RenderCanvas.h"
#include "designer/SelectionMarker.h"
#include "designer/SurfaceState.h"
#include "documents/CheckedLabelFile.h"
#include "elements/qr/QrElement.h"
#include "elements/qr/QrFields.h"
#include "elements/text/TextElement.h"
#include "elements/text/TextFields.h"

#include <algorithm>

namespace {

// Composes sample labels on a DesignSurface and loads finished documents, giving each as an
// ExampleLabel. A Composer draws the texts and QR codes of one label and notes each QR code's
// content as it goes; finish() packs the result. For files, documentsOf() takes the expected codes
// from its callers instead. putOnSurface() loads such a label into a LabelSession.
const QString FontName = QStringLiteral("DejaVu Sans");

// Members are initialised in the order declared, so canvas must stay above calibration, which is
// measured on it.
struct Composer {
    QrGenerator& generator;
    RenderCanvas canvas;
    double calibration = measureFontCalibration(canvas);
    DesignSurface surface;
    std::vector<ReadCode> codes;

    Composer(QrGenerator& qr) : generator(qr) {
        // The marker goes on before any text or code, which makes it the first object of the saved
        // state.
        surface.createObject(selectionMarkerPicture(), -20, -20, true, SelectionMarkerTag);
    }

    void text(const QString& content, const QString& size, int left, int top) {
        // Font name, size and content go both into the drawing and into the descriptor below; the
        // two must agree.
        const CanvasFont font = textFont(FontName, size, false, false, false, calibration);
        const QImage picture = renderText(canvas, content, font, 0);
        surface.createObject(picture, left, top, true,
                             composeTextDescriptor(false, false, false, 1, FontName, size, 0, content));
    }

    // A QR code of the side in design pixels; 0 takes the smallest side that still has two dots a
    // module on a printer of 203 dpi (8 dots a millimetre against 10 pixels).
    void qr(const QString& content, int side, int left, int top) {
        // The rendering at side 1 serves only to learn smallestSide. An inch has 254 design
        // pixels, so 254 / 203 turns printer dots into pixels; adding 202 rounds the division up,
        // and one more pixel is added on top. A smallestSide of 50 gives (12700 + 202) / 203 = 63,
        // then 64.
        if (side == 0)
            side = (renderQrElement(generator, content, 1).smallestSide * 254 + 202) / 203 + 1;
        const QrRendering rendering = renderQrElement(generator, content, side);
        // The size comes from the picture as drawn, not from the side asked for: 170 pixels are
        // stored as "17".
        const QString sizeMm = QString::number(rendering.picture.width() / 10.0);
        surface.createObject(rendering.picture, left, top, true, composeQrDescriptor(content, sizeMm));
        codes.push_back({QStringLiteral("QRCode"), content.toUtf8()});
    }

    ExampleLabel finish(const QString& name, const LabelGeometry& geometry) {
        // Sorted, the list no longer depends on the order in which the codes were placed.
        std::sort(codes.begin(), codes.end());
        return ExampleLabel{name, geometry, surface.saveState(), codes};
    }
};

// Margins are passed left, right, top, bottom; any field not set here keeps its default.
LabelGeometry paper(double width, double height, double left, double right, double top, double bottom) {
    LabelGeometry geometry;
    geometry.paperWidth = width;
    geometry.paperHeight = height;
    geometry.leftMargin = left;
    geometry.rightMargin = right;
    geometry.topMargin = top;
    geometry.bottomMargin = bottom;
    return geometry;
}

} // namespace

// Each label has a Composer in a block of its own, so objects and expected codes of one never
// reach the next.
std::vector<ExampleLabel> composeExampleLabels(QrGenerator& generator) {
    std::vector<ExampleLabel> labels;
    {
        // The preset paper: a price tag with a link to the product and the article number in the
        // smallest QR code a label printer of 203 dpi prints.
        Composer c(generator);
        c.text(QStringLiteral("Pinvaro 价签"), QStringLiteral("8"), 10, 8);
        c.text(QStringLiteral("¥ 12.50"), QStringLiteral("10"), 10, 60);
        c.qr(QStringLiteral("https://pinvaro.example/p/000123"), 170, 280, 20);
        c.qr(QStringLiteral("PV-000123"), 0, 20, 160);
        labels.push_back(c.finish(QStringLiteral("price-tag"), paper(57, 30, 5, 5, 0, 0)));
    }
    {
        // An asset tag on a smaller paper with margins all round, two codes side by side.
        Composer c(generator);
        c.text(QStringLiteral("资产 ASSET-0042"), QStringLiteral("6"), 8, 6);
        c.qr(QStringLiteral("ASSET-2024-000042"), 120, 20, 60);
        // Four Chinese characters of three bytes each and five ASCII ones: the expected code is 17
        // bytes of UTF-8.
        c.qr(QStringLiteral("中文标签 0042"), 140, 260, 50);
        labels.push_back(c.finish(QStringLiteral("asset-tag"), paper(50, 25, 2, 2, 1, 1)));
    }
    return labels;
}

namespace {

// Results follow the order of documents. A file for which readCheckedLabelFile() gives nothing is
// left out, so the list can be shorter than the one passed in.
std::vector<ExampleLabel>
documentsOf(const std::vector<std::pair<const char*, std::vector<ReadCode>>>& documents) {
    std::vector<ExampleLabel> labels;
    for (const auto& [file, codes] : documents) {
        const QString path = QStringLiteral(PINVARO_EXAMPLES "/") + QString::fromLatin1(file);
        if (std::optional<CheckedLabelFile> checked = readCheckedLabelFile(path, LabelGeometry{})) {
            std::vector<ReadCode> sorted = codes;
            std::sort(sorted.begin(), sorted.end());
            // The prefix keeps price-tag.hdat and asset-tag.hdat apart from the composed labels of
            // the same names.
            labels.push_back(ExampleLabel{QStringLiteral("examples/") + QString::fromLatin1(file),
                                          checked->geometry, writeSurfaceState(checked->surface), sorted});
        }
    }
    return labels;
}

} // namespace

std::vector<ExampleLabel> exampleDocuments() {
    // The sample documents of the examples folder, with their barcodes, as the program opens them.
    return documentsOf({
        {"price-tag.hdat",
         {{QStringLiteral("Code128"), QByteArray("6901234567892")},
          {QStringLiteral("QRCode"), QByteArray("https://pinvaro.example/p/6901234567892")}}},
        {"asset-tag.hdat", {{QStringLiteral("Code128"), QByteArray("PV-000123")}}},
        {"shipping-side.hdat", {{QStringLiteral("Code128"), QByteArray("421337")}}}, // turned 90 degrees
    });
}

std::vector<ExampleLabel> symbologyExampleDocuments() {
    return documentsOf({
        {"shelf-label.hdat", {{QStringLiteral("EAN-13"), QByteArray("6901234567892")}}},
        {"carton-sscc.hdat",
         {{QStringLiteral("Code128"), QByteArray("00095011015000000013")},
          {QStringLiteral("DataMatrix"), QByteArray("01095011015300031726123110ABC123")}}},
        {"inventory-tag.hdat",
         {{QStringLiteral("Code39"), QByteArray("A-0042")},
          {QStringLiteral("DataMatrix"), QByteArray("A-0042 货架 3")}}},
    });
}

// Copies only paper size and margins; anything else in the session's geometry stays as it was.
void putOnSurface(const ExampleLabel& label, LabelSession& session) {
    session.geometry.paperWidth = label.geometry.paperWidth;
    session.geometry.paperHeight = label.geometry.paperHeight;
    session.geometry.leftMargin = label.geometry.leftMargin;
    session.geometry.rightMargin = label.geometry.rightMargin;
    session.geometry.topMargin = label.geometry.topMargin;
    session.geometry.bottomMargin = label.geometry.bottomMargin;
    session.document.labelDefined = true;
    session.surface.loadState(label.surfaceState);
    // The size is worked out from session.geometry, so the copies above must come first.
    session.surface.setSize(
        QSize(surfaceWidthPixels(session.geometry), surfaceHeightPixels(session.geometry)));
    session.surface.setShown(true);
}

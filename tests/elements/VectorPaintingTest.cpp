// SPDX-License-Identifier: GPL-3.0-or-later
// Codes painted as vectors: from their symbols' modules where the picture is what the symbol draws,
// never where a pixel differs.
#include "designer/LabelSession.h"
#include "elements/ElementTypes.h"
#include "elements/barcode/BarcodeElement.h"
#include "elements/barcode/BarcodeFields.h"
#include "elements/qr/QrElement.h"
#include "elements/qr/QrFields.h"
#include "qr/QrGenerator.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace {

// The element painted into a white picture of its own size as a vector output would: whether the kind
// painted it, and what it painted.
std::pair<bool, QImage> painted(const QString& tag, const QImage& picture) {
    LabelSession session;
    QrGenerator generator;
    ElementServices services{session, generator};
    QImage page(picture.size(), QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    const ElementDescriptor descriptor = parseDescriptor(tag);
    const bool done = elementType(descriptor.kind)
                          ->paintVector(services, painter, descriptor, std::nullopt, picture,
                                        QRectF(QPointF(0, 0), QSizeF(picture.size())));
    painter.end();
    return {done, page};
}

TEST(VectorPainting, CodesArePaintedFromTheirModulesExactlyAsTheirPictures) {
    QrGenerator generator;
    const QImage qr = renderQrElement(generator, QStringLiteral("https://pinvaro.example/"), 173).picture;
    const QString qrTag =
        composeQrDescriptor(QStringLiteral("https://pinvaro.example/"), QStringLiteral("17.3"));
    const BarcodeResult barcode = renderBarcode(QStringLiteral("PV-000123"), 40, 10);
    ASSERT_TRUE(barcode.ok());
    const QString barcodeTag =
        composeBarcodeDescriptor(QStringLiteral("PV-000123"), QStringLiteral("10"), QStringLiteral("40"));
    for (const auto& [tag, picture] : {std::pair{qrTag, qr}, std::pair{barcodeTag, barcode.picture}}) {
        const auto [done, page] = painted(tag, picture);
        ASSERT_TRUE(done) << tag.toStdString();
        EXPECT_EQ(page, picture.convertToFormat(QImage::Format_RGB32)) << tag.toStdString();
        // A picture that is not what the descriptor draws is left to the caller, as it is.
        QImage edited = picture.convertToFormat(QImage::Format_RGB32);
        edited.setPixel(edited.width() / 2, 3,
                        qGray(edited.pixel(edited.width() / 2, 3)) < 128 ? qRgb(255, 255, 255)
                                                                         : qRgb(0, 0, 0));
        EXPECT_FALSE(painted(tag, edited).first) << tag.toStdString();
    }
}

} // namespace

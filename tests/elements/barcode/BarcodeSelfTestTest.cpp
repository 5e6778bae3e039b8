// SPDX-License-Identifier: GPL-3.0-or-later
#include "elements/barcode/BarcodeSelfTest.h"
#include "elements/barcode/BarcodeElement.h"

#include <QImage>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

TEST(BarcodeSelfTest, PassesWithTheRendererAndFailsWithABrokenOne) {
    EXPECT_TRUE(barcodeRendererPassesSelfTest(renderBarcode));

    const std::vector<std::pair<const char*, BarcodeRenderer>> broken{
        {"no renderer", BarcodeRenderer()},
        {"refuses",
         [](const QString&, double, double, bool) {
             return BarcodeResult{{}, BarcodeFailure::RenderingFailed, 0};
         }},
        {"another content", [](const QString&, double w, double h,
                               bool e) { return renderBarcode(QStringLiteral("Pinvar0"), w, h, e); }},
        {"modules of uneven width",
         [](const QString& c, double w, double h, bool e) {
             BarcodeResult r = renderBarcode(c, w, h, e);
             // Stretching by 5/4 without smoothing cannot widen two-pixel modules equally: some
             // become three pixels, others stay at two.
             r.picture = r.picture.scaled(r.picture.width() * 5 / 4, r.picture.height());
             return r;
         }},
        {"grey edges",
         [](const QString& c, double w, double h, bool e) {
             BarcodeResult r = renderBarcode(c, w, h, e);
             // Doubling the width keeps the modules even, but smoothing blends black into white
             // where they meet.
             r.picture = r.picture.scaled(r.picture.width() * 2, r.picture.height(), Qt::IgnoreAspectRatio,
                                          Qt::SmoothTransformation);
             return r;
         }},
        {"only plain ones right",
         [](const QString& c, double w, double h, bool e) {
             // Only enlarged barcodes carry the wrong content, so a self-test that tried plain
             // ones alone would pass this renderer.
             return renderBarcode(e ? QStringLiteral("pinvaro") : c, w, h, e);
         }},
    };
    for (const auto& [name, renderer] : broken) {
        EXPECT_FALSE(barcodeRendererPassesSelfTest(renderer)) << name;
    }
}

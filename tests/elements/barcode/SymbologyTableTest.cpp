// SPDX-License-Identifier: GPL-3.0-or-later
#include "elements/barcode/Symbology.h"

#include <QSet>

#include <gtest/gtest.h>

// Pins the name and position of each table entry against a list written out by hand, and takes
// each name back through symbologyNamed() to the same symbology.
TEST(SymbologyTable, NamesAreStableUniqueAndFoundAgain) {
    const char* expected[] = {"code128",    "ean13",          "ean8",   "upca",    "upce",
                              "itf14",      "code39",         "code93", "codabar", "gs1-128",
                              "datamatrix", "gs1-datamatrix", "pdf417", "aztec"};
    ASSERT_EQ(symbologies().size(), std::size(expected));
    QSet<QString> labels;
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const SymbologyInfo& info = symbologies()[i];
        EXPECT_STREQ(info.name, expected[i]);
        EXPECT_EQ(symbologyNamed(QString::fromLatin1(expected[i])), info.symbology);
        labels.insert(symbologyLabel(info.symbology));
    }
    // A set drops duplicates, so it reaches fourteen only when no two symbologies share a label.
    EXPECT_EQ(labels.size(), static_cast<qsizetype>(std::size(expected)));
    EXPECT_EQ(symbologies().front().symbology, Symbology::Code128);
    // Lookup is case-sensitive: ean13 is found and EAN13 is not.
    EXPECT_EQ(symbologyNamed(u"EAN13"), std::nullopt);
    EXPECT_EQ(symbologyNamed(u"qr"), std::nullopt);
}

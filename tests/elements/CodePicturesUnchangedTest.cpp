// SPDX-License-Identifier: GPL-3.0-or-later
#include "elements/barcode/BarcodeElement.h"
#include "elements/barcode/SymbologyBarcode.h"
#include "elements/qr/QrElement.h"
#include "qr/QrGenerator.h"

#include <gtest/gtest.h>

#include <QString>

#include <cstdint>
#include <cstdio>
#include <optional>

// Code pictures are what labels already printed and batch folders already hold: a faster drawing must
// give the very same pixels. Each case below is a fingerprint of the picture one version drew (its size
// and a hash of its pixels), or of the refusal and the size it named. The human-readable text is drawn
// in DejaVu Sans, so the hashes of pictures with text hold for the font as Debian 12's fonts-dejavu-core
// ships it; another version of the font draws other glyphs, and the table is then written anew from a
// build known to be right (a failing case prints its line as it is now).

namespace {

constexpr double DesignPerMm = 10;
constexpr double Dots203PerMm = 203 / 25.4;
constexpr double Dots300PerMm = 300 / 25.4;

struct PictureCase {
    const char* name;
    std::optional<Symbology> symbology; // nullopt: a QR element's symbol
    const char* content;
    QSize box;
    double pixelsPerMm;
    bool enlarged;
    const char* fingerprint;
};

// FNV-1a over the pixels a row shows (not the padding after them), row by row.
std::uint64_t pixelHash(const QImage& picture) {
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    const auto bytes = static_cast<std::size_t>(picture.width()) * 4;
    for (int y = 0; y < picture.height(); ++y) {
        const uchar* line = picture.constScanLine(y);
        for (std::size_t i = 0; i < bytes; ++i) {
            hash ^= line[i];
            hash *= 0x100000001b3ULL;
        }
    }
    return hash;
}

QString fingerprintOf(const QImage& picture) {
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    return QStringLiteral("%1x%2:%3")
        .arg(rgb.width())
        .arg(rgb.height())
        .arg(QString::number(pixelHash(rgb), 16).rightJustified(16, QLatin1Char('0')));
}

QString fingerprintOf(const BarcodeResult& result) {
    if (!result.ok())
        return QStringLiteral("refused:%1:%2").arg(static_cast<int>(result.failure)).arg(result.neededMm);
    return fingerprintOf(result.picture);
}

QString drawnFingerprint(const PictureCase& c) {
    const QString content = QString::fromUtf8(c.content);
    if (!c.symbology) {
        QrGenerator generator;
        const QrDrawing drawing = drawQrSymbol(qrElementSymbol(generator, content), c.box, 2);
        return fingerprintOf(drawing.picture);
    }
    if (*c.symbology == Symbology::Code128)
        return fingerprintOf(drawBarcode(content, c.box, c.pixelsPerMm, c.enlarged));
    return fingerprintOf(drawSymbologyBarcode(*c.symbology, content, c.box, c.pixelsPerMm).drawing);
}

// CODE-128 contents of every kind (code sets A, B, C, FNC4 for Latin-1, kerning pairs, lowercase),
// boxes whose text takes a quarter of the height and boxes where the fit searches smaller sizes, the
// design's pitch and printers' dots as print pages draw them, the bars enlarged, refusals with their
// sizes; and the other symbologies' text runs, guard bars and bearers, and 2-D codes.
// clang-format off
const PictureCase Cases[] = {
    {"article", Symbology::Code128, "ART-0001", {600, 150}, DesignPerMm, false, "600x150:33c033639aa6505c"},
    {"gtin digits", Symbology::Code128, "4006381333931", {600, 150}, DesignPerMm, false, "600x150:56c475383b66e52d"},
    {"mixed", Symbology::Code128, "LOT 2026-12/B7 exp 2027", {600, 150}, DesignPerMm, false, "600x150:9bf60e7a499da144"},
    {"kerning pairs", Symbology::Code128, "AVAWAT", {400, 200}, DesignPerMm, false, "400x200:0048d1c2ec197425"},
    {"lowercase", Symbology::Code128, "lowercase text", {500, 120}, DesignPerMm, false, "500x120:d3ee6204dea8309c"},
    {"long digits", Symbology::Code128, "01234567890123456789", {300, 100}, DesignPerMm, false, "300x100:7b5a14ccd6c065cd"},
    {"latin-1", Symbology::Code128, "Ä café ñ", {500, 150}, DesignPerMm, false, "500x150:b7e2b95947979f4c"},
    {"wide text searched", Symbology::Code128, "WWWWMMMM", {290, 300}, DesignPerMm, false, "290x300:640421e95f9ef565"},
    {"tall box searched", Symbology::Code128, "mixed Text 42", {400, 600}, DesignPerMm, false, "400x600:60eb0df88d5a7ea5"},
    {"smallest text", Symbology::Code128, "A1", {120, 60}, DesignPerMm, false, "120x60:e0b845fd5a9f342c"},
    {"enlarged", Symbology::Code128, "ART-0001", {600, 150}, DesignPerMm, true, "600x150:5af7a66df3a41d9c"},
    {"enlarged searched", Symbology::Code128, "WWWWMMMM", {250, 300}, DesignPerMm, true, "250x300:2db5dd1e67b708e5"},
    {"203 dpi", Symbology::Code128, "ART-0001", {479, 119}, Dots203PerMm, false, "479x119:2d83b9a4afb2e309"},
    {"203 dpi mixed", Symbology::Code128, "LOT 2026-12/B7 exp 2027", {479, 119}, Dots203PerMm, false, "479x119:0e3fbc9f94a2df21"},
    {"300 dpi", Symbology::Code128, "AVAWAT", {472, 236}, Dots300PerMm, false, "472x236:0466d214867e0d95"},
    {"300 dpi enlarged", Symbology::Code128, "lowercase text", {590, 141}, Dots300PerMm, true, "590x141:bc2e034c18ca7615"},
    {"too narrow", Symbology::Code128, "LOT 2026-12/B7 exp 2027", {150, 150}, DesignPerMm, false, "refused:5:30"},
    {"too low", Symbology::Code128, "ART-0001", {600, 25}, DesignPerMm, false, "refused:6:4"},
    {"ean-13", Symbology::Ean13, "4006381333931", {400, 200}, DesignPerMm, false, "400x200:133a1527ade03a05"},
    {"ean-13 203 dpi", Symbology::Ean13, "4006381333931", {320, 160}, Dots203PerMm, false, "320x160:5f5c6f9ebb06676c"},
    {"ean-13 add-on", Symbology::Ean13, "400638133393+05", {500, 200}, DesignPerMm, false, "500x200:8b9a3ccc1b972ff5"},
    {"upc-e", Symbology::UpcE, "01234565", {300, 150}, DesignPerMm, false, "300x150:d52134fe7e7547a5"},
    {"code 39", Symbology::Code39, "PV-2026", {500, 150}, DesignPerMm, false, "500x150:33efc95f0f133cac"},
    {"code 39 300 dpi", Symbology::Code39, "PV-2026", {590, 177}, Dots300PerMm, false, "590x177:e03f2cc3759bc465"},
    {"code 93", Symbology::Code93, "AVAWAT", {400, 150}, DesignPerMm, false, "400x150:91d438b4b07ff8c5"},
    {"itf-14 bearers", Symbology::Itf14, "1001234567890", {820, 200}, DesignPerMm, false, "820x200:22d0a526310672dc"},
    {"data matrix", Symbology::DataMatrix, "PV-2026-0042", {200, 200}, DesignPerMm, false, "200x200:7deddcd5779342a5"},
    {"qr", std::nullopt, "https://pinvaro.example/p/42", {250, 250}, DesignPerMm, false, "250x250:32d9e1dacf0bfacd"},
    {"qr 203 dpi", std::nullopt, "https://pinvaro.example/p/42", {200, 200}, Dots203PerMm, false, "200x200:2840ab9c1464973d"},
};
// clang-format on

} // namespace

TEST(CodePictures, EveryCaseDrawsTheSamePixelsAsBefore) {
    for (const PictureCase& c : Cases) {
        const QString now = drawnFingerprint(c);
        EXPECT_EQ(now.toStdString(), c.fingerprint) << c.name << " is now: \"" << now.toStdString() << "\"";
    }
}

// The table would prove little if none of its boxes made the text fit search below a quarter of the
// box's height.
TEST(CodePictures, TheTableHoldsBoxesWhereTheTextFitSearches) {
    int searched = 0;
    for (const PictureCase& c : Cases) {
        if (c.symbology != Symbology::Code128)
            continue;
        const BarcodeResult result =
            drawBarcode(QString::fromUtf8(c.content), c.box, c.pixelsPerMm, c.enlarged);
        if (result.ok() && result.frame.textPixels < c.box.height() / 4)
            ++searched;
    }
    EXPECT_GE(searched, 3);
}

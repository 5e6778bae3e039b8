// SPDX-License-Identifier: GPL-3.0-or-later
#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

#include "support/PlainCodePicture.h"

#include "elements/barcode/Symbology.h"
#include "elements/barcode/SymbologyEncoder.h"

#include <QSet>

#include <gtest/gtest.h>

#include <string>

namespace {

// Encodes contents in the supported symbologies, draws the symbols plainly and lets the ZXing
// reader say what they hold, so the encoder is judged by an independent decoder. Content goes
// through encodeBarcodeSymbol, plainCodePicture and readCode, and the result is compared with the
// format, text and symbology identifier expected. Further tests look at the symbol itself: its
// grid, quiet zones, guard bars, row heights and printed text, and the refusal of content that is
// too long.
struct Read {
    std::string format;
    std::string text;
    std::string symbologyIdentifier;
};

std::optional<Read> readCode(const QImage& picture) {
    // One byte a pixel, as the Lum format below expects. The view only points into this image,
    // which therefore has to live until the reader is done.
    const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    // The row stride is passed on because QImage pads rows to four bytes: a picture 95 pixels wide
    // has 96 bytes a row, and without the stride each row would be read shifted against the one
    // before.
    const ZXing::ImageView view(grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum,
                                static_cast<int>(grey.bytesPerLine()));
    // Without these hints the reader would leave out EAN add-ons and Codabar's start and stop
    // letters, and the cases that expect them in the text would fail.
    const auto hints = ZXing::DecodeHints()
                           .setTryHarder(true)
                           .setEanAddOnSymbol(ZXing::EanAddOnSymbol::Read)
                           .setReturnCodabarStartEnd(true);
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    if (!result.isValid())
        return std::nullopt;
    return Read{ZXing::ToString(result.format()), result.text(), result.symbologyIdentifier()};
}

struct EncodingCase {
    Symbology symbology;
    const char* content;
    const char* format;            // as the reader names it
    const char* read;              // what the reader hands on
    // Null means that the printed text is not compared for this case; an empty string would demand
    // that there is none.
    const char* printed = nullptr; // the human-readable runs joined by '|', when it matters
};

// 0x1d is the separator a reader reports for an FNC1 between elements; its literal is split
// because the digits after it would otherwise join the hex escape. In the first GS1-128 row the
// variable-length (10) comes last, so no separator follows it.
const EncodingCase Cases[] = {
    {Symbology::Code128, "PV-000123", "Code128", "PV-000123", "PV-000123"},
    {Symbology::Code128, "Größe 42", "Code128", "Größe 42"},
    // The check digit is computed when it is left out.
    {Symbology::Ean13, "950110153000", "EAN-13", "9501101530003", "9|501101|530003"},
    {Symbology::Ean13, "9501101530003", "EAN-13", "9501101530003"},
    {Symbology::Ean13, "9501101530003+12", "EAN-13", "9501101530003 12", "9|501101|530003|12"},
    {Symbology::Ean13, "950110153000+54495", "EAN-13", "9501101530003 54495"},
    {Symbology::Ean8, "9638507", "EAN-8", "96385074", "9638|5074"},
    {Symbology::UpcA, "03600029145", "UPC-A", "036000291452", "0|36000|29145|2"},
    {Symbology::UpcA, "036000291452+05", "UPC-A", "036000291452 05"},
    {Symbology::UpcE, "0123456", "UPC-E", "01234565", "0|123456|5"},
    // UPC-A 19876000005 shortened: its check digit is that number's.
    {Symbology::UpcE, "1987654", "UPC-E", "19876544"},
    {Symbology::Itf14, "1540014128876", "ITF", "15400141288763", "15400141288763"},
    {Symbology::Itf14, "15400141288763", "ITF", "15400141288763"},
    {Symbology::Code39, "ABC-123 $/+%.", "Code39", "ABC-123 $/+%.", "*ABC-123 $/+%.*"},
    {Symbology::Code93, "Code 93: a~z!", "Code93", "Code 93: a~z!"},
    {Symbology::Codabar, "A123456B", "Codabar", "A123456B", "A123456B"},
    {Symbology::Codabar, "C-$:/.+0D", "Codabar", "C-$:/.+0D"},
    // FNC1 opens the data and ends a variable-length element that another follows.
    {Symbology::Gs1_128, "(01)09501101530003(17)261231(10)ABC123", "Code128",
     "01095011015300031726123110ABC123", "(01)09501101530003(17)261231(10)ABC123"},
    {Symbology::Gs1_128, "(00)095011015000000013", "Code128", "00095011015000000013"},
    {Symbology::Gs1_128, "(10)ABC(17)261231", "Code128",
     "10ABC\x1d"
     "17261231"},
    {Symbology::DataMatrix, "Hello, label!", "DataMatrix", "Hello, label!"},
    {Symbology::DataMatrix, "货架 A-12 层 3", "DataMatrix", "货架 A-12 层 3"},
    {Symbology::Gs1DataMatrix, "(01)09501101530003(17)261231(10)ABC123", "DataMatrix",
     "01095011015300031726123110ABC123"},
    {Symbology::Pdf417, "PDF417 carries long texts: 0123456789", "PDF417",
     "PDF417 carries long texts: 0123456789"},
    {Symbology::Pdf417, "批号 20261231", "PDF417", "批号 20261231"},
    {Symbology::Aztec, "Aztec ticket #42", "Aztec", "Aztec ticket #42"},
    {Symbology::Aztec, "登机牌 42", "Aztec", "登机牌 42"},
};

// Joins the runs in the order the symbol lists them, so 9|501101|530003 also fixes how EAN-13's
// digits are grouped.
std::string printedRuns(const CodeSymbol& symbol) {
    QStringList runs;
    for (const CodeSymbol::HumanReadable& run : symbol.humanReadable)
        runs << run.text;
    return runs.join(QLatin1Char('|')).toStdString();
}

} // namespace

TEST(SymbologyEncoder, EverySymbologyDrawnPlainlyReadsBackAsItsContent) {
    QSet<QString> covered;
    for (const EncodingCase& c : Cases) {
        SCOPED_TRACE(c.content);
        const SymbolEncoding encoding = encodeBarcodeSymbol(c.symbology, QString::fromUtf8(c.content));
        ASSERT_TRUE(encoding.ok()) << encoding.problem->reason.toStdString();
        // Noted by name for the check after the loop.
        covered.insert(symbologyName(c.symbology));
        const std::optional<Read> read = readCode(plainCodePicture(encoding.symbol));
        // Nothing decoded leaves the optional empty, so the test must stop before the comparisons
        // below dereference it.
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(read->format, c.format);
        EXPECT_EQ(read->text, c.read);
        if (c.printed != nullptr) {
            EXPECT_EQ(printedRuns(encoding.symbol), c.printed);
        }
    }
    // Ties the table to the list of symbologies: one added there without a case above fails here.
    for (const SymbologyInfo& info : symbologies())
        EXPECT_TRUE(covered.contains(QLatin1String(info.name))) << info.name;
}

TEST(SymbologyEncoder, Gs1CodesTellReadersTheyCarryElementStrings) {
    for (const Symbology symbology : {Symbology::Gs1_128, Symbology::Gs1DataMatrix}) {
        const SymbolEncoding encoding =
            encodeBarcodeSymbol(symbology, QStringLiteral("(01)09501101530003(10)AB-1"));
        ASSERT_TRUE(encoding.ok());
        const std::optional<Read> read = readCode(plainCodePicture(encoding.symbol));
        ASSERT_TRUE(read.has_value());
        // The digit after the letter carries the meaning: ]C1 is CODE-128 with FNC1 in first
        // place, and ]d2 is Data Matrix with the same mark.
        EXPECT_EQ(read->symbologyIdentifier, symbology == Symbology::Gs1_128 ? "]C1" : "]d2");
    }
    // The same data without GS1 is plain text to a reader.
    const SymbolEncoding plain =
        encodeBarcodeSymbol(Symbology::DataMatrix, QStringLiteral("0109501101530003"));
    const std::optional<Read> read = readCode(plainCodePicture(plain.symbol));
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->symbologyIdentifier, "]d1");
}

TEST(SymbologyEncoder, GridsQuietZonesAndGuardsFollowEachStandard) {
    struct Shape {
        Symbology symbology;
        const char* content;
        std::int32_t columns;
        CodeSymbol::QuietZones quiet;
        std::vector<std::int32_t> guards;
        std::int32_t bearer;
    };
    // EAN-13's 95 columns are 3 + 42 + 5 + 42 + 3: guard, six digits of seven modules, centre, six
    // digits, guard. Only the dark guard columns are listed, so the centre, columns 45 to 49,
    // gives 46 and 48. Code 39 adds a star on either side of the A: three characters of 12 modules
    // and two gaps make 38.
    const Shape shapes[] = {
        {Symbology::Ean13, "9501101530003", 95, {11, 7, 0, 0}, {0, 2, 46, 48, 92, 94}, 0},
        {Symbology::Ean8, "96385074", 67, {7, 7, 0, 0}, {0, 2, 32, 34, 64, 66}, 0},
        {Symbology::UpcE, "01234565", 51, {9, 7, 0, 0}, {0, 2, 46, 48, 50}, 0},
        {Symbology::Itf14, "15400141288763", 135, {10, 10, 0, 0}, {}, 3},
        {Symbology::Code39, "A", 38, {10, 10, 0, 0}, {}, 0},
        {Symbology::Aztec, "A", 15, {1, 1, 1, 1}, {}, 0},
    };
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.content);
        const SymbolEncoding encoding =
            encodeBarcodeSymbol(shape.symbology, QString::fromLatin1(shape.content));
        ASSERT_TRUE(encoding.ok());
        const CodeSymbol& symbol = encoding.symbol;
        EXPECT_EQ(symbol.columns, shape.columns);
        EXPECT_EQ(symbol.quiet.left, shape.quiet.left);
        EXPECT_EQ(symbol.quiet.right, shape.quiet.right);
        EXPECT_EQ(symbol.quiet.top, shape.quiet.top);
        EXPECT_EQ(symbol.guardColumns, shape.guards);
        EXPECT_EQ(symbol.bearerModules, shape.bearer);
        EXPECT_EQ(symbol.linear, !symbologyInfo(shape.symbology).twoDimensional);
        // One entry for each module of the grid, so Aztec's 15 x 15 symbol has 225.
        EXPECT_EQ(symbol.dark.size(), static_cast<std::size_t>(symbol.columns * symbol.rows));
    }
    // EAN-13's first digit stands in the left quiet zone, left of the guard bars.
    const CodeSymbol ean = encodeBarcodeSymbol(Symbology::Ean13, QStringLiteral("9501101530003")).symbol;
    ASSERT_FALSE(ean.humanReadable.empty());
    // Columns count from the first guard bar at 0, so a place in the quiet zone is negative. With
    // 11 quiet modules on the left the digit must lie between -11 and -1.
    EXPECT_LT(ean.humanReadable.front().toColumn, 0);
    EXPECT_GE(ean.humanReadable.front().fromColumn, -ean.quiet.left);
}

TEST(SymbologyEncoder, StackedRowsAreTallerThanWideAndMatrixModulesSquare) {
    const CodeSymbol pdf = encodeBarcodeSymbol(Symbology::Pdf417, QStringLiteral("Hello")).symbol;
    // Checked first because the heights are per row; an empty list would let the loop below pass
    // without testing anything.
    ASSERT_EQ(pdf.rowHeights.size(), static_cast<std::size_t>(pdf.rows));
    for (const std::int32_t height : pdf.rowHeights)
        EXPECT_GE(height, 2);
    // Data Matrix symbols stay square, also at lengths a rectangular one would hold in fewer modules.
    for (const char* content : {"Hello", "(01)04006381333931(17)270630(10)X9", "A-0042 货架 3"}) {
        // An opening parenthesis marks the GS1 sample, which goes to the GS1 variant.
        const Symbology symbology = content[0] == '(' ? Symbology::Gs1DataMatrix : Symbology::DataMatrix;
        const CodeSymbol matrix = encodeBarcodeSymbol(symbology, QString::fromUtf8(content)).symbol;
        // An empty list of row heights goes with square modules, so equal rows and columns give a
        // square symbol.
        EXPECT_TRUE(matrix.rowHeights.empty()) << content;
        EXPECT_EQ(matrix.rows, matrix.columns) << content;
        EXPECT_TRUE(matrix.humanReadable.empty()) << content;
    }
}

TEST(SymbologyEncoder, ContentBeyondWhatASymbolHoldsIsRefusedAsTooLong) {
    const struct {
        Symbology symbology;
        qsizetype length;
    } cases[] = {
        {Symbology::Code39, 200}, {Symbology::Code128, 400}, {Symbology::DataMatrix, 4000},
        {Symbology::Aztec, 4000}, {Symbology::Pdf417, 3000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(symbologyName(c.symbology).toStdString());
        // Capital A is allowed in each of these symbologies, so length is the only ground for a
        // refusal.
        const SymbolEncoding encoding = encodeBarcodeSymbol(c.symbology, QString(c.length, QLatin1Char('A')));
        ASSERT_FALSE(encoding.ok());
        // A refusal hands back no symbol, not one with the content cut short.
        EXPECT_TRUE(encoding.symbol.empty());
        EXPECT_EQ(encoding.problem->reason.toStdString(),
                  "the content is too long for " + symbologyTitle(c.symbology).toStdString());
        EXPECT_TRUE(encoding.problem->message.contains(QStringLiteral("内容太长")));
    }
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "elements/barcode/SymbologyEncoder.h"

#include "elements/barcode/SymbologyContent.h"

#include <QByteArray>

#include <zint.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

struct SymbolDeleter {
    void operator()(zint_symbol* symbol) const { ZBarcode_Delete(symbol); }
};
using SymbolPointer = std::unique_ptr<zint_symbol, SymbolDeleter>;

// The UTF-8 charset's number among the extended channel interpretations.
constexpr int Utf8Eci = 26;
// Bearer bars keep a skewed scan line from reading part of an ITF-14 symbol as a shorter one; a frame
// three modules thick stays above the two-module minimum after print gain eats into it.
constexpr std::int32_t Itf14BearerModules = 3;
// Linear codes need ten modules of light margin on either side for the scanner to find their ends.
constexpr std::int32_t LinearQuietModules = 10;

SymbolEncoding refusal(ContentProblem problem) {
    return SymbolEncoding{CodeSymbol{}, std::move(problem)};
}

bool isLatin1(const QString& text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() <= 0xFF; });
}

// The encoder keeps each row as a bit field, the module at x in bit (x mod 8) of byte x / 8.
bool moduleIsSet(const zint_symbol& symbol, int row, int x) {
    return ((symbol.encoded_data[row][x >> 3] >> (x & 7)) & 1) != 0;
}

void setInput(zint_symbol& symbol, Symbology symbology, const QString& input, QByteArray& bytes) {
    switch (symbology) {
    case Symbology::Gs1_128:
    case Symbology::Gs1DataMatrix:
        // FNC1 first and wherever a variable-length element ends before another.
        symbol.input_mode = GS1_MODE | GS1PARENS_MODE;
        bytes = input.toLatin1();
        break;
    case Symbology::Code128:
        // Latin-1 bytes as they are: the encoder writes the upper half with FNC4, which readers turn
        // back into the same ISO 8859-1 characters.
        symbol.input_mode = DATA_MODE;
        bytes = input.toLatin1();
        return;
    case Symbology::DataMatrix:
    case Symbology::Pdf417:
    case Symbology::Aztec:
        symbol.input_mode = UNICODE_MODE;
        if (!isLatin1(input))
            symbol.eci = Utf8Eci;
        bytes = input.toUtf8();
        break;
    default:
        symbol.input_mode = UNICODE_MODE;
        bytes = input.toUtf8();
        break;
    }
    // A Data Matrix is sized by one side like a QR code, and square symbols are the ones every reader
    // finds: the rectangular ones the encoder would pick for some lengths are left out.
    if (symbology == Symbology::DataMatrix || symbology == Symbology::Gs1DataMatrix)
        symbol.option_3 = DM_SQUARE;
}

ContentProblem encoderProblem(Symbology symbology, int status, const char* errtxt) {
    const QString title = symbologyTitle(symbology);
    if (status == ZINT_ERROR_TOO_LONG) {
        return {QStringLiteral("内容太长,%1 放不下,请缩短内容").arg(title),
                QStringLiteral("the content is too long for %1").arg(title)};
    }
    return {QStringLiteral("此内容不能编成 %1").arg(title),
            QStringLiteral("%1 cannot carry this content: %2").arg(title, QString::fromUtf8(errtxt))};
}

void addDarkColumns(CodeSymbol& symbol, std::int32_t from, std::int32_t to) {
    for (std::int32_t x = from; x < to && x < symbol.columns; ++x) {
        if (symbol.isDark(0, x))
            symbol.guardColumns.push_back(x);
    }
}

void addText(CodeSymbol& symbol, const QString& text, double from, double to) {
    if (!text.isEmpty())
        symbol.humanReadable.push_back({text, from, to});
}

// EAN/UPC symbols: the guard bars reach down between the digit groups, the first digit stands in the
// left quiet zone and UPC's check digit in the right one. The add-on, apart by a gap, has its digits
// under its own bars.
void layOutRetail(CodeSymbol& symbol, Symbology symbology, const QString& printed) {
    const qsizetype plus = printed.indexOf(QLatin1Char('+'));
    const QString digits = plus < 0 ? printed : printed.left(plus);
    const QString addOn = plus < 0 ? QString() : printed.mid(plus + 1);
    std::int32_t mainWidth = 95;
    switch (symbology) {
    case Symbology::Ean13:
        symbol.quiet = {11, 7, 0, 0};
        addDarkColumns(symbol, 0, 3);
        addDarkColumns(symbol, 45, 50);
        addDarkColumns(symbol, 92, 95);
        addText(symbol, digits.left(1), -8, -1);
        addText(symbol, digits.mid(1, 6), 3, 45);
        addText(symbol, digits.mid(7, 6), 50, 92);
        break;
    case Symbology::Ean8:
        mainWidth = 67;
        symbol.quiet = {7, 7, 0, 0};
        addDarkColumns(symbol, 0, 3);
        addDarkColumns(symbol, 31, 36);
        addDarkColumns(symbol, 64, 67);
        addText(symbol, digits.left(4), 3, 31);
        addText(symbol, digits.mid(4, 4), 36, 64);
        break;
    case Symbology::UpcA:
        // The number system's and the check digit's bars reach down with the guards.
        symbol.quiet = {9, 9, 0, 0};
        addDarkColumns(symbol, 0, 10);
        addDarkColumns(symbol, 45, 50);
        addDarkColumns(symbol, 85, 95);
        addText(symbol, digits.left(1), -7, -1);
        addText(symbol, digits.mid(1, 5), 10, 45);
        addText(symbol, digits.mid(6, 5), 50, 85);
        addText(symbol, digits.mid(11, 1), 96, 102);
        break;
    case Symbology::UpcE:
        mainWidth = 51;
        symbol.quiet = {9, 7, 0, 0};
        addDarkColumns(symbol, 0, 3);
        addDarkColumns(symbol, 45, 51);
        addText(symbol, digits.left(1), -7, -1);
        addText(symbol, digits.mid(1, 6), 3, 45);
        addText(symbol, digits.mid(7, 1), 52, 58);
        break;
    default:
        break;
    }
    if (!addOn.isEmpty()) {
        // The add-on's own margin: five modules after its last bar.
        symbol.quiet.right = 5;
        const std::int32_t addOnModules = addOn.size() == 2 ? 20 : 47;
        const std::int32_t addOnStart = symbol.columns - addOnModules;
        if (addOnStart >= mainWidth)
            addText(symbol, addOn, addOnStart, symbol.columns);
    }
}

void layOutText(CodeSymbol& symbol, Symbology symbology, const QString& content, const QString& printed) {
    if (!symbol.linear)
        return;
    symbol.quiet = {LinearQuietModules, LinearQuietModules, 0, 0};
    switch (symbology) {
    case Symbology::Ean13:
    case Symbology::Ean8:
    case Symbology::UpcA:
    case Symbology::UpcE:
        layOutRetail(symbol, symbology, printed);
        return;
    case Symbology::Itf14:
        symbol.bearerModules = Itf14BearerModules;
        addText(symbol, printed, 0, symbol.columns);
        return;
    case Symbology::Code128:
        // The encoder's text of the upper Latin-1 half is not always the content itself.
        addText(symbol, content, 0, symbol.columns);
        return;
    default:
        addText(symbol, printed, 0, symbol.columns);
        return;
    }
}

std::int32_t quietModulesOf2D(Symbology symbology) {
    switch (symbology) {
    case Symbology::Pdf417:
        return 2;
    default:
        // Data Matrix asks for one module; Aztec for none, but one keeps a neighbour off its edge.
        return 1;
    }
}

// The rows of a stacked code are taller than wide; the encoder tells their heights, or the symbol's
// height for those it leaves open.
std::vector<std::int32_t> stackedRowHeights(const zint_symbol& symbol) {
    std::vector<std::int32_t> heights;
    double set = 0;
    int unset = 0;
    for (int r = 0; r < symbol.rows; ++r) {
        if (symbol.row_height[r] > 0)
            set += symbol.row_height[r];
        else
            ++unset;
    }
    const double shared = unset > 0 ? (symbol.height - set) / unset : 0;
    bool square = true;
    for (int r = 0; r < symbol.rows; ++r) {
        const double height = symbol.row_height[r] > 0 ? symbol.row_height[r] : shared;
        const auto modules = static_cast<std::int32_t>(std::lround(std::max(1.0, height)));
        square = square && modules == 1;
        heights.push_back(modules);
    }
    return square ? std::vector<std::int32_t>{} : heights;
}

} // namespace

SymbolEncoding encodeBarcodeSymbol(Symbology symbology, const QString& content) {
    const CheckedContent checked = checkSymbologyContent(symbology, content);
    if (!checked.ok())
        return refusal(*checked.problem);

    const SymbologyInfo& info = symbologyInfo(symbology);
    const SymbolPointer encoder(ZBarcode_Create());
    if (!encoder)
        return refusal(encoderProblem(symbology, ZINT_ERROR_MEMORY, "out of memory"));
    encoder->symbology = info.zintSymbology;
    QByteArray bytes;
    setInput(*encoder, symbology, checked.encoderInput, bytes);
    const int status =
        ZBarcode_Encode(encoder.get(), reinterpret_cast<const unsigned char*>(bytes.constData()),
                        static_cast<int>(bytes.size()));
    // A symbol the encoder calls non-compliant is one a scanner may refuse.
    if (status >= ZINT_ERROR || status == ZINT_WARN_NONCOMPLIANT)
        return refusal(encoderProblem(symbology, status, encoder->errtxt));
    constexpr int MaxColumns = static_cast<int>(sizeof encoder->encoded_data[0]) * 8;
    constexpr int MaxRows = static_cast<int>(sizeof encoder->encoded_data / sizeof encoder->encoded_data[0]);
    if (encoder->width < 1 || encoder->width > MaxColumns || encoder->rows < 1 || encoder->rows > MaxRows ||
        (!info.twoDimensional && encoder->rows != 1))
        return refusal(encoderProblem(symbology, ZINT_ERROR_ENCODING_PROBLEM, "no usable symbol"));

    SymbolEncoding result;
    CodeSymbol& symbol = result.symbol;
    symbol.columns = encoder->width;
    symbol.rows = encoder->rows;
    symbol.linear = !info.twoDimensional;
    symbol.dark.reserve(static_cast<std::size_t>(symbol.columns) * static_cast<std::size_t>(symbol.rows));
    for (int r = 0; r < symbol.rows; ++r) {
        for (int x = 0; x < symbol.columns; ++x)
            symbol.dark.push_back(moduleIsSet(*encoder, r, x) ? 1 : 0);
    }
    if (info.twoDimensional) {
        const std::int32_t quiet = quietModulesOf2D(symbology);
        symbol.quiet = {quiet, quiet, quiet, quiet};
        symbol.rowHeights = stackedRowHeights(*encoder);
    }
    layOutText(symbol, symbology, content, QString::fromUtf8(reinterpret_cast<const char*>(encoder->text)));
    return result;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "elements/barcode/SymbologyBarcode.h"

#include "base/PictureBound.h"
#include "designer/LabelGeometry.h"
#include "elements/CodeDrawing.h"
#include "elements/barcode/LinearCodeLayout.h"
#include "elements/barcode/SymbologyEncoder.h"

#include <algorithm>
#include <cmath>

namespace {

// Two dots of a 203-dpi label printer are 0.25 mm: a module of 0.3 mm prints as at least two dots
// there, and the bars of narrower ones merge or vanish.
constexpr double MinModuleMm = 0.3;
using namespace LinearCodeLayout;

// Rounds up, so that a box of the reported width really holds the pixels: at 10 pixels a
// millimetre, 130 pixels give 13 mm and 131 give 14. The 1e-9 keeps floating-point noise from
// lifting an exact quotient to the next millimetre.
std::int32_t wholeMillimetres(std::int64_t pixels, double pixelsPerMm) {
    return static_cast<std::int32_t>(std::ceil(static_cast<double>(pixels) / pixelsPerMm - 1e-9));
}

// The narrowest module the design allows, in pixels of the design's pitch.
std::int32_t designModuleFloor(Symbology symbology) {
    // The stricter of the two limits wins. At 10 pixels a millimetre, EAN-13's 0.264 mm yields to
    // 0.3 mm and gives 3 pixels, while ITF-14's 0.495 mm gives 4.95, rounded up to 5.
    const double mm = std::max(MinModuleMm, symbologyInfo(symbology).minimumModuleMm);
    return static_cast<std::int32_t>(std::ceil(mm * PixelsPerMm - 1e-9));
}

// The image is null and no content problem is set. neededMm stays 0 where the caller has no larger
// size to suggest.
SymbologyBarcode failed(BarcodeFailure failure, std::int32_t neededMm = 0) {
    return {BarcodeResult{QImage(), failure, neededMm}, std::nullopt};
}

// The modules across, quiet zones and ITF-14's bearer bars included.
std::int64_t widthModules(const CodeSymbol& symbol) {
    return codeWidthModules(symbol) + 2 * static_cast<std::int64_t>(symbol.bearerModules);
}

// Each run has only the columns it spans: one over 42 columns at 3 pixels a module gets 126
// pixels. The first run too wide settles the answer, and a symbol without runs fits.
bool runsFit(const CodeSymbol& symbol, CodeTextRuns& text, std::int32_t textPixels,
             std::int32_t modulePixels) {
    for (std::size_t i = 0; i < symbol.humanReadable.size(); ++i) {
        const CodeSymbol::HumanReadable& run = symbol.humanReadable[i];
        if (!text.widthAtMost(textPixels, i, (run.toColumn - run.fromColumn) * modulePixels))
            return false;
    }
    return true;
}

// The largest text up to the target at which every run fits between its columns; the smallest size
// when none does (its digits still tell the number, and the bars are what scanners read).
std::int32_t fittingTextPixels(const CodeSymbol& symbol, CodeTextRuns& text, std::int32_t target,
                               std::int32_t smallest, std::int32_t modulePixels) {
    // Tries each size from the target down to one above the smallest, so the smallest is returned
    // without being measured. A target no larger than the smallest skips the loop.
    for (std::int32_t pixels = target; pixels > smallest; --pixels) {
        if (runsFit(symbol, text, pixels, modulePixels))
            return pixels;
    }
    return smallest;
}

// The order of the steps matters: the width fixes the module, the module limits the text size, and
// the bars get the height that is left. A box both too narrow and too low is therefore reported as
// too narrow.
SymbologyBarcode drawLinear(const CodeSymbol& symbol, QSize box, double pixelsPerMm, std::int32_t floor) {
    const std::int64_t across = widthModules(symbol);
    // The division rounds down to whole pixels: 113 modules in 400 pixels get 3 each and leave 61
    // over. The cap is applied in 64 bits, before the value is narrowed.
    const auto modulePixels =
        static_cast<std::int32_t>(std::min<std::int64_t>(box.width() / across, MaxPictureSide));
    // The max with 1 also catches a module of 0 pixels, from a box narrower than the symbol. With
    // a floor of 3, 113 modules need 339 pixels, reported as 34 mm at 10 pixels a millimetre.
    if (modulePixels < std::max(1, floor))
        return failed(BarcodeFailure::TooNarrow, wholeMillimetres(across * std::max(1, floor), pixelsPerMm));

    const std::int32_t topMargin = pitchPixels(TopMarginMm, pixelsPerMm);
    const std::int32_t bottomMargin = pitchPixels(BottomMarginMm, pixelsPerMm);
    const std::int32_t minText = pitchPixels(MinTextMm, pixelsPerMm);
    const bool hasText = !symbol.humanReadable.empty();
    CodeTextRuns text = codeTextRuns(symbol);
    // The text aims at a quarter of the box's height, 25 pixels in a box of 100, and shrinks from
    // there until its runs fit between their columns.
    const std::int32_t textPixels =
        hasText ? fittingTextPixels(symbol, text, std::max(minText, box.height() / 4), minText, modulePixels)
                : 0;
    const std::int32_t textHeight = hasText ? text.at(textPixels).front().extent().height : 0;
    const std::int32_t gap = hasText ? std::max(1, textPixels / 8) : 0;
    const std::int32_t bearer = symbol.bearerModules * modulePixels;
    // The bearer counts twice, above and below the bars. In a very low box the result can be
    // negative, which the comparison with minBar catches as well.
    const std::int32_t barHeight = box.height() - topMargin - 2 * bearer - gap - textHeight - bottomMargin;
    const std::int32_t minBar = pitchPixels(MinBarMm, pixelsPerMm);
    if (barHeight < minBar) {
        // The millimetres here are a height: all that is not bar, plus the shortest bar. In a box
        // of 20 pixels that leaves 6 for bars where 10 are needed, 20 - 6 + 10 = 24 pixels, so 3
        // mm at 10 pixels a millimetre.
        return failed(
            BarcodeFailure::TooLow,
            wholeMillimetres(static_cast<std::int64_t>(box.height()) - barHeight + minBar, pixelsPerMm));
    }
    CodeFrame frame;
    frame.modulePixels = modulePixels;
    // Half the spare width, then the bearer and the left quiet zone, so left is where the grid's
    // first column starts. With 61 pixels spare, no bearer and a quiet zone of 11 modules of 3
    // pixels, it is 30 + 33 = 63.
    frame.left = static_cast<std::int32_t>((box.width() - across * modulePixels) / 2 +
                                           (symbol.bearerModules + symbol.quiet.left) * modulePixels);
    frame.top = topMargin + bearer;
    frame.barHeight = barHeight;
    frame.textTop = frame.top + barHeight + bearer + gap;
    frame.textPixels = textPixels;
    QImage picture = drawCodeSymbol(symbol, box, frame,
                                    hasText ? std::span<const CodeTextLine>(text.at(textPixels))
                                            : std::span<const CodeTextLine>());
    if (picture.isNull())
        return failed(BarcodeFailure::RenderingFailed);
    // The frame goes out with the picture because renderPrintableSymbologyBarcode reads the
    // printed module's size from it.
    return {BarcodeResult{std::move(picture), BarcodeFailure::None, 0, symbol, frame}, std::nullopt};
}

SymbologyBarcode drawMatrix(const CodeSymbol& symbol, QSize box, double pixelsPerMm, std::int32_t floor) {
    const std::int32_t modulePixels = fittingModulePixels(symbol, box);
    if (modulePixels < std::max(1, floor)) {
        // The longer side is reported, since the one number has to serve as the side of a square
        // box that holds the symbol both ways.
        const std::int64_t side = std::max(codeWidthModules(symbol), codeHeightModules(symbol));
        return failed(BarcodeFailure::TooNarrow, wholeMillimetres(side * std::max(1, floor), pixelsPerMm));
    }
    CodeFrame frame;
    frame.modulePixels = modulePixels;
    frame.left = centredGridLeft(symbol, box.width(), modulePixels);
    frame.top = centredGridTop(symbol, box.height(), modulePixels);
    QImage picture = drawCodeSymbol(symbol, box, frame);
    if (picture.isNull())
        return failed(BarcodeFailure::RenderingFailed);
    return {BarcodeResult{std::move(picture), BarcodeFailure::None, 0, symbol, frame}, std::nullopt};
}

} // namespace

// A content problem names the rule that was broken, so it takes precedence over the general text
// for the drawing's failure.
QString SymbologyBarcode::failureText() const {
    return contentProblem ? contentProblem->message : barcodeFailureText(drawing);
}

QString SymbologyBarcode::skipReason() const {
    return contentProblem ? contentProblem->reason : barcodeSkipReason(drawing);
}

SymbologyBarcode drawSymbologyBarcode(Symbology symbology, const QString& content, QSize box,
                                      double pixelsPerMm) {
    // Checked before anything divides by the pitch. Writing it as !(pixelsPerMm > 0) also refuses
    // NaN, which a <= 0 test would let through.
    if (!pictureSizeAllowed(box.width(), box.height()) || !(pixelsPerMm > 0))
        return failed(BarcodeFailure::SizeRefused);
    SymbolEncoding encoding = encodeBarcodeSymbol(symbology, content);
    if (!encoding.ok()) {
        const BarcodeFailure failure =
            content.isEmpty() ? BarcodeFailure::EmptyContent : BarcodeFailure::UnencodableContent;
        return {BarcodeResult{QImage(), failure, 0}, std::move(encoding.problem)};
    }
    // The floor holds for the design; a print of it keeps its modules in whole dots, however few.
    const std::int32_t floor = pixelsPerMm == PixelsPerMm ? designModuleFloor(symbology) : 1;
    return encoding.symbol.linear ? drawLinear(encoding.symbol, box, pixelsPerMm, floor)
                                  : drawMatrix(encoding.symbol, box, pixelsPerMm, floor);
}

SymbologyBarcode renderSymbologyBarcode(Symbology symbology, const QString& content, QSize window,
                                        bool enlarged) {
    // Only this branch uses enlarged; for the other symbologies the flag has no effect.
    if (symbology == Symbology::Code128)
        return {renderBarcodeInWindow(content, window, enlarged), std::nullopt};
    return drawSymbologyBarcode(symbology, content, window, PixelsPerMm);
}

SymbologyBarcode renderSymbologyBarcode(Symbology symbology, const QString& content, double widthMm,
                                        double heightMm, bool enlarged) {
    return renderSymbologyBarcode(symbology, content, QSize(mmToPixels(widthMm), mmToPixels(heightMm)),
                                  enlarged);
}

SymbologyBarcode renderPrintableSymbologyBarcode(Symbology symbology, const QString& content, QSize window,
                                                 bool enlarged, const PrintableModule& printable,
                                                 std::int32_t* moduleDots) {
    if (symbology == Symbology::Code128)
        return {renderPrintableBarcode(content, window, enlarged, printable, moduleDots), std::nullopt};
    const bool matrix = symbologyInfo(symbology).twoDimensional;
    // Draws the symbol once more at the printer's own pitch to learn its module in dots. 0 stands
    // for a symbol that cannot be drawn there.
    const auto printedModule = [&](QSize box) -> std::int32_t {
        const SymbologyBarcode printed =
            drawSymbologyBarcode(symbology, content, printable.dotsOf(box), printable.dotsPerMm());
        return printed.ok() ? printed.drawing.frame.modulePixels : 0;
    };
    SymbologyBarcode design = renderSymbologyBarcode(symbology, content, window, enlarged);
    // Only a lack of width can be cured by the search below. Bad content or too low a box goes
    // back unchanged, with its own reason.
    if (!design.ok() && design.drawing.failure != BarcodeFailure::TooNarrow)
        return design;
    if (design.ok()) {
        const std::int32_t dots = printedModule(window);
        if (dots >= printable.minimumDots()) {
            // For these symbologies the caller's variable is written only here, so a refusal
            // leaves it as it was.
            if (moduleDots != nullptr)
                *moduleDots = dots;
            return design;
        }
    }
    // The narrowest whole millimetres, from the design's own need on, that print.
    const std::int32_t from = std::max(window.width() / PixelsPerMm + 1, design.drawing.neededMm);
    // A window of 305 pixels at 10 a millimetre starts the search at 31 mm, or at 34 if the design
    // already asked for 34. Each step draws the symbol anew, so the first width that passes is the
    // narrowest one tried.
    for (std::int32_t mm = from; mm <= MaxPictureSide / PixelsPerMm; ++mm) {
        // A 2-D code grows as a square, because height limits its module too; a linear code keeps
        // the window's height.
        const QSize wider(mm * PixelsPerMm, matrix ? mm * PixelsPerMm : window.height());
        // Both drawings must succeed, as whole design pixels and whole printer dots round
        // differently. The print is tried only once the design passes.
        if (renderSymbologyBarcode(symbology, content, wider, enlarged).ok() &&
            printedModule(wider) >= printable.minimumDots())
            return failed(BarcodeFailure::TooNarrow, mm);
    }
    return failed(BarcodeFailure::TooNarrow, MaxPictureSide / PixelsPerMm);
}

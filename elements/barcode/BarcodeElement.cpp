// SPDX-License-Identifier: GPL-3.0-or-later
#include "elements/barcode/BarcodeElement.h"

#include "base/PictureBound.h"
#include "designer/LabelGeometry.h"
#include "elements/barcode/Code128Symbol.h"
#include "elements/barcode/LinearCodeLayout.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

using namespace LinearCodeLayout;

// Every run of human-readable text fits between its columns at that size, a pixel clear of them on
// either side (a CODE-128 symbol's one run spans the bars' outer edges).
bool textFitsBars(const CodeSymbol& symbol, CodeTextRuns& text, std::int32_t pixels,
                  std::int64_t modulePixels) {
    for (std::size_t i = 0; i < symbol.humanReadable.size(); ++i) {
        const CodeSymbol::HumanReadable& run = symbol.humanReadable[i];
        const double span = (run.toColumn - run.fromColumn) * static_cast<double>(modulePixels);
        if (!text.widthAtMost(pixels, i, span - 2))
            return false;
    }
    return true;
}

// The largest text size from the smallest up to the target whose line fits under the bars; nullopt
// when not even the smallest does.
std::optional<std::int32_t> fittingTextPixels(const CodeSymbol& symbol, CodeTextRuns& text,
                                              std::int32_t target, std::int32_t smallest,
                                              std::int64_t modulePixels) {
    if (target < smallest || !textFitsBars(symbol, text, smallest, modulePixels)) {
        return std::nullopt;
    }
    // Most boxes take the target itself: one measurement instead of a search.
    if (textFitsBars(symbol, text, target, modulePixels)) {
        return target;
    }
    std::int32_t low = smallest; // fits
    std::int32_t high = target;
    while (low < high) {
        const std::int32_t middle = low + (high - low + 1) / 2;
        if (textFitsBars(symbol, text, middle, modulePixels)) {
            low = middle;
        } else {
            high = middle - 1;
        }
    }
    return low;
}

// The modules a barcode's width is shared among: with its quiet zones, or the bars alone where the
// label gives the quiet zones ("条形码放大").
std::int64_t widthModules(const CodeSymbol& symbol, bool enlarged) {
    return enlarged ? symbol.columns : codeWidthModules(symbol);
}

// The vertical arrangement's lengths in the output's pixels, so that a barcode drawn in a printer's dots
// is laid out as the design's is, millimetre for millimetre.
struct Pitch {
    double pixelsPerMm;
    std::int32_t topMargin;
    std::int32_t bottomMargin;
    std::int32_t minText;
    std::int32_t minBar;

    explicit Pitch(double perMm)
        : pixelsPerMm(perMm), topMargin(pitchPixels(TopMarginMm, perMm)),
          bottomMargin(pitchPixels(BottomMarginMm, perMm)), minText(pitchPixels(MinTextMm, perMm)),
          minBar(pitchPixels(MinBarMm, perMm)) {}

    std::int32_t wholeMillimetres(std::int64_t pixels) const {
        return static_cast<std::int32_t>(std::ceil(static_cast<double>(pixels) / pixelsPerMm - 1e-9));
    }
};

// The vertical arrangement of a box: bars from the top margin down, a gap, the text line.
struct VerticalLayout {
    std::int32_t textPixels = 0;
    std::int32_t barHeight = 0;
    std::int32_t textTop = 0;
};

std::optional<VerticalLayout> verticalLayout(const CodeSymbol& symbol, CodeTextRuns& text,
                                             std::int32_t height, std::int64_t modulePixels,
                                             const Pitch& pitch) {
    const std::optional<std::int32_t> pixels =
        fittingTextPixels(symbol, text, height / 4, pitch.minText, modulePixels);
    if (!pixels) {
        return std::nullopt;
    }
    // Every run's line is as high as the font's: the first one's metrics serve.
    const CodeTextExtent& extent = text.at(*pixels).front().extent();
    const std::int32_t gap = std::max(1, *pixels / 8);
    const std::int32_t barHeight = height - pitch.topMargin - pitch.bottomMargin - gap - extent.height;
    if (barHeight < pitch.minBar) {
        return std::nullopt;
    }
    return VerticalLayout{*pixels, barHeight, pitch.topMargin + barHeight + gap};
}

BarcodeResult failure(BarcodeFailure kind, std::int32_t neededMm = 0) {
    return {QImage(), kind, neededMm};
}

// The narrowest box that holds the modules, whole pixels each, and the text at its smallest size.
std::int32_t neededWidthMm(const CodeSymbol& symbol, CodeTextRuns& text, const Pitch& pitch, bool enlarged) {
    std::int64_t modulePixels = 1;
    while (!textFitsBars(symbol, text, pitch.minText, modulePixels) && modulePixels < MaxPictureSide) {
        ++modulePixels;
    }
    return pitch.wholeMillimetres(modulePixels * widthModules(symbol, enlarged));
}

// The lowest box, at least one pixel higher than the given one, that holds bars above the text.
std::int32_t neededHeightMm(const CodeSymbol& symbol, CodeTextRuns& text, std::int32_t height,
                            std::int64_t modulePixels, const Pitch& pitch) {
    for (std::int32_t h = height + 1; h <= MaxPictureSide; ++h) {
        if (verticalLayout(symbol, text, h, modulePixels, pitch)) {
            return pitch.wholeMillimetres(h);
        }
    }
    return pitch.wholeMillimetres(MaxPictureSide);
}

BarcodeFailure fromEncodingFailure(Code128Symbol::Failure kind) {
    switch (kind) {
    case Code128Symbol::Failure::None:
        return BarcodeFailure::None;
    case Code128Symbol::Failure::EmptyContent:
        return BarcodeFailure::EmptyContent;
    case Code128Symbol::Failure::InvalidCharacter:
        return BarcodeFailure::UnencodableContent;
    case Code128Symbol::Failure::TooLong:
        return BarcodeFailure::ContentTooLong;
    case Code128Symbol::Failure::EncoderFailed:
        break;
    }
    return BarcodeFailure::RenderingFailed;
}

} // namespace

QString barcodeFailureText(const BarcodeResult& result) {
    switch (result.failure) {
    case BarcodeFailure::None:
        return {};
    case BarcodeFailure::EmptyContent:
        return QStringLiteral("请输入条形码内容,建议不要超过20个字节,不含英文");
    case BarcodeFailure::UnencodableContent:
        return QStringLiteral("条形码内容只能包含数字、英文字母和西文符号,不能包含中文等其他字符");
    case BarcodeFailure::ContentTooLong:
        return QStringLiteral("条形码内容太长,请缩短内容");
    case BarcodeFailure::SizeRefused:
        return QStringLiteral("请输入条形码尺寸");
    case BarcodeFailure::TooNarrow:
        return QStringLiteral("宽度不够,此内容至少需要 %1 毫米宽").arg(result.neededMm);
    case BarcodeFailure::TooLow:
        return QStringLiteral("高度不够,此条形码至少需要 %1 毫米高").arg(result.neededMm);
    case BarcodeFailure::RenderingFailed:
        break;
    }
    return QStringLiteral("图片载入失败");
}

QString barcodeSkipReason(const BarcodeResult& result) {
    switch (result.failure) {
    case BarcodeFailure::None:
        return QString();
    case BarcodeFailure::EmptyContent:
        return QStringLiteral("the barcode has no content");
    case BarcodeFailure::UnencodableContent:
        return QStringLiteral("the barcode content holds characters CODE-128 cannot carry");
    case BarcodeFailure::ContentTooLong:
        return QStringLiteral("the barcode content is too long");
    case BarcodeFailure::SizeRefused:
        return QStringLiteral("the barcode element has no size that can be drawn");
    case BarcodeFailure::TooNarrow:
        return QStringLiteral("the barcode needs at least %1 mm of width").arg(result.neededMm);
    case BarcodeFailure::TooLow:
        return QStringLiteral("the barcode needs at least %1 mm of height").arg(result.neededMm);
    case BarcodeFailure::RenderingFailed:
        break;
    }
    return QStringLiteral("the barcode could not be drawn");
}

BarcodeResult drawLinearCode(const CodeSymbol& symbol, QSize box, double pixelsPerMm, bool enlarged) {
    const std::int32_t width = box.width();
    const std::int32_t height = box.height();
    if (!pictureSizeAllowed(width, height) || !(pixelsPerMm > 0)) {
        return failure(BarcodeFailure::SizeRefused);
    }
    if (symbol.empty() || !symbol.linear) {
        return failure(BarcodeFailure::RenderingFailed);
    }
    const Pitch pitch(pixelsPerMm);
    const auto modulePixels = static_cast<std::int32_t>(
        std::min<std::int64_t>(width / widthModules(symbol, enlarged), MaxPictureSide));
    const std::int64_t barsWidth = static_cast<std::int64_t>(symbol.columns) * modulePixels;
    CodeTextRuns text = codeTextRuns(symbol);
    // The size the fit tries first is shaped first: the smallest size's check then mostly follows from
    // it without shaping the text again.
    text.at(std::max(pitch.minText, height / 4));
    if (modulePixels < 1 || !textFitsBars(symbol, text, pitch.minText, modulePixels)) {
        return failure(BarcodeFailure::TooNarrow, neededWidthMm(symbol, text, pitch, enlarged));
    }
    const std::optional<VerticalLayout> layout = verticalLayout(symbol, text, height, modulePixels, pitch);
    if (!layout) {
        return failure(BarcodeFailure::TooLow, neededHeightMm(symbol, text, height, modulePixels, pitch));
    }
    CodeFrame frame;
    frame.modulePixels = modulePixels;
    frame.left = enlarged ? static_cast<std::int32_t>((width - barsWidth) / 2)
                          : centredGridLeft(symbol, width, modulePixels);
    frame.top = pitch.topMargin;
    frame.barHeight = layout->barHeight;
    frame.textTop = layout->textTop;
    frame.textPixels = layout->textPixels;
    QImage picture = drawCodeSymbol(symbol, box, frame, text.at(frame.textPixels));
    if (picture.isNull()) {
        return failure(BarcodeFailure::RenderingFailed);
    }
    return {std::move(picture), BarcodeFailure::None, 0, symbol, frame};
}

BarcodeResult drawBarcode(const QString& content, QSize box, double pixelsPerMm, bool enlarged) {
    if (!pictureSizeAllowed(box.width(), box.height()) || !(pixelsPerMm > 0)) {
        return failure(BarcodeFailure::SizeRefused);
    }
    const Code128Symbol encoded = encodeCode128(content);
    if (!encoded.ok()) {
        return failure(fromEncodingFailure(encoded.failure));
    }
    return drawLinearCode(encoded.symbol, box, pixelsPerMm, enlarged);
}

BarcodeResult renderBarcodeInWindow(const QString& content, QSize window, bool enlarged) {
    return drawBarcode(content, window, PixelsPerMm, enlarged);
}

BarcodeResult renderBarcode(const QString& content, double widthMm, double heightMm, bool enlarged) {
    return renderBarcodeInWindow(content, QSize(mmToPixels(widthMm), mmToPixels(heightMm)), enlarged);
}

BarcodeResult renderPrintableLinearCode(const CodeSymbol& symbol, QSize window, bool enlarged,
                                        const PrintableModule& printable, std::int32_t* moduleDots) {
    const auto designed = [&](QSize box) { return drawLinearCode(symbol, box, PixelsPerMm, enlarged); };
    // The barcode as the printer draws it in the dots the window covers.
    const auto printed = [&](QSize box) {
        return drawLinearCode(symbol, printable.dotsOf(box), printable.dotsPerMm(), enlarged);
    };
    const std::int32_t minimum = printable.minimumDots();
    BarcodeResult design = designed(window);
    if (design.ok()) {
        const BarcodeResult onPrinter = printed(window);
        if (onPrinter.ok() && onPrinter.frame.modulePixels >= minimum) {
            if (moduleDots != nullptr) {
                *moduleDots = onPrinter.frame.modulePixels;
            }
            return design;
        }
        if (onPrinter.failure == BarcodeFailure::TooLow) {
            // The printer's coarser dots leave the text no room: the lowest whole millimetres that do.
            for (std::int32_t mm = window.height() / PixelsPerMm + 1; mm <= MaxPictureSide / PixelsPerMm;
                 ++mm) {
                const QSize taller(window.width(), mm * PixelsPerMm);
                if (designed(taller).ok() && printed(taller).ok()) {
                    return failure(BarcodeFailure::TooLow, mm);
                }
            }
            return failure(BarcodeFailure::TooLow, MaxPictureSide / PixelsPerMm);
        }
    } else if (design.failure != BarcodeFailure::TooNarrow) {
        return design;
    }
    // The narrowest whole millimetres that give the printable module, from the width its modules need.
    const double modulesMm =
        static_cast<double>(widthModules(symbol, enlarged)) * minimum / printable.dotsPerMm();
    for (auto mm = std::max<std::int32_t>(1, static_cast<std::int32_t>(modulesMm));
         mm <= MaxPictureSide / PixelsPerMm; ++mm) {
        const QSize wider(mm * PixelsPerMm, window.height());
        const BarcodeResult drawn = designed(wider);
        if (drawn.failure == BarcodeFailure::TooLow) {
            return drawn;
        }
        const BarcodeResult onPrinter = printed(wider);
        if (drawn.ok() && onPrinter.ok() && onPrinter.frame.modulePixels >= minimum) {
            return failure(BarcodeFailure::TooNarrow, mm);
        }
    }
    return failure(BarcodeFailure::TooNarrow, MaxPictureSide / PixelsPerMm);
}

BarcodeResult renderPrintableBarcode(const QString& content, QSize window, bool enlarged,
                                     const PrintableModule& printable, std::int32_t* moduleDots) {
    if (!pictureSizeAllowed(window.width(), window.height())) {
        return failure(BarcodeFailure::SizeRefused);
    }
    const Code128Symbol encoded = encodeCode128(content);
    if (!encoded.ok()) {
        return failure(fromEncodingFailure(encoded.failure));
    }
    return renderPrintableLinearCode(encoded.symbol, window, enlarged, printable, moduleDots);
}

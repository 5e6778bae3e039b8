// SPDX-License-Identifier: GPL-3.0-or-later
#include "elements/qr/QrElement.h"

#include "base/PictureBound.h"
#include "base/TextEncoding.h"
#include "elements/CodeDrawing.h"
#include "qr/PictureCodec.h"
#include "qr/QrGenerator.h"

#include <algorithm>
#include <optional>

namespace {

constexpr QRgb White = 0xFFFFFF;
constexpr std::int16_t LevelL = 1;
constexpr std::int16_t AutomaticVersion = 0;
constexpr std::int16_t DefaultMask = -1;
constexpr std::int16_t PngFormat = static_cast<std::int16_t>(PictureFormat::Png);

// Keeps the content's symbol in the generator; false when it fits no symbol or the size is beyond the
// picture bound.
bool encodeQrSymbol(QrGenerator& generator, const QString& content, std::int32_t sizePixels) {
    return pictureSizeAllowed(sizePixels, sizePixels) &&
           generator.encodeText(content, 0, AutomaticVersion, LevelL, DefaultMask, 0, 0xFFFFFF);
}

QByteArray renderQrSymbol(QrGenerator& generator, std::int32_t sizePixels, std::int16_t format) {
    return generator.renderPicture(sizePixels, format, std::nullopt, 200, 200, 0, 0, false);
}

} // namespace

QByteArray qrPicture(QrGenerator& generator, const QString& content, std::int32_t sizePixels) {
    if (!encodeQrSymbol(generator, content, sizePixels)) {
        return {};
    }
    return renderQrSymbol(generator, sizePixels, PngFormat);
}

CodeSymbol qrElementSymbol(QrGenerator& generator, const QString& content) {
    if (!generator.encodeText(content, 0, AutomaticVersion, LevelL, DefaultMask, 0, 0xFFFFFF)) {
        return {};
    }
    // One pixel a module, the generator's light margin of one module on every side included. The
    // element keeps a light margin of two pixels of its own instead, and the label's paper around it
    // gives the rest: the symbol itself has no quiet zone.
    const QImage& kept = generator.keptSymbol();
    constexpr std::int32_t Margin = 1;
    const std::int32_t side = kept.width() - 2 * Margin;
    if (side <= 0 || kept.height() != kept.width()) {
        return {};
    }
    CodeSymbol symbol;
    symbol.columns = side;
    symbol.rows = side;
    symbol.linear = false;
    symbol.dark.resize(static_cast<std::size_t>(side) * static_cast<std::size_t>(side));
    for (std::int32_t row = 0; row < side; ++row) {
        const auto* line = reinterpret_cast<const QRgb*>(kept.constScanLine(row + Margin));
        for (std::int32_t column = 0; column < side; ++column) {
            symbol.dark[static_cast<std::size_t>(row) * static_cast<std::size_t>(side) +
                        static_cast<std::size_t>(column)] =
                (line[column + Margin] & 0xFFFFFF) != White ? 1 : 0;
        }
    }
    return symbol;
}

namespace {

// The element keeps two light pixels (or dots) around its symbol, as the generator's light margin cut
// down; the label's paper gives the rest of the quiet zone.
constexpr std::int32_t LightMargin = 2;

} // namespace

QrDrawing drawQrSymbol(const CodeSymbol& symbol, QSize box, std::int32_t minimumModulePixels) {
    if (symbol.empty()) {
        return {};
    }
    const std::int32_t modulePixels = fittingModulePixels(symbol, box, LightMargin);
    if (modulePixels < std::max(1, minimumModulePixels)) {
        const std::int64_t smallest =
            static_cast<std::int64_t>(std::max(1, minimumModulePixels)) * symbol.columns + 2 * LightMargin;
        return {QImage(), static_cast<std::int32_t>(std::min<std::int64_t>(smallest, MaxPictureSide + 1)), 0};
    }
    CodeFrame frame;
    frame.modulePixels = modulePixels;
    frame.left = centredGridLeft(symbol, box.width(), modulePixels);
    frame.top = centredGridTop(symbol, box.height(), modulePixels);
    return {drawCodeSymbol(symbol, box, frame), 0, modulePixels};
}

QrRendering renderQrElement(QrGenerator& generator, const QString& content, std::int32_t sizePixels) {
    if (!pictureSizeAllowed(sizePixels, sizePixels)) {
        return {};
    }
    const QrDrawing drawing = drawQrSymbol(qrElementSymbol(generator, content), QSize(sizePixels, sizePixels),
                                           QrMinimumModulePixels);
    return {drawing.picture, drawing.smallestSide};
}

std::int32_t smallestPrintableQrSide(QrGenerator& generator, const QString& content, std::int32_t sizePixels,
                                     const PrintableModule& printable) {
    const CodeSymbol symbol = qrElementSymbol(generator, content);
    if (symbol.empty()) {
        return 0;
    }
    const auto works = [&](std::int32_t side) {
        return drawQrSymbol(symbol, QSize(side, side), QrMinimumModulePixels).smallestSide == 0 &&
               drawQrSymbol(symbol, printable.dotsOf(QSize(side, side)), printable.minimumDots())
                       .smallestSide == 0;
    };
    // From the side the printer's dots need, upward: the dots a side covers are rounded down.
    const std::int64_t dotsNeeded =
        static_cast<std::int64_t>(printable.minimumDots()) * symbol.columns + 2 * 2;
    std::int64_t side = std::max<std::int64_t>(sizePixels, dotsNeeded * 254 / printable.dotsPerInch);
    if (works(sizePixels)) {
        return sizePixels;
    }
    for (; side <= MaxPictureSide; ++side) {
        if (works(static_cast<std::int32_t>(side))) {
            return static_cast<std::int32_t>(side);
        }
    }
    return MaxPictureSide + 1;
}

int qrContentBytes(const QString& content) {
    const std::optional<QByteArray> bytes = toCodePage(content);
    return bytes ? static_cast<int>(bytes->size()) : static_cast<int>(content.toUtf8().size());
}

QString qrLengthCounterText(int bytes) {
    if (bytes > QrAdvisedBytes) {
        return QStringLiteral("已超出范围 ") + QString::number(bytes - QrAdvisedBytes);
    }
    return QString::number(bytes);
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "qr/QrGenerator.h"

#include "base/TextEncoding.h"
#include "qr/PictureScaling.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cstring>

namespace {

// No symbol holds more bytes than version 40-L in numeric mode (7 089 digits); longer data are
// refused before the encoder sizes anything by them.
constexpr qsizetype MaxSymbolDataBytes = 7089;
// The formula 4 * version + 17 gives 4 * 40 + 17 = 177 modules for version 40. It stands in for
// the side while the version is still to be chosen automatically.
constexpr int LargestSymbolSide = 177;

// Format_RGB32 expects 0xFF in the top byte, while the default colours 0 and 0xFFFFFF leave that
// byte zero.
constexpr QRgb OpaqueAlpha = 0xFF000000u;

// Copies the symbol into a 32-bit image, one pixel per module. The result is a null image when the
// size is refused, the pixel count disagrees with it or the allocation fails.
QImage toImage(const SymbolBitmap& symbol) {
    // The copy below reads width * height values, so the vector must hold exactly that many. Each
    // factor is widened before the multiplication to keep the product out of int.
    if (!pictureSizeAllowed(symbol.width, symbol.height) ||
        symbol.pixels.size() !=
            static_cast<std::size_t>(symbol.width) * static_cast<std::size_t>(symbol.height))
        return {};
    QImage image(symbol.width, symbol.height, QImage::Format_RGB32);
    if (image.isNull())
        return {};
    // Rows are copied one by one through scanLine, so the image's own line stride never has to
    // match the symbol's width.
    for (int y = 0; y < symbol.height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        const std::uint32_t* source = symbol.pixels.data() + static_cast<std::size_t>(y) * symbol.width;
        for (int x = 0; x < symbol.width; ++x)
            row[x] = source[x] | OpaqueAlpha;
    }
    return image;
}

// Clips the rectangle to the image before writing, so callers may pass one that hangs over an edge
// or lies outside. With left = -3 and width = 5, x0 is 0 and x1 is 2, and columns 0 and 1 are
// filled. The image must have 32-bit pixels.
void fillRect(QImage& image, qint64 left, qint64 top, qint64 width, qint64 height, QRgb colour) {
    const qint64 x0 = std::max<qint64>(left, 0);
    const qint64 x1 = std::min<qint64>(left + width, image.width());
    const qint64 y0 = std::max<qint64>(top, 0);
    const qint64 y1 = std::min<qint64>(top + height, image.height());
    for (qint64 y = y0; y < y1; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(static_cast<int>(y)));
        // For a rectangle entirely left of the image x1 is below x0. Taking the larger of the two
        // makes the range empty instead of reversed.
        std::fill(row + x0, row + std::max(x0, x1), colour);
    }
}

// Fills about one in four module-sized cells around the symbol with the light colour. The cells
// are aligned with the symbol's modules, and the symbol itself is left alone so it still scans.
void scatterLightCells(QImage& canvas, const QRect& symbolArea, int cell, QRgb light) {
    // The global generator is not seeded here, so rendering the same symbol twice gives different
    // scatter patterns.
    QRandomGenerator* random = QRandomGenerator::global();
    // Steps back from the symbol's edge in whole cells to a start left of the canvas, which keeps
    // the grid in phase with the symbol. With x = 25 and cell = 10 the start is 25 - 3 * 10 = -5,
    // and the cells begin at -5, 5, 15 and 25. The cell must be at least 1, both for this division
    // and for the loops to advance.
    const qint64 firstX = symbolArea.x() - (qint64(symbolArea.x()) / cell + 1) * cell;
    const qint64 firstY = symbolArea.y() - (qint64(symbolArea.y()) / cell + 1) * cell;
    for (qint64 y = firstY; y < canvas.height(); y += cell) {
        for (qint64 x = firstX; x < canvas.width(); x += cell) {
            // QRect's right() and bottom() are the last pixels inside the area, hence <= on those
            // sides. The area is the whole symbol picture, so its margins are spared along with
            // the modules.
            const bool overSymbol = x + cell > symbolArea.left() && x <= symbolArea.right() &&
                                    y + cell > symbolArea.top() && y <= symbolArea.bottom();
            // bounded(4) yields 0 to 3, so one outcome in four fills the cell. No number is drawn
            // for cells over the symbol.
            if (!overSymbol && random->bounded(4) == 0)
                fillRect(canvas, x, y, cell, cell, light);
        }
    }
}

} // namespace

QrGenerator::QrGenerator() = default;

bool QrGenerator::encodeText(const QString& text, std::optional<std::int32_t> textMode,
                             std::optional<std::int16_t> version, std::optional<std::int16_t> level,
                             std::optional<std::int16_t> mask, std::optional<std::int32_t> darkColour,
                             std::optional<std::int32_t> lightColour,
                             const std::optional<QByteArray>& overlay, std::optional<std::int32_t> marginLeft,
                             std::optional<std::int32_t> marginBottom, std::optional<std::int32_t> marginTop,
                             std::optional<std::int32_t> marginRight) {
    // Only bit 0 of the mode selects the bytes: set means the code page, clear means UTF-8. The
    // full value is still passed on and recorded.
    const std::int32_t mode = textMode.value_or(0);
    const std::optional<QByteArray> data = (mode & 1) != 0 ? toCodePage(text) : text.toUtf8();
    return encode(data, mode, KanjiSegments::Excluded, version, level, mask, darkColour, lightColour, overlay,
                  marginLeft, marginBottom, marginTop, marginRight);
}

bool QrGenerator::encodeText(const QByteArray& text, std::optional<std::int32_t> textMode,
                             std::optional<std::int16_t> version, std::optional<std::int16_t> level,
                             std::optional<std::int16_t> mask, std::optional<std::int32_t> darkColour,
                             std::optional<std::int32_t> lightColour,
                             const std::optional<QByteArray>& overlay, std::optional<std::int32_t> marginLeft,
                             std::optional<std::int32_t> marginBottom, std::optional<std::int32_t> marginTop,
                             std::optional<std::int32_t> marginRight) {
    const std::int32_t mode = textMode.value_or(0);
    // Here the text already arrives in the code page, so bit 0 set passes it through unchanged and
    // bit 0 clear converts it to UTF-8.
    const std::optional<QByteArray> data = (mode & 1) != 0 ? text : codePageToUtf8(text);
    return encode(data, mode, KanjiSegments::Excluded, version, level, mask, darkColour, lightColour, overlay,
                  marginLeft, marginBottom, marginTop, marginRight);
}

bool QrGenerator::encodeBytes(const QByteArray& data, KanjiSegments kanji,
                              std::optional<std::int16_t> version, std::optional<std::int16_t> level,
                              std::optional<std::int16_t> mask, std::optional<std::int32_t> darkColour,
                              std::optional<std::int32_t> lightColour,
                              const std::optional<QByteArray>& overlay,
                              std::optional<std::int32_t> marginLeft,
                              std::optional<std::int32_t> marginBottom, std::optional<std::int32_t> marginTop,
                              std::optional<std::int32_t> marginRight) {
    // The bytes go in unconverted, and mode 1 is what gets recorded for them. Kanji segments are
    // the caller's choice because only the caller knows whether the bytes are Shift JIS.
    return encode(data, 1, kanji, version, level, mask, darkColour, lightColour, overlay, marginLeft,
                  marginBottom, marginTop, marginRight);
}

bool QrGenerator::encode(const std::optional<QByteArray>& data, std::int32_t textMode, KanjiSegments kanji,
                         std::optional<std::int16_t> version, std::optional<std::int16_t> level,
                         std::optional<std::int16_t> mask, std::optional<std::int32_t> darkColour,
                         std::optional<std::int32_t> lightColour, const std::optional<QByteArray>& overlay,
                         std::optional<std::int32_t> marginLeft, std::optional<std::int32_t> marginBottom,
                         std::optional<std::int32_t> marginTop, std::optional<std::int32_t> marginRight) {
    // The previous symbol goes first, so a rejected call never leaves it to be rendered as if new.
    symbolBitmap = QImage();
    symbolPicture.clear();

    const std::int16_t chosenVersion = version.value_or(0);
    const std::int16_t chosenLevel = level.value_or(2);
    const std::int16_t chosenMask = mask.value_or(-1);
    // This check comes before last is assigned, so an out-of-range argument leaves the previous
    // parameters in place even though the previous symbol is already gone.
    if (chosenVersion < 0 || chosenVersion > 40 || chosenLevel < 0 || chosenLevel > 4 || chosenMask < -1 ||
        chosenMask > 7)
        return false;

    // The values are matched by position, with bottom and top before right. encodeWithinBounds and
    // the scatter colour read them from here later. Margins default to one module, unlike the
    // encoder's own default of 0.
    last = Parameters{data.value_or(QByteArray()),
                      textMode,
                      chosenVersion,
                      chosenLevel,
                      chosenMask,
                      darkColour.value_or(0),
                      lightColour.value_or(0xFFFFFF),
                      overlay.value_or(QByteArray()),
                      marginLeft.value_or(1),
                      marginBottom.value_or(1),
                      marginTop.value_or(1),
                      marginRight.value_or(1)};

    // The overlay is taken before the data and margins are checked, so a call that then returns
    // false can still have replaced it. Without an overlay argument the one from an earlier call
    // stays in use.
    if (overlay)
        keepOverlay(*overlay);
    // Absent data differs from empty data: an empty array passes this test and is handed to the
    // encoder.
    if (!data)
        return false;
    // A negative margin would cut into the symbol, which then no longer scans.
    if (last.marginLeft < 0 || last.marginBottom < 0 || last.marginTop < 0 || last.marginRight < 0)
        return false;

    const std::optional<SymbolBitmap> symbol = encodeWithinBounds(*data, kanji);
    if (!symbol)
        return false;
    symbolBitmap = toImage(*symbol);
    symbolPicture = bitmapToBmp(symbolBitmap);
    return !symbolPicture.isEmpty();
}

// Margins come from the caller, so the picture they make is checked against the bound before the
// encoder allocates it. The symbol's side is known in advance for a given version; otherwise, when
// even the largest symbol would not fit, a margin-less probe tells the side first.
std::optional<SymbolBitmap> QrGenerator::encodeWithinBounds(const QByteArray& data, KanjiSegments kanji) {
    // Besides bounding the work, this makes the narrowing of the size to int below lossless.
    if (data.size() > MaxSymbolDataBytes)
        return std::nullopt;
    // The 64-bit side comes first in each sum, so two margins near the int32 limit add up without
    // overflow.
    const auto fits = [this](qint64 side) {
        return pictureSizeAllowed(side + last.marginLeft + last.marginRight,
                                  side + last.marginTop + last.marginBottom);
    };
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(data.constData());
    const int length = static_cast<int>(data.size());
    // A fixed version gives the exact side, such as 21 for version 1. Version 0 means automatic,
    // so the worst case is used.
    const int largestSide = last.version > 0 ? 4 * last.version + 17 : LargestSymbolSide;
    if (!fits(largestSide)) {
        // With a fixed version the side cannot shrink, so there is nothing to probe for.
        if (last.version > 0)
            return std::nullopt;
        // With all margins at 0 the probe's width is the bare side of the symbol. The data,
        // version and level match those of the final call, so both settle on the same symbol size.
        const std::optional<SymbolBitmap> probe =
            encoder.encodeSymbol(bytes, length, last.version, last.level, last.mask, last.darkColour,
                                 last.lightColour, 0, 0, 0, 0, kanji);
        if (!probe || !fits(probe->width))
            return std::nullopt;
    }
    // The encoder takes its margins as left, top, right, bottom, which is not the order used by
    // this class.
    return encoder.encodeSymbol(bytes, length, last.version, last.level, last.mask, last.darkColour,
                                last.lightColour, last.marginLeft, last.marginTop, last.marginRight,
                                last.marginBottom, kanji);
}

// An overlay that cannot be read is ignored; the one from an earlier call then stays.
void QrGenerator::keepOverlay(const QByteArray& picture) {
    // Both conversions work on locals, and the members change only after both succeed. The stored
    // picture, its size and its bitmap therefore always belong to the same overlay.
    const std::optional<QByteArray> bmp = convertPicture(picture, PictureFormat::Bmp);
    if (!bmp)
        return;
    QImage bitmap = pictureToBitmap(*bmp);
    if (bitmap.isNull())
        return;
    overlayPicture = *bmp;
    // The size is read before the move below, which leaves the local bitmap without its content.
    overlayWidth = bitmap.width();
    overlayHeight = bitmap.height();
    overlayBitmap = std::move(bitmap);
}

QByteArray QrGenerator::renderPicture(std::optional<std::int32_t> size, std::optional<std::int16_t> format,
                                      const std::optional<QByteArray>& backdrop,
                                      std::optional<std::int32_t> backdropWidth,
                                      std::optional<std::int32_t> backdropHeight,
                                      std::optional<std::int32_t> offsetX,
                                      std::optional<std::int32_t> offsetY,
                                      std::optional<bool> scatter) const {
    const std::int16_t chosenFormat = format.value_or(0);
    // The bitmap is null until an encode has succeeded and again after one has failed, so there is
    // nothing to render then.
    if (chosenFormat < 0 || chosenFormat > 4 || symbolBitmap.isNull())
        return {};

    // The picture stays a bitmap until the final encoding; the file it becomes is the same.
    QImage picture = symbolBitmap;
    // Backdrop and overlay apply only when a positive size is given. Otherwise the symbol comes
    // out at one pixel per module with neither of them.
    if (size && *size > 0) {
        // The size covers the margins too: a version 1 symbol with margins of 1 is 23 modules
        // wide, so size 230 gives 10 pixels per module.
        picture = stretchBitmap(picture, *size, *size);
        if (picture.isNull())
            return {};
        const bool hasBackdrop = backdrop && !backdrop->isEmpty();
        if (hasBackdrop) {
            // From here on the picture has the dimensions of the backdrop, no longer those of the
            // symbol. A backdrop that cannot be read makes the whole rendering return empty,
            // whereas an unreadable overlay is merely ignored.
            picture =
                drawOnBackdrop(picture, *backdrop, backdropWidth.value_or(0), backdropHeight.value_or(0),
                               offsetX.value_or(0), offsetY.value_or(0), scatter.value_or(false));
            if (picture.isNull())
                return {};
        }
        if (!overlayBitmap.isNull()) {
            // The overlay gets the same offsets as the symbol so that it stays over the symbol's
            // centre. Without a backdrop the picture is the symbol itself, and the offsets are
            // dropped. QImage copies on write, so drawing here leaves symbolBitmap unchanged.
            const int dx = hasBackdrop ? offsetX.value_or(0) : 0;
            const int dy = hasBackdrop ? offsetY.value_or(0) : 0;
            drawBitmapAt(picture, overlayBitmap, centredOrigin(picture.width(), overlayWidth, dx),
                         centredOrigin(picture.height(), overlayHeight, dy));
        }
    }
    const auto pictureFormat = static_cast<PictureFormat>(chosenFormat);
    if (pictureFormat != PictureFormat::Bmp) {
        // An empty conversion falls through to the BMP below, so a caller can receive a BMP after
        // asking for another format.
        QByteArray converted = encodeBitmap(picture, pictureFormat);
        if (!converted.isEmpty())
            return converted;
    }
    return bitmapToBmp(picture);
}

// The backdrop, scaled to width x height (a dimension of 0 or less keeps its own), with the symbol
// drawn centred on it and displaced by the offsets.
QImage QrGenerator::drawOnBackdrop(const QImage& symbol, const QByteArray& backdrop, std::int32_t width,
                                   std::int32_t height, std::int32_t offsetX, std::int32_t offsetY,
                                   bool scatter) const {
    const QImage picture = pictureToBitmap(backdrop);
    if (picture.isNull())
        return {};
    // Each dimension falls back on its own, without keeping the proportions: an 800 x 600 backdrop
    // with width 300 and height 0 becomes 300 x 600.
    const int targetWidth = width > 0 ? width : picture.width();
    const int targetHeight = height > 0 ? height : picture.height();
    // Checked before scaling, since the requested dimensions decide how much memory the canvas
    // takes.
    if (!pictureSizeAllowed(targetWidth, targetHeight))
        return {};
    // A backdrop is a photograph rather than modules, so it is scaled smoothly.
    QImage canvas =
        picture.size() == QSize(targetWidth, targetHeight)
            ? picture
            : picture.scaled(targetWidth, targetHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                  .convertToFormat(QImage::Format_RGB32);
    if (canvas.isNull())
        return {};
    const qint64 x = centredOrigin(targetWidth, symbol.width(), offsetX);
    const qint64 y = centredOrigin(targetHeight, symbol.height(), offsetY);
    drawBitmapAt(canvas, symbol, x, y);
    if (scatter) {
        // Pixels per module, for example 230 / 23 = 10. The inner max avoids a division by zero,
        // and the outer one keeps the cell at 1 when the symbol is drawn smaller than one pixel
        // per module, as in 20 / 23 = 0.
        const int cell = std::max(1, symbol.width() / std::max(1, symbolBitmap.width()));
        // The origins are 64-bit because offsets can push them far off the canvas; clamping brings
        // them into the int range QRect needs.
        const QRect area(static_cast<int>(std::clamp<qint64>(x, -MaxPictureSide, MaxPictureSide)),
                         static_cast<int>(std::clamp<qint64>(y, -MaxPictureSide, MaxPictureSide)),
                         symbol.width(), symbol.height());
        scatterLightCells(canvas, area, cell, colourToPixel(last.lightColour) | OpaqueAlpha);
    }
    return canvas;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "elements/qr/QrElement.h"

#include "base/PictureBound.h"
#include "base/TextEncoding.h"
#include "qr/PictureCodec.h"
#include "qr/QrGenerator.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

constexpr QRgb White = 0xFFFFFF;
constexpr std::int16_t LevelL = 1;
constexpr std::int16_t AutomaticVersion = 0;
constexpr std::int16_t DefaultMask = -1;
constexpr std::int16_t PngFormat = static_cast<std::int16_t>(PictureFormat::Png);
constexpr std::int16_t BmpFormat = static_cast<std::int16_t>(PictureFormat::Bmp);
constexpr int TrimMargin = 2;

bool isWhite(const QImage& picture, int x, int y) {
    return (picture.pixel(x, y) & 0xFFFFFF) == White;
}

// The first pixel that is not pure white, scanning columns left to right and each column top down.
std::optional<QPoint> firstDarkInColumnOrder(const QImage& picture) {
    for (int x = 0; x < picture.width(); ++x) {
        for (int y = 0; y < picture.height(); ++y) {
            if (!isWhite(picture, x, y)) {
                return QPoint(x, y);
            }
        }
    }
    return std::nullopt;
}

QImage whiteImage(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

QImage stretchTrimmedSymbol(const QImage& trimmed, const QImage& modules, std::int32_t sizePixels);

} // namespace

namespace {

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

QImage trimQrSymbol(const QImage& symbol) {
    const std::optional<QPoint> first = firstDarkInColumnOrder(symbol);
    if (!first) {
        return symbol;
    }
    // The first dark pixel (the finder pattern's corner) lands at (2, 2), the canvas keeping its size.
    QImage moved = whiteImage(symbol.width(), symbol.height());
    {
        QPainter painter(&moved);
        painter.drawImage(QPoint(TrimMargin - first->x(), TrimMargin - first->y()), symbol);
    }
    // Row 2 runs along the top finder patterns, dark up to the symbol's right edge: two white columns
    // right of its last dark pixel make the square.
    int lastDark = -1;
    if (moved.height() > TrimMargin) {
        for (int x = moved.width() - 1; x >= 0; --x) {
            if (!isWhite(moved, x, TrimMargin)) {
                lastDark = x;
                break;
            }
        }
    }
    if (lastDark < 0) {
        return moved;
    }
    const int side = lastDark + TrimMargin + 1;
    QImage square = whiteImage(side, side);
    QPainter painter(&square);
    painter.drawImage(QPoint(0, 0), moved);
    return square;
}

namespace {

// The stretch of the trimmed symbol back to size x size, drawn from the symbol's modules: the symbol
// spans the same pixels as the trimmed picture stretched would, but every module boundary is placed
// anew, so no module is more than one pixel wider than another. Stretching the already stretched
// picture a second time makes modules of uneven widths side by side, which scanners misread.
QImage stretchTrimmedSymbol(const QImage& trimmed, const QImage& modules, std::int32_t sizePixels) {
    const int count = modules.width() - 2; // without the one-module light margin
    const int trimmedSide = trimmed.width();
    if (count <= 0 || modules.height() != modules.width() || trimmedSide <= 2 * TrimMargin) {
        return trimmed.scaled(sizePixels, sizePixels, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    }
    const double start = static_cast<double>(TrimMargin) * sizePixels / trimmedSide;
    const double span = static_cast<double>(trimmedSide - 2 * TrimMargin) * sizePixels / trimmedSide;
    const auto boundary = [&](int i) { return static_cast<int>(std::lround(start + span * i / count)); };
    QImage picture = whiteImage(sizePixels, sizePixels);
    for (int row = 0; row < count; ++row) {
        const int top = boundary(row);
        const int bottom = boundary(row + 1);
        for (int column = 0; column < count; ++column) {
            if (isWhite(modules, column + 1, row + 1)) {
                continue;
            }
            const int left = boundary(column);
            for (int y = top; y < bottom; ++y) {
                auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
                std::fill(line + left, line + boundary(column + 1), qRgb(0, 0, 0));
            }
        }
    }
    return picture;
}

} // namespace

QrRendering renderQrElement(QrGenerator& generator, const QString& content, std::int32_t sizePixels) {
    const QByteArray png = qrPicture(generator, content, sizePixels);
    const QImage symbol = png.isEmpty() ? QImage() : pictureToBitmap(png);
    if (symbol.isNull()) {
        return {};
    }
    // One pixel per module, light margin included: the symbol the picture above was stretched from.
    const QImage modules = pictureToBitmap(generator.keptSymbolPicture());
    const int count = modules.width() - 2;
    if (count > 0 && sizePixels - 2 * TrimMargin < QrMinimumModulePixels * count) {
        return {QImage(), QrMinimumModulePixels * count + 2 * TrimMargin};
    }
    const QImage trimmed = trimQrSymbol(symbol.convertToFormat(QImage::Format_RGB32));
    return {stretchTrimmedSymbol(trimmed, modules, sizePixels), 0};
}

QImage wholeQrSymbol(QrGenerator& generator, const QString& content, std::int32_t sizePixels,
                     int minimumModulePixels) {
    if (!encodeQrSymbol(generator, content, sizePixels))
        return QImage();
    if (minimumModulePixels > 0) {
        // One pixel a module, the light margin included: the modules the size is shared among.
        const int modules = pictureToBitmap(generator.keptSymbolPicture()).width();
        if (modules <= 0 || sizePixels < static_cast<std::int64_t>(minimumModulePixels) * modules)
            return QImage();
    }
    // The pixels of qrPicture's PNG, passed as a BMP, which takes no compressing: a batch makes one a
    // label, and the PNG's packing and unpacking took a tenth of a run.
    return pictureToBitmap(renderQrSymbol(generator, sizePixels, BmpFormat));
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

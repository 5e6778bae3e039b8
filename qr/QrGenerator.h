// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "qr/PictureCodec.h"
#include "qr/QrEncoder.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <cstdint>
#include <optional>

// The front of the QR code engine: text in, picture files out. encodeText keeps the symbol at one
// pixel per module, light margins included; renderPicture turns the kept symbol into a file of the
// wanted size and format. Callers make the two calls in a row, with no other encodeText between.
//
// Absent parameters take these defaults: textMode 0, version 0 (automatic), level 2 (M), mask -1
// (the encoder's default, pattern 0), darkColour 0 (black), lightColour 0xFFFFFF (white), no
// overlay, every margin 1 module. Colours are 0x00BBGGRR. Levels are 1 L, 2 M, 3 Q, 4 H (0 is M).
class QrGenerator {
public:
    QrGenerator();

    // text as the program holds it. textMode bit 0 clear: its UTF-8 bytes are encoded; set: its
    // bytes in the system code page (GB18030).
    bool encodeText(const QString& text, std::optional<std::int32_t> textMode = {},
                    std::optional<std::int16_t> version = {}, std::optional<std::int16_t> level = {},
                    std::optional<std::int16_t> mask = {}, std::optional<std::int32_t> darkColour = {},
                    std::optional<std::int32_t> lightColour = {},
                    const std::optional<QByteArray>& overlay = {},
                    std::optional<std::int32_t> marginLeft = {},
                    std::optional<std::int32_t> marginBottom = {}, std::optional<std::int32_t> marginTop = {},
                    std::optional<std::int32_t> marginRight = {});

    // text as bytes in the system code page (GB18030). textMode bit 0 clear: converted to UTF-8
    // first; set: the bytes are encoded exactly as given.
    bool encodeText(const QByteArray& text, std::optional<std::int32_t> textMode = {},
                    std::optional<std::int16_t> version = {}, std::optional<std::int16_t> level = {},
                    std::optional<std::int16_t> mask = {}, std::optional<std::int32_t> darkColour = {},
                    std::optional<std::int32_t> lightColour = {},
                    const std::optional<QByteArray>& overlay = {},
                    std::optional<std::int32_t> marginLeft = {},
                    std::optional<std::int32_t> marginBottom = {}, std::optional<std::int32_t> marginTop = {},
                    std::optional<std::int32_t> marginRight = {});

    // data exactly as given. Kanji segments are only right when the bytes are Shift JIS; the text
    // entries above never allow them.
    bool
    encodeBytes(const QByteArray& data, KanjiSegments kanji, std::optional<std::int16_t> version = {},
                std::optional<std::int16_t> level = {}, std::optional<std::int16_t> mask = {},
                std::optional<std::int32_t> darkColour = {}, std::optional<std::int32_t> lightColour = {},
                const std::optional<QByteArray>& overlay = {}, std::optional<std::int32_t> marginLeft = {},
                std::optional<std::int32_t> marginBottom = {}, std::optional<std::int32_t> marginTop = {},
                std::optional<std::int32_t> marginRight = {});

    // The kept symbol as a file of format (0 BMP, 1 JPEG, 2 GIF, 3 TIFF, 4 PNG; absent counts as 0).
    // With a size above 0 the symbol is stretched to size x size and combined with the backdrop and
    // the overlay; otherwise it has one pixel per module. Empty bytes for a format outside 0-4, a
    // size beyond the picture bound, an unreadable backdrop, or when the last encodeText failed.
    QByteArray renderPicture(std::optional<std::int32_t> size = {}, std::optional<std::int16_t> format = {},
                             const std::optional<QByteArray>& backdrop = {},
                             std::optional<std::int32_t> backdropWidth = {},
                             std::optional<std::int32_t> backdropHeight = {},
                             std::optional<std::int32_t> offsetX = {},
                             std::optional<std::int32_t> offsetY = {},
                             std::optional<bool> scatter = {}) const;

    // The kept symbol as a 32-bit BMP file, one pixel per module; empty after a failed encodeText.
    const QByteArray& keptSymbolPicture() const { return symbolPicture; }
    // The kept symbol as a bitmap (QImage::Format_RGB32), one pixel per module; null after a failed
    // encodeText.
    const QImage& keptSymbol() const { return symbolBitmap; }

private:
    // The parameters of the last encodeText; before the first call, these initial values.
    struct Parameters {
        QByteArray text;
        std::int32_t textMode = 0;
        std::int16_t version = 0;
        std::int16_t level = 2;
        std::int16_t mask = -1;
        std::int32_t darkColour = 0;
        std::int32_t lightColour = 0xFFFFFF;
        QByteArray overlay;
        std::int32_t marginLeft = 0;
        std::int32_t marginBottom = 0;
        std::int32_t marginTop = 0;
        std::int32_t marginRight = 0;
    };

    bool encode(const std::optional<QByteArray>& data, std::int32_t textMode, KanjiSegments kanji,
                std::optional<std::int16_t> version, std::optional<std::int16_t> level,
                std::optional<std::int16_t> mask, std::optional<std::int32_t> darkColour,
                std::optional<std::int32_t> lightColour, const std::optional<QByteArray>& overlay,
                std::optional<std::int32_t> marginLeft, std::optional<std::int32_t> marginBottom,
                std::optional<std::int32_t> marginTop, std::optional<std::int32_t> marginRight);
    void keepOverlay(const QByteArray& picture);
    std::optional<SymbolBitmap> encodeWithinBounds(const QByteArray& data, KanjiSegments kanji);
    QImage drawOnBackdrop(const QImage& symbol, const QByteArray& backdrop, std::int32_t width,
                          std::int32_t height, std::int32_t offsetX, std::int32_t offsetY,
                          bool scatter) const;

    QrEncoder encoder;
    QImage symbolBitmap;      // the last symbol, one pixel per module; null after a failed encodeText
    QByteArray symbolPicture; // symbolBitmap as a BMP file
    QImage overlayBitmap;     // null until an overlay picture has been read
    int overlayWidth = 0;
    int overlayHeight = 0;
    Parameters last;
    QByteArray overlayPicture; // the overlay as a BMP file
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

#include <optional>
#include <utility>

// The resolution a picture file claims, read from its bytes as another program reads it.
struct PictureDensity {
    int unit = 0; // PNG: 1 = per metre; JFIF: 1 = per inch, 2 = per centimetre
    int x = 0;
    int y = 0;
    friend bool operator==(const PictureDensity&, const PictureDensity&) = default;

    // Pixels a metre across and down, whichever unit the file states them in; 0 when it states none.
    std::pair<double, double> perMetre(bool jfif) const {
        const double factor = !jfif       ? (unit == 1 ? 1.0 : 0.0)
                              : unit == 1 ? 1 / 0.0254
                              : unit == 2 ? 100.0
                                          : 0.0;
        return {x * factor, y * factor};
    }
};

namespace picture_density_detail {
inline quint32 bigEndian(const QByteArray& bytes, qsizetype at, int count) {
    quint32 value = 0;
    for (int i = 0; i < count; ++i)
        value = value << 8 | static_cast<quint8>(bytes.at(at + i));
    return value;
}
} // namespace picture_density_detail

// The pHYs chunk of a PNG, found by walking its chunks up to the first IDAT (where it must stand).
inline std::optional<PictureDensity> pngDensity(const QByteArray& png) {
    using picture_density_detail::bigEndian;
    if (!png.startsWith("\x89PNG\r\n\x1a\n"))
        return std::nullopt;
    for (qsizetype at = 8; at + 12 <= png.size();) {
        const qsizetype length = bigEndian(png, at, 4);
        const QByteArray type = png.mid(at + 4, 4);
        if (type == "IDAT" || at + 12 + length > png.size())
            return std::nullopt;
        if (type == "pHYs" && length == 9) {
            const qsizetype data = at + 8;
            return PictureDensity{static_cast<quint8>(png.at(data + 8)),
                                  static_cast<int>(bigEndian(png, data, 4)),
                                  static_cast<int>(bigEndian(png, data + 4, 4))};
        }
        at += 12 + length;
    }
    return std::nullopt;
}

// The density of a JPEG's JFIF APP0 segment, which must come right after the start of the picture.
inline std::optional<PictureDensity> jfifDensity(const QByteArray& jpeg) {
    using picture_density_detail::bigEndian;
    if (jpeg.size() < 20 || !jpeg.startsWith("\xff\xd8\xff\xe0") || jpeg.mid(6, 5) != QByteArray("JFIF\0", 5))
        return std::nullopt;
    return PictureDensity{static_cast<quint8>(jpeg.at(13)), static_cast<int>(bigEndian(jpeg, 14, 2)),
                          static_cast<int>(bigEndian(jpeg, 16, 2))};
}

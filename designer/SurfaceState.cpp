// SPDX-License-Identifier: GPL-3.0-or-later
#include "designer/SurfaceState.h"

#include "base/PictureDecoder.h"
#include "designer/DocumentBound.h"

#include <QBuffer>
#include <QImageWriter>
#include <QStringDecoder>
#include <QtEndian>

#include <algorithm>
#include <unordered_set>

namespace {

constexpr char Magic[4] = {'P', 'V', 'S', 'S'};
constexpr std::uint32_t FormatVersion = 1;

// Bytes an object takes at least: five numbers, the visible flag and two length prefixes.
constexpr qsizetype MinimalObjectBytes = 5 * 4 + 1 + 4 + 4;

void appendU32(QByteArray& out, std::uint32_t value) {
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

void appendI32(QByteArray& out, std::int32_t value) {
    appendU32(out, static_cast<std::uint32_t>(value));
}

void appendBlock(QByteArray& out, const QByteArray& block) {
    appendU32(out, static_cast<std::uint32_t>(block.size()));
    out.append(block);
}

} // namespace

QByteArray encodeSurfacePicture(const QImage& picture) {
    QByteArray png;
    if (picture.isNull()) {
        return png;
    }
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(picture)) {
        return QByteArray();
    }
    return png;
}

namespace {

// Reads little-endian numbers and length-prefixed blocks, never past the end of the data.
class Cursor {
public:
    explicit Cursor(const QByteArray& data) : data_(data) {}

    qsizetype remaining() const { return data_.size() - position_; }
    bool atEnd() const { return remaining() == 0; }

    std::optional<std::uint32_t> u32() {
        if (remaining() < 4) {
            return std::nullopt;
        }
        const auto value = qFromLittleEndian<std::uint32_t>(data_.constData() + position_);
        position_ += 4;
        return value;
    }

    std::optional<std::int32_t> i32() {
        auto value = u32();
        return value ? std::optional<std::int32_t>(static_cast<std::int32_t>(*value)) : std::nullopt;
    }

    std::optional<std::uint8_t> u8() {
        if (remaining() < 1) {
            return std::nullopt;
        }
        return static_cast<std::uint8_t>(data_[position_++]);
    }

    std::optional<QByteArray> bytes(qsizetype length) {
        if (length < 0 || length > remaining()) {
            return std::nullopt;
        }
        QByteArray out = data_.mid(position_, length);
        position_ += length;
        return out;
    }

    std::optional<QByteArray> block() {
        auto length = u32();
        if (!length) {
            return std::nullopt;
        }
        return bytes(static_cast<qsizetype>(*length));
    }

private:
    const QByteArray& data_;
    qsizetype position_ = 0;
};

std::optional<QString> decodeUtf8(const QByteArray& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        return std::nullopt;
    }
    return text;
}

// Decodes a PNG picture with the bounded decoder, which reads its declared size first, so a forged
// header cannot make the decoder allocate a huge image; the block's pixel budget bounds it further.
// Pictures are kept in one of two 32-bit forms, with or without alpha.
std::optional<QImage> decodePng(const QByteArray& png, qint64& pixelBudget) {
    if (png.isEmpty()) {
        return QImage();
    }
    QImage picture = decodeBoundedPicture(png, "png", pixelBudget);
    if (picture.isNull()) {
        return std::nullopt;
    }
    pixelBudget -= static_cast<qint64>(picture.width()) * picture.height();
    const QImage::Format form = picture.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    if (picture.format() != form) {
        picture = picture.convertToFormat(form);
        if (picture.isNull()) {
            return std::nullopt;
        }
    }
    return picture;
}

std::optional<SurfaceObject> readObject(Cursor& in, qint64& pixelBudget) {
    SurfaceObject object;
    auto id = in.i32();
    auto left = in.i32();
    auto top = in.i32();
    auto scaleX = in.i32();
    auto scaleY = in.i32();
    auto visible = in.u8();
    if (!id || !left || !top || !scaleX || !scaleY || !visible || *id <= 0 || *visible > 1) {
        return std::nullopt;
    }
    auto tagBytes = in.block();
    if (!tagBytes) {
        return std::nullopt;
    }
    auto tag = decodeUtf8(*tagBytes);
    auto png = in.block();
    if (!tag || !png) {
        return std::nullopt;
    }
    auto picture = decodePng(*png, pixelBudget);
    if (!picture) {
        return std::nullopt;
    }
    object.id = *id;
    object.left = *left;
    object.top = *top;
    object.scaleX = *scaleX;
    object.scaleY = *scaleY;
    object.visible = *visible == 1;
    object.tag = std::move(*tag);
    object.picture = std::move(*picture);
    return object;
}

} // namespace

QByteArray writeSurfaceState(const SurfaceContent& content) {
    QByteArray out;
    out.append(Magic, sizeof Magic);
    appendU32(out, FormatVersion);
    appendU32(out, static_cast<std::uint32_t>(content.objects.size()));
    for (const SurfaceObject& o : content.objects) {
        appendI32(out, o.id);
        appendI32(out, o.left);
        appendI32(out, o.top);
        appendI32(out, o.scaleX);
        appendI32(out, o.scaleY);
        out.append(static_cast<char>(o.visible ? 1 : 0));
        appendBlock(out, o.tag.toUtf8());
        appendBlock(out, encodeSurfacePicture(o.picture));
    }
    for (std::int32_t id : content.stacking) {
        appendI32(out, id);
    }
    return out;
}

std::optional<SurfaceContent> readSurfaceState(const QByteArray& state) {
    Cursor in(state);
    auto magic = in.bytes(sizeof Magic);
    if (!magic || *magic != QByteArray(Magic, sizeof Magic)) {
        return std::nullopt;
    }
    auto version = in.u32();
    auto count = in.u32();
    if (!version || *version != FormatVersion || !count) {
        return std::nullopt;
    }
    // Each object also has its place in the stacking order, four more bytes.
    if (static_cast<qint64>(*count) > in.remaining() / (MinimalObjectBytes + 4)) {
        return std::nullopt;
    }
    SurfaceContent content;
    content.objects.reserve(*count);
    std::unordered_set<std::int32_t> ids;
    qint64 pixelBudget = MaxDocumentPixels;
    for (std::uint32_t i = 0; i < *count; ++i) {
        auto object = readObject(in, pixelBudget);
        if (!object || !ids.insert(object->id).second) {
            return std::nullopt;
        }
        content.objects.push_back(std::move(*object));
    }
    if (in.remaining() != static_cast<qsizetype>(*count) * 4) {
        return std::nullopt;
    }
    std::unordered_set<std::int32_t> stacked;
    content.stacking.reserve(*count);
    for (std::uint32_t i = 0; i < *count; ++i) {
        auto id = in.i32();
        if (!id || !ids.contains(*id) || !stacked.insert(*id).second) {
            return std::nullopt;
        }
        content.stacking.push_back(*id);
    }
    return content;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "designer/DocumentBound.h"

#include "designer/SurfaceState.h"

#include <QImage>

#include <algorithm>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

namespace {

// Bytes of the saved block besides the objects: magic, version and count.
constexpr qint64 StateHeaderBytes = 3 * 4;
// Bytes of one object besides its tag and picture: five numbers, the visible flag, two length
// prefixes, and its place in the stacking order.
constexpr qint64 ObjectFrameBytes = 5 * 4 + 1 + 4 + 4 + 4;

// The encoded sizes of pictures measured so far, by QImage::cacheKey, which every copy of a picture
// shares and any change of its pixels renews. Checking a label after each change would otherwise
// encode every photograph on it again.
class EncodedSizes {
public:
    std::optional<qint64> find(qint64 key) {
        const std::lock_guard lock(mutex_);
        const auto found = sizes_.find(key);
        if (found == sizes_.end())
            return std::nullopt;
        return found->second;
    }

    void remember(qint64 key, qint64 size) {
        const std::lock_guard lock(mutex_);
        // Keys of pictures long gone would only pile up.
        if (sizes_.size() >= MaxEntries)
            sizes_.clear();
        sizes_[key] = size;
    }

private:
    static constexpr std::size_t MaxEntries = 1024;
    std::mutex mutex_;
    std::unordered_map<qint64, qint64> sizes_;
};

EncodedSizes& encodedSizes() {
    static EncodedSizes sizes;
    return sizes;
}

// A size the PNG of picture never passes, found without encoding it: every row stored uncompressed
// (a filter byte and at most four bytes a pixel, eight for 16-bit channels), plus what deflate adds to
// stored data (well under 0.1 %), the chunk framing of the compressed stream (12 bytes for every
// 8 KiB) and the header chunks, palette and texts.
qint64 encodedSizeLimit(const QImage& picture) {
    const qint64 bytesPerPixel = picture.depth() > 32 ? 8 : 4;
    const qint64 raw = qint64(picture.height()) * (1 + qint64(picture.width()) * bytesPerPixel);
    qint64 texts = 0;
    for (const QString& key : picture.textKeys())
        texts += 64 + 4 * (key.size() + picture.text(key).size());
    return raw + raw / 256 + (qint64(64) << 10) + texts;
}

qint64 encodedSize(const QImage& picture) {
    if (const std::optional<qint64> known = encodedSizes().find(picture.cacheKey()))
        return *known;
    const qint64 size = encodeSurfacePicture(picture).size();
    encodedSizes().remember(picture.cacheKey(), size);
    return size;
}

} // namespace

bool surfaceContentFitsDocument(const SurfaceContent& content) {
    struct Unmeasured {
        const QImage* picture;
        qint64 limit;
    };
    std::vector<Unmeasured> unmeasured;
    qint64 bytes = StateHeaderBytes;
    std::int64_t pixels = 0;
    for (const SurfaceObject& object : content.objects) {
        bytes += ObjectFrameBytes + object.tag.toUtf8().size();
        const QImage& picture = object.picture;
        if (picture.isNull())
            continue;
        if (!pictureSizeAllowed(picture.width(), picture.height()))
            return false;
        pixels += std::int64_t(picture.width()) * picture.height();
        if (pixels > MaxDocumentPixels)
            return false;
        if (const std::optional<qint64> known = encodedSizes().find(picture.cacheKey())) {
            bytes += *known;
        } else {
            const qint64 limit = encodedSizeLimit(picture);
            bytes += limit;
            unmeasured.push_back({&picture, limit});
        }
    }
    if (bytes <= MaxSurfaceStateBytes)
        return true;
    // Measured largest first: one photograph is usually what decides.
    std::sort(unmeasured.begin(), unmeasured.end(),
              [](const Unmeasured& a, const Unmeasured& b) { return a.limit > b.limit; });
    for (const Unmeasured& entry : unmeasured) {
        bytes -= entry.limit - encodedSize(*entry.picture);
        if (bytes <= MaxSurfaceStateBytes)
            return true;
    }
    return false;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "elements/CodeTextLine.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_map>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// A glyph's 1-bit mask as the font engine renders it for hard-edged text, placed relative to the pen
// position on the baseline.
struct CodeGlyphMask {
    std::int32_t left = 0;  // from the pen position to the mask's first column
    std::int32_t top = 0;   // from the baseline down to the mask's first row (negative: above it)
    std::int32_t width = 0; // of the mask; 0 for a glyph without ink
    std::int32_t height = 0;
    std::int32_t boxLeft = 0; // the glyph's box as the metrics measure it, from the pen position
    std::int32_t boxWidth = 0;
    qreal advance = 0;  // the glyph's own advance, as shaping starts from it
    bool usable = true; // false: the painter drew no pure 1-bit glyph, or its box is not whole pixels
    // The mask as pixel masks, row by row: black where the glyph is black (ANDed into an RGB32 pixel,
    // whose alpha is always opaque, it gives black), all ones elsewhere (the pixel stays as it is).
    // Whole rows of it are combined at once, which compilers vectorise; each row is padded with ones
    // to a whole number of four pixels, so that a row clear of the picture's edges takes no tail loop.
    std::vector<QRgb> pixels;
    std::int32_t stride = 0; // pixels a row of the mask
};

// The code text's font at one pixel size, with the masks of the glyphs drawn in it so far. Glyphs, not
// contents, are kept: a batch row's new content is shaped anew and only its glyphs' masks are found
// here.
class CodeTextFace {
public:
    explicit CodeTextFace(std::int32_t pixels)
        : pixels_(pixels), font_(codeTextFont(pixels)), raw_(QRawFont::fromFont(font_)) {
        static const QImage device = [] {
            QImage image(1, 1, QImage::Format_RGB32);
            image.fill(Qt::white);
            return image;
        }();
        const QFontMetrics metrics(font_, &device);
        height_ = metrics.height();
        ascent_ = metrics.ascent();
    }

    const QFont& font() const { return font_; }
    const QRawFont& raw() const { return raw_; }
    std::int32_t height() const { return height_; }
    std::int32_t ascent() const { return ascent_; }

    const CodeGlyphMask& glyph(quint32 index) {
        const auto found = glyphs_.find(index);
        if (found != glyphs_.end())
            return found->second;
        return glyphs_.emplace(index, renderGlyph(index)).first->second;
    }

private:
    // The glyph as a painter draws it alone, its pen position on whole pixels: the pixels it turns
    // black are its mask. A painter draws each glyph of a line the same way at the pixel its position
    // falls in; drawn here once, the glyph is only copied from then on.
    CodeGlyphMask renderGlyph(quint32 index) const {
        CodeGlyphMask mask;
        const std::int32_t margin = std::max(pixels_, 8);
        const QPoint origin(2 * margin, 3 * margin);
        QImage scratch(5 * margin, 5 * margin, QImage::Format_RGB32);
        scratch.fill(Qt::white);
        {
            QGlyphRun run;
            run.setRawFont(raw_);
            run.setGlyphIndexes({index});
            run.setPositions({QPointF(origin)});
            QPainter painter(&scratch);
            painter.setPen(Qt::black);
            painter.setRenderHint(QPainter::TextAntialiasing, false);
            painter.drawGlyphRun(QPointF(), run);
        }
        QPointF advance;
        if (raw_.advancesForGlyphIndexes(&index, &advance, 1))
            mask.advance = advance.x();
        else
            mask.usable = false;
        // The box the metrics measure the glyph by, once the engine holds it rendered.
        const QRectF box = raw_.boundingRect(index);
        mask.boxLeft = static_cast<std::int32_t>(box.x());
        mask.boxWidth = static_cast<std::int32_t>(box.width());
        mask.usable = mask.boxLeft == box.x() && mask.boxWidth == box.width();

        QRect ink;
        for (std::int32_t y = 0; y < scratch.height(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(scratch.constScanLine(y));
            for (std::int32_t x = 0; x < scratch.width(); ++x) {
                const QRgb colour = line[x] & 0xFFFFFF;
                if (colour == 0xFFFFFF)
                    continue;
                if (colour != 0)
                    mask.usable = false; // not hard-edged after all
                ink |= QRect(x, y, 1, 1);
            }
        }
        // Ink on the scratch picture's edge may have been cut off.
        if (!ink.isEmpty() && (ink.left() == 0 || ink.top() == 0 || ink.right() == scratch.width() - 1 ||
                               ink.bottom() == scratch.height() - 1))
            mask.usable = false;
        if (ink.isEmpty() || !mask.usable)
            return mask;
        mask.left = ink.left() - origin.x();
        mask.top = ink.top() - origin.y();
        mask.width = ink.width();
        mask.height = ink.height();
        mask.stride = (mask.width + 3) & ~3;
        mask.pixels.assign(static_cast<std::size_t>(mask.stride) * static_cast<std::size_t>(mask.height),
                           0xFFFFFFFF);
        for (std::int32_t y = 0; y < mask.height; ++y) {
            const auto* line =
                reinterpret_cast<const QRgb*>(scratch.constScanLine(ink.top() + y)) + ink.left();
            QRgb* maskRow = mask.pixels.data() + static_cast<std::size_t>(y) * mask.stride;
            for (std::int32_t x = 0; x < mask.width; ++x) {
                if ((line[x] & 0xFFFFFF) == 0)
                    maskRow[x] = 0xFF000000;
            }
        }
        return mask;
    }

    std::int32_t pixels_;
    QFont font_;
    QRawFont raw_;
    std::int32_t height_ = 0;
    std::int32_t ascent_ = 0;
    std::unordered_map<quint32, CodeGlyphMask> glyphs_;
};

namespace {

// Each thread keeps its own faces: fonts and their engines are no objects to share between threads,
// and batch workers draw codes side by side. The sizes a run draws at are few; a thread that has seen
// very many starts afresh rather than growing without bound.
class TextFaces {
public:
    std::shared_ptr<CodeTextFace> at(std::int32_t pixels) {
        auto found = faces_.find(pixels);
        if (found == faces_.end()) {
            if (faces_.size() >= MaxSizes)
                faces_.clear();
            found = faces_.emplace(pixels, std::make_shared<CodeTextFace>(pixels)).first;
        }
        return found->second;
    }

private:
    static constexpr std::size_t MaxSizes = 64;
    std::unordered_map<std::int32_t, std::shared_ptr<CodeTextFace>> faces_;
};

thread_local std::unique_ptr<TextFaces> threadFaces;

// The main thread's fonts go before the application takes the font database down with it; a worker's
// go when the worker ends.
void releaseMainThreadFaces() {
    threadFaces.reset();
}

TextFaces& facesOfThisThread() {
    if (!threadFaces) {
        threadFaces = std::make_unique<TextFaces>();
        if (QCoreApplication* app = QCoreApplication::instance();
            app != nullptr && app->thread() == QThread::currentThread())
            qAddPostRoutine(releaseMainThreadFaces);
    }
    return *threadFaces;
}

// The extent as QFontMetrics gives it, for text drawn through a painter.
CodeTextExtent measuredByMetrics(const QString& text, const CodeTextFace& face) {
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        image.fill(Qt::white);
        return image;
    }();
    const QFontMetrics metrics(face.font(), &device);
    const QRect ink = metrics.boundingRect(text);
    const std::int32_t left = std::min(0, ink.left());
    const std::int32_t right = std::max(metrics.horizontalAdvance(text), ink.right() + 1);
    return {left, right - left, face.height(), face.ascent()};
}

} // namespace

QFont codeTextFont(std::int32_t pixels) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(std::max(pixels, 1));
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

CodeTextLine::CodeTextLine(const QString& text, std::int32_t pixels) : pixels_(pixels), text_(text) {
    face_ = facesOfThisThread().at(pixels);
    CodeTextFace& face = *face_;
    extent_ = {0, 0, face.height(), face.ascent()};
    if (text.isEmpty())
        return;

    QTextLayout layout(text, face.font());
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    layout.setTextOption(option);
    // Kept after the layout, so that the glyphs read below are the ones shaped for it.
    layout.setCacheEnabled(true);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    const qreal lineAdvance = line.horizontalAdvance();

    // The ink as the metrics measure it: each printing glyph's box at its shaped position, the right
    // edge taken from the pixel the box starts in, from the origin on; sizes rounded as the metrics
    // round them, halves up.
    const auto rounded = [](qreal value) { return static_cast<std::int32_t>(std::floor(value + 0.5)); };
    const QList<QGlyphRun> runs = line.glyphRuns();
    // A soft hyphen shows only where a line breaks, which the shaped glyphs do not tell.
    fallback_ = runs.size() != 1 || runs.front().rawFont() != face.raw() || text.contains(QChar(0x00AD));
    qreal inkLeft = 0;
    qreal inkRight = 0;
    if (!fallback_) {
        const QList<quint32> indexes = runs.front().glyphIndexes();
        const QList<QPointF> positions = runs.front().positions();
        for (qsizetype i = 0; i < indexes.size() && !fallback_; ++i) {
            const CodeGlyphMask& mask = face.glyph(indexes[i]);
            fallback_ = !mask.usable || positions[i].y() != line.ascent();
            const qreal next = i + 1 < positions.size() ? positions[i + 1].x() : lineAdvance;
            shaped_.push_back({indexes[i], next - positions[i].x() - mask.advance});
            if (fallback_ || next == positions[i].x())
                continue; // no advance: shaping found nothing to print (a soft hyphen inside a line)
            const qreal x = positions[i].x() + mask.boxLeft;
            inkLeft = std::min(inkLeft, x);
            inkRight = std::max(inkRight, std::ceil(x) + mask.boxWidth);
            // Kerning moves glyphs by fractions of a pixel; hard-edged glyphs land on the pixel the
            // position falls in.
            glyphs_.push_back({static_cast<std::int32_t>(std::floor(positions[i].x())), &mask});
        }
    }
    if (fallback_) {
        glyphs_.clear();
        shaped_.clear();
        extent_ = measuredByMetrics(text, face);
        return;
    }
    const std::int32_t left = rounded(inkLeft);
    const std::int32_t right = std::max(rounded(lineAdvance), left + rounded(inkRight - inkLeft));
    extent_.left = std::min(0, left);
    extent_.width = right - extent_.left;
}

std::optional<std::int32_t> CodeTextLine::widthBoundAt(std::int32_t pixels) const {
    if (fallback_ || shaped_.empty() || pixels_ <= 0)
        return std::nullopt;
    const std::shared_ptr<CodeTextFace> face = facesOfThisThread().at(pixels);
    const qreal scale = static_cast<qreal>(pixels) / pixels_;
    // Each kerning value may round by 1/128 pixel either way at either size; twice that covers both.
    constexpr qreal Slack = 2.0 / 64;
    // The least and the most each pen position can be there, and the ink's extremes from them.
    qreal least = 0;
    qreal most = 0;
    qreal inkLeft = 0;
    qreal inkRight = 0;
    for (const ShapedGlyph& glyph : shaped_) {
        const CodeGlyphMask& mask = face->glyph(glyph.index);
        if (!mask.usable)
            return std::nullopt;
        inkLeft = std::min(inkLeft, least + mask.boxLeft);
        inkRight = std::max(inkRight, std::ceil(most + mask.boxLeft) + mask.boxWidth);
        const qreal step = mask.advance + glyph.kerning * scale;
        least += step - Slack;
        most += step + Slack;
    }
    // The extent rounds the advance, the ink's left edge and its width by half a pixel each at most.
    const qreal right = std::max(most + 0.5, inkRight + 1);
    const qreal left = std::min<qreal>(0, inkLeft - 0.5);
    return static_cast<std::int32_t>(std::ceil(right - left)) + 1;
}

namespace {

// Black glyph pixels ANDed into a picture row, four at a time where the processor has vectors: the
// masks' rows are padded to groups of four for this, and a line of code text is mostly this loop.
void andRow(QRgb* __restrict out, const QRgb* __restrict in, std::int32_t count) {
    std::int32_t i = 0;
#if defined(__SSE2__)
    for (; i + 4 <= count; i += 4) {
        const __m128i glyph = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_and_si128(here, glyph));
    }
#endif
    for (; i < count; ++i)
        out[i] &= in[i];
}

} // namespace

void CodeTextLine::draw(QImage& picture, QPoint origin) const {
    if (text_.isEmpty())
        return;
    if (fallback_) {
        QPainter painter(&picture);
        painter.setFont(codeTextFont(pixels_));
        painter.setPen(Qt::black);
        painter.setRenderHint(QPainter::TextAntialiasing, false);
        painter.drawText(origin, text_);
        return;
    }
    const std::int32_t width = picture.width();
    const std::int32_t height = picture.height();
    uchar* bits = picture.bits();
    const qsizetype stride = picture.bytesPerLine();
    // Row by row across the line, glyph after glyph, so that each picture row is taken from memory
    // once and left to right, rather than each glyph's rows in turn all down the picture.
    std::int32_t firstRow = height;
    std::int32_t endRow = 0;
    for (const PlacedGlyph& placed : glyphs_) {
        firstRow = std::min(firstRow, origin.y() + placed.mask->top);
        endRow = std::max(endRow, origin.y() + placed.mask->top + placed.mask->height);
    }
    firstRow = std::max(firstRow, 0);
    endRow = std::min(endRow, height);
    for (std::int32_t y = firstRow; y < endRow; ++y) {
        auto* line = reinterpret_cast<QRgb*>(bits + static_cast<qsizetype>(y) * stride);
        for (const PlacedGlyph& placed : glyphs_) {
            const CodeGlyphMask& mask = *placed.mask;
            const std::int32_t row = y - origin.y() - mask.top;
            if (row < 0 || row >= mask.height)
                continue;
            const std::int32_t left = origin.x() + placed.x + mask.left;
            const std::int32_t firstColumn = std::max(0, -left);
            // Clear of the right edge, the padded row is combined whole.
            const std::int32_t endColumn =
                left + mask.stride <= width ? mask.stride : std::min(mask.width, width - left);
            andRow(line + left + firstColumn,
                   mask.pixels.data() + static_cast<std::size_t>(row) * mask.stride + firstColumn,
                   endColumn - firstColumn);
        }
    }
}

const std::vector<CodeTextLine>& CodeTextRuns::at(std::int32_t pixels) {
    for (const std::vector<CodeTextLine>& lines : lines_) {
        if (lines.front().pixels() == pixels)
            return lines;
    }
    std::vector<CodeTextLine>& lines = lines_.emplace_back();
    if (texts_.empty())
        lines.emplace_back(QString(), pixels);
    for (const QString& text : texts_)
        lines.emplace_back(text, pixels);
    return lines;
}

bool CodeTextRuns::widthAtMost(std::int32_t pixels, std::size_t run, double limit) {
    for (const std::vector<CodeTextLine>& lines : lines_) {
        if (lines.front().pixels() == pixels)
            return lines[run].extent().width <= limit;
    }
    for (const std::vector<CodeTextLine>& lines : lines_) {
        const std::optional<std::int32_t> bound = lines[run].widthBoundAt(pixels);
        if (bound && *bound <= limit)
            return true;
    }
    return at(pixels)[run].extent().width <= limit;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QImage>
#include <QPoint>
#include <QString>

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

// The font of human-readable text, pixels high, with hard edges: a thermal printer burns each dot
// fully or not at all.
QFont codeTextFont(std::int32_t pixels);

// The extent of a line of human-readable text at a size: from its left-most ink or origin to its
// right-most ink or advance, whichever lies further out, and the line's height.
struct CodeTextExtent {
    std::int32_t left = 0; // relative to the drawing origin, 0 or negative
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t ascent = 0;
};

class CodeTextFace;
struct CodeGlyphMask;

// A line of a code's human-readable text shaped once at a pixel size, hard-edged: what the text fit
// measures and what the picture then shows. Shaping is what costs; a line measured for the fit is
// drawn from the same glyphs, placed and rendered as a QPainter draws the text (the same glyph
// positions, kerning included, and the same 1-bit glyph masks), without a painter. The masks are the
// thread's own: a line is made and drawn on one thread.
class CodeTextLine {
public:
    CodeTextLine() = default;
    CodeTextLine(const QString& text, std::int32_t pixels);

    std::int32_t pixels() const { return pixels_; }
    const CodeTextExtent& extent() const { return extent_; }
    // Whether the line is drawn from its own glyph masks; false where the text needs a font other than
    // the code text's (or its engine gives no 1-bit masks) and a painter draws it instead.
    bool drawnFromMasks() const { return !fallback_; }

    // A width in whole pixels that the same text's extent is sure not to pass when shaped at another
    // size, found without shaping it there: its glyphs are this line's, their own advances and boxes
    // those of that size, and each kerning adjustment this line's scaled to it (the font's kerning is
    // in its own units, rounded to 1/64 pixel at either size). nullopt where this line cannot tell.
    std::optional<std::int32_t> widthBoundAt(std::int32_t pixels) const;

    // The text in black, its drawing origin at origin (the left end of its baseline); what falls
    // outside the picture is cut off. The picture is RGB32.
    void draw(QImage& picture, QPoint origin) const;

private:
    // A glyph of the line: its pen position along the baseline and its mask in the per-thread cache.
    struct PlacedGlyph {
        std::int32_t x = 0;
        const CodeGlyphMask* mask = nullptr;
    };

    std::int32_t pixels_ = 0;
    // The face whose glyph masks the glyphs point into, kept while the line lives.
    std::shared_ptr<CodeTextFace> face_;
    QString text_;
    CodeTextExtent extent_;
    // Empty with fallback_ set: the text needs glyphs of another font than the code text's, and is
    // drawn through a painter instead.
    std::vector<PlacedGlyph> glyphs_;
    // The glyphs as shaped, with what kerning added to each one's own advance, in pixels.
    struct ShapedGlyph {
        quint32 index = 0;
        qreal kerning = 0;
    };
    std::vector<ShapedGlyph> shaped_;
    bool fallback_ = false;
};

// The human-readable runs of one code, shaped at the sizes its text fit tries, each size once: a fit
// that measures a size again, and the drawing of the size it settles on, take the lines shaped for it.
// Made for one drawing of one code, never kept across contents.
class CodeTextRuns {
public:
    explicit CodeTextRuns(const std::vector<QString>& texts) : texts_(texts) {}

    // Every run's line at the size, in the runs' order; an empty text's line when there are no runs.
    const std::vector<CodeTextLine>& at(std::int32_t pixels);
    // Whether the run's extent at the size is at most limit pixels wide: from a size shaped already
    // where that tells for sure, otherwise from the run shaped at this size.
    bool widthAtMost(std::int32_t pixels, std::size_t run, double limit);

private:
    std::vector<QString> texts_;
    std::deque<std::vector<CodeTextLine>> lines_; // in the order of the sizes shaped; never moved
};

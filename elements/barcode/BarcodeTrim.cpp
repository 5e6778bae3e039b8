// SPDX-License-Identifier: GPL-3.0-or-later
#include "elements/barcode/BarcodeTrim.h"

#include "base/PictureBound.h"
#include "designer/LabelGeometry.h"

#include <vector>

namespace {

constexpr QRgb White = 0xFFFFFF;
// Ratios this close count as equal, so a drawing that exactly matches the box is not tipped into the
// other branch by rounding.
constexpr double RatioTolerance = 1e-7;

QImage whiteImage(int width, int height, QImage::Format format) {
    QImage image(width, height, format);
    image.fill(Qt::white);
    return image;
}

// The three steps of the trim, each read through the bitmap the previous one would have made. Only the
// final drawing is allocated, so a capture as large as the picture bound allows costs no more than one
// copy of itself.
class TrimSteps {
public:
    explicit TrimSteps(const QImage& capture) : a_(capture), w_(capture.width()), h_(capture.height()) {}

    // Step 1: the first drawn pixel, scanning column by column from (1, 1), lands at (1, 1) of a
    // capture-sized bitmap B; the last two columns and rows of the capture are left behind.
    bool findTopLeft() {
        for (int x = 1; x < w_; ++x) {
            for (int y = 1; y < h_; ++y) {
                if (drawnInA(x, y)) {
                    x0_ = x;
                    y0_ = y;
                    return true;
                }
            }
        }
        return false;
    }

    // Step 2: the right-most drawn pixel of B's row 2 is the last column of C, itself white.
    bool findRight() {
        if (h_ <= 2) {
            return false;
        }
        for (int x = w_ - 1; x >= 0; --x) {
            if (drawnInB(x, 2)) {
                x1_ = x;
                return true;
            }
        }
        return false;
    }

    // Step 3: the lowest drawn pixel's row of C is kept and one white row follows it.
    bool findBottom() {
        for (int y = h_ - 1; y >= 0; --y) {
            for (int x = x1_; x >= 0; --x) {
                if (drawnInC(x, y)) {
                    y2_ = y;
                    return true;
                }
            }
        }
        return false;
    }

    QImage drawing() const {
        QImage d = whiteImage(x1_ + 1, y2_ + 2, QImage::Format_RGB32);
        for (int y = 0; y <= y2_; ++y) {
            auto* out = reinterpret_cast<QRgb*>(d.scanLine(y));
            for (int x = 0; x < x1_; ++x) {
                if (insideCopyToB(x, y)) {
                    out[x] = pixelOfA(x0_ + x - 1, y0_ + y - 1);
                }
            }
        }
        return d;
    }

private:
    QRgb pixelOfA(int x, int y) const { return reinterpret_cast<const QRgb*>(a_.constScanLine(y))[x]; }
    bool drawnInA(int x, int y) const { return (pixelOfA(x, y) & 0xFFFFFF) != White; }
    // B holds A's rectangle at (x0, y0), W - x0 - 2 wide and H - y0 - 2 high, at (1, 1); white elsewhere.
    bool insideCopyToB(int x, int y) const {
        return x >= 1 && y >= 1 && x <= w_ - x0_ - 2 && y <= h_ - y0_ - 2;
    }
    bool drawnInB(int x, int y) const { return insideCopyToB(x, y) && drawnInA(x0_ + x - 1, y0_ + y - 1); }
    // C holds B's columns 0 .. x1 - 1; its column x1 is white.
    bool drawnInC(int x, int y) const { return x < x1_ && drawnInB(x, y); }

    const QImage& a_;
    const int w_;
    const int h_;
    int x0_ = 0;
    int y0_ = 0;
    int x1_ = 0;
    int y2_ = 0;
};

} // namespace

QImage trimBarcodeCapture(const QImage& capture) {
    if (capture.isNull()) {
        return {};
    }
    const QImage a = capture.convertToFormat(QImage::Format_RGB32);
    TrimSteps steps(a);
    if (!steps.findTopLeft() || !steps.findRight() || !steps.findBottom()) {
        return {};
    }
    return steps.drawing();
}

EnlargedLayout enlargedLayout(QSize trimmed, QSize box) {
    if (trimmed.isEmpty() || box.isEmpty()) {
        return {};
    }
    const double r = static_cast<double>(trimmed.width()) / trimmed.height();
    const double bw = box.width();
    const double bh = box.height();
    if (r >= bw / bh - RatioTolerance) {
        return {QSize(box.width(), truncateToInt(bw / r)), QSize(box.width(), truncateToInt(bw / r + 2))};
    }
    return {QSize(truncateToInt(r * bh + 1), box.height()), QSize(truncateToInt(r * bh + 2), box.height())};
}

QImage enlargeTrimmedBarcode(const QImage& trimmed, QSize box, TrimmedBars bars, EnlargedBars* placed) {
    const EnlargedLayout layout = enlargedLayout(trimmed.size(), box);
    if (!pictureSizeAllowed(layout.picture.width(), layout.picture.height()) || layout.drawing.isEmpty() ||
        bars.modules < 1 || bars.modulePixels < 1) {
        return {};
    }
    const std::int64_t barsWidth = static_cast<std::int64_t>(bars.modules) * bars.modulePixels;
    if (barsWidth + 2 > trimmed.width()) {
        return {};
    }
    const QImage source = trimmed.convertToFormat(QImage::Format_RGB32);
    const int sw = layout.drawing.width();
    const int sh = layout.drawing.height();
    // The one white column on either side of the bars stays, as in the trimmed drawing.
    const std::int64_t stretchedModule = (sw - 2) / bars.modules;
    if (stretchedModule < 1) {
        return {};
    }
    const std::int64_t stretchedBars = stretchedModule * bars.modules;
    const std::int64_t offset = (sw - 2 - stretchedBars) / 2 + 1;

    // For each column of the drawing, the trimmed drawing's column it shows, or -1 for white.
    std::vector<int> columnSource(static_cast<std::size_t>(sw), -1);
    for (std::int64_t t = 0; t < stretchedBars; ++t) {
        const std::int64_t module = t / stretchedModule;
        const std::int64_t within = (t % stretchedModule) * bars.modulePixels / stretchedModule;
        columnSource[static_cast<std::size_t>(offset + t)] =
            static_cast<int>(1 + module * bars.modulePixels + within);
    }

    QImage picture = whiteImage(layout.picture.width(), layout.picture.height(), QImage::Format_RGB32);
    const int dh = source.height();
    for (int v = 0; v < sh && v < picture.height(); ++v) {
        // Each row shows the trimmed row under its centre.
        const int sourceRow = static_cast<int>((2 * static_cast<std::int64_t>(v) + 1) * dh / (2 * sh));
        const auto* in = reinterpret_cast<const QRgb*>(source.constScanLine(sourceRow));
        auto* out = reinterpret_cast<QRgb*>(picture.scanLine(v));
        for (int t = 0; t < sw && t < picture.width(); ++t) {
            const int column = columnSource[static_cast<std::size_t>(t)];
            if (column >= 0) {
                out[t] = in[column];
            }
        }
    }
    if (placed != nullptr) {
        *placed = {static_cast<std::int32_t>(offset), static_cast<std::int32_t>(stretchedModule), sh};
    }
    return picture;
}

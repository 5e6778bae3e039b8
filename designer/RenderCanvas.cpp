// SPDX-License-Identifier: GPL-3.0-or-later
#include "designer/RenderCanvas.h"

#include "base/ColourValue.h"
#include "base/PictureBound.h"
#include "base/PictureDecoder.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <limits>

namespace {

constexpr double MetresPerInch = 0.0254;

// The canvas keeps its own resolution, whatever screen there is, so point sizes always come out the
// same number of pixels.
void setCanvasResolution(QImage& image) {
    const int dotsPerMetre = qRound(RenderCanvas::DotsPerInch / MetresPerInch);
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
}

QImage blankCanvas(int width, int height) {
    QImage image(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32);
    image.fill(Qt::white);
    setCanvasResolution(image);
    return image;
}

// Labels go to thermal printers, which burn each dot fully or not at all: grey edge pixels of
// antialiased glyphs would be thresholded into ragged strokes. Hard-edged glyphs print crisply.
QFont qtFont(const CanvasFont& font) {
    QFont f(font.name);
    f.setPointSize(std::max(font.pointSize, 1));
    f.setBold(font.bold);
    f.setItalic(font.italic);
    f.setUnderline(font.underline);
    f.setStyleStrategy(QFont::NoAntialias);
    return f;
}

// Font metrics are taken on an image of the canvas's resolution, so they hold even while the canvas
// itself is empty.
const QImage& metricDevice() {
    static const QImage device = blankCanvas(1, 1);
    return device;
}

} // namespace

RenderCanvas::RenderCanvas() = default;

void RenderCanvas::clear() {
    if (!image_.isNull()) {
        image_.fill(Qt::white);
    }
}

void RenderCanvas::setSize(std::int32_t width, std::int32_t height) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    if ((width > 0 && height > 0) && !pictureSizeAllowed(width, height)) {
        return; // refused: the canvas keeps its size
    }
    if (width == this->width() && height == this->height()) {
        return;
    }
    if (width == 0 || height == 0) {
        image_ = QImage();
        return;
    }
    QImage resized = blankCanvas(width, height);
    if (!image_.isNull()) {
        QPainter painter(&resized);
        painter.drawImage(0, 0, image_);
    }
    image_ = resized;
}

std::int32_t RenderCanvas::width() const {
    return image_.width();
}

std::int32_t RenderCanvas::height() const {
    return image_.height();
}

void RenderCanvas::setFont(const CanvasFont& font) {
    font_ = font;
}

CanvasFont RenderCanvas::font() const {
    return font_;
}

void RenderCanvas::setFontName(const QString& name) {
    font_.name = name;
}

void RenderCanvas::setFontSize(std::int32_t points) {
    font_.pointSize = points;
}

void RenderCanvas::setBold(bool on) {
    font_.bold = on;
}

void RenderCanvas::setItalic(bool on) {
    font_.italic = on;
}

void RenderCanvas::setUnderline(bool on) {
    font_.underline = on;
}

void RenderCanvas::setTextColour(std::uint32_t colour) {
    textColour_ = colourFromValue(colour);
}

const RenderCanvas::QtFont& RenderCanvas::qtFontOfCanvas() const {
    if (!qtFont_ || !(qtFont_->of == font_)) {
        const QFont font = qtFont(font_);
        qtFont_.emplace(QtFont{font_, font, QFontMetrics(font, &metricDevice())});
    }
    return *qtFont_;
}

std::int32_t RenderCanvas::textWidth(const QString& text) const {
    return qtFontOfCanvas().metrics.horizontalAdvance(text);
}

std::int32_t RenderCanvas::textHeight(const QString& /*text*/) const {
    return qtFontOfCanvas().metrics.height();
}

void RenderCanvas::drawText(std::int32_t x, std::int32_t y, const QString& text) {
    if (image_.isNull()) {
        return;
    }
    const QtFont& font = qtFontOfCanvas();
    QPainter painter(&image_);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    painter.setFont(font.font);
    painter.setPen(textColour_);
    // The line turns about its top-left corner, counter-clockwise for a positive angle. The canvas has
    // the resolution the metrics were taken on.
    painter.translate(x, y);
    painter.rotate(-font_.angle / 10.0);
    painter.drawText(QPointF(0, font.metrics.ascent()), text);
}

void RenderCanvas::drawPicture(const QImage& picture, std::int32_t x, std::int32_t y) {
    if (image_.isNull() || picture.isNull()) {
        return;
    }
    QPainter painter(&image_);
    painter.drawImage(x, y, picture);
}

void RenderCanvas::drawPicture(const QImage& picture, std::int32_t x, std::int32_t y, std::int32_t width,
                               std::int32_t height) {
    if (image_.isNull() || picture.isNull() || width <= 0 || height <= 0) {
        return;
    }
    QPainter painter(&image_);
    // Stretching repeats or drops whole pixels, so bars and modules keep hard edges.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(QRect(x, y, width, height), picture);
}

std::int32_t RenderCanvas::loadPicture(const QByteArray& bytes) {
    return keepPicture(decodeBoundedPicture(bytes));
}

std::int32_t RenderCanvas::loadPictureFile(const QString& path) {
    return keepPicture(readBoundedPictureFile(path));
}

void RenderCanvas::unloadPicture(std::int32_t handle) {
    pictures_.erase(handle);
}

std::int32_t RenderCanvas::pictureWidth(std::int32_t handle) const {
    const QImage* picture = loadedPicture(handle);
    return picture ? picture->width() : 0;
}

std::int32_t RenderCanvas::pictureHeight(std::int32_t handle) const {
    const QImage* picture = loadedPicture(handle);
    return picture ? picture->height() : 0;
}

void RenderCanvas::drawPicture(std::int32_t handle, std::int32_t x, std::int32_t y) {
    if (const QImage* picture = loadedPicture(handle)) {
        drawPicture(*picture, x, y);
    }
}

void RenderCanvas::drawPicture(std::int32_t handle, std::int32_t x, std::int32_t y, std::int32_t width,
                               std::int32_t height) {
    if (const QImage* picture = loadedPicture(handle)) {
        drawPicture(*picture, x, y, width, height);
    }
}

// Handles count up, so one that was just unloaded does not name the next picture; after the largest
// they start again from 1, passing those still in use.
std::int32_t RenderCanvas::keepPicture(QImage picture) {
    if (picture.isNull()) {
        return 0;
    }
    do {
        lastHandle_ = lastHandle_ == std::numeric_limits<std::int32_t>::max() ? 1 : lastHandle_ + 1;
    } while (pictures_.contains(lastHandle_));
    pictures_.emplace(lastHandle_, std::move(picture));
    return lastHandle_;
}

const QImage* RenderCanvas::loadedPicture(std::int32_t handle) const {
    const auto found = pictures_.find(handle);
    return found == pictures_.end() ? nullptr : &found->second;
}

QImage RenderCanvas::snapshot() const {
    return image_;
}

double measureFontCalibration(RenderCanvas& canvas) {
    const CanvasFont remembered = canvas.font();
    canvas.setFontSize(72);
    const std::int32_t h72 = canvas.textHeight(QStringLiteral("1"));
    canvas.setFont(remembered);
    return h72 > 0 ? 254.0 / h72 : 0.0;
}

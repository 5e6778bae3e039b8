// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QString>

#include <cstdint>
#include <map>
#include <optional>

// The text font record the element kinds pass to the canvas.
struct CanvasFont {
    QString name;
    std::int32_t pointSize = 12;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    std::int32_t angle = 0; // tenths of a degree

    bool operator==(const CanvasFont&) const = default;
};

// An off-screen white canvas with a fixed resolution of its own, on which element pictures are drawn
// and snapshotted. Text sizes measured here depend neither on the screen nor on a display existing.
class RenderCanvas {
public:
    static constexpr int DotsPerInch = 96;

    RenderCanvas();

    void clear();
    // Keeps what is drawn; a size over 16 384 pixels a side or 64 million pixels is refused and the
    // canvas keeps its size.
    void setSize(std::int32_t width, std::int32_t height);
    std::int32_t width() const;
    std::int32_t height() const;

    void setFont(const CanvasFont& font);
    CanvasFont font() const;
    void setFontName(const QString& name);
    void setFontSize(std::int32_t points);
    void setBold(bool on);
    void setItalic(bool on);
    void setUnderline(bool on);
    void setTextColour(std::uint32_t colour); // 0x00BBGGRR

    std::int32_t textWidth(const QString& text) const;
    std::int32_t textHeight(const QString& text) const; // line height of the current font
    void drawText(std::int32_t x, std::int32_t y, const QString& text);

    void drawPicture(const QImage& picture, std::int32_t x, std::int32_t y);
    void drawPicture(const QImage& picture, std::int32_t x, std::int32_t y, std::int32_t width,
                     std::int32_t height);

    // Pictures loaded for drawing, each known by a handle: a small positive number, 0 when the bytes or
    // the file are no picture or exceed the picture bound. A handle stays valid until it is unloaded and
    // is not given out again soon after; unknown handles are ignored, their sizes are 0.
    std::int32_t loadPicture(const QByteArray& bytes);
    std::int32_t loadPictureFile(const QString& path);
    void unloadPicture(std::int32_t handle);
    std::int32_t pictureWidth(std::int32_t handle) const;
    std::int32_t pictureHeight(std::int32_t handle) const;
    void drawPicture(std::int32_t handle, std::int32_t x, std::int32_t y);
    void drawPicture(std::int32_t handle, std::int32_t x, std::int32_t y, std::int32_t width,
                     std::int32_t height);

    QImage snapshot() const;

private:
    std::int32_t keepPicture(QImage picture);
    const QImage* loadedPicture(std::int32_t handle) const;

    // The Qt font of font_ and its metrics on the canvas's resolution, made again only when font_
    // changes: a new QFont is looked up in the font database anew, which took as long as measuring the
    // line itself, and a label's row measures and draws each line with the same font.
    struct QtFont {
        CanvasFont of;
        QFont font;
        QFontMetrics metrics;
    };
    const QtFont& qtFontOfCanvas() const;

    QImage image_;
    CanvasFont font_;
    QColor textColour_ = Qt::black;
    std::map<std::int32_t, QImage> pictures_;
    std::int32_t lastHandle_ = 0;
    mutable std::optional<QtFont> qtFont_;
};

// 254 / (line height in pixels of the canvas font at 72 points): a text of size s then measures s points
// on the printed label at 10 design pixels per millimetre.
double measureFontCalibration(RenderCanvas& canvas);

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QImage>

// The six picture buttons of the text panel: the three style letters and the three alignments.
enum class TextPanelPicture { Bold, Italic, Underline, AlignLeft, AlignCentre, AlignRight };

inline constexpr int PictureButtonSide = 24;
// How far inside the edge a button draws its focus mark.
inline constexpr int FocusInset = 2;
// The light-blue frame that marks a set style or the current alignment.
inline const QColor HighlightFrameColour = QColor(148, 192, 246);

// 24 x 24, drawn in code so that they look the same on every desktop; the highlighted picture is the
// plain one inside a one-pixel frame.
QImage textPanelPicture(TextPanelPicture which, bool highlighted);

// A flat button that shows one of two pictures, plain or highlighted.
class PictureButton : public QAbstractButton {
    Q_OBJECT

public:
    PictureButton(TextPanelPicture which, QWidget* parent);

    void setHighlighted(bool highlighted);
    bool isHighlighted() const { return highlighted_; }
    // What the button shows now.
    const QImage& picture() const { return highlighted_ ? highlightedPicture_ : plainPicture_; }

    QSize sizeHint() const override { return {PictureButtonSide, PictureButtonSide}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage plainPicture_;
    QImage highlightedPicture_;
    bool highlighted_ = false;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#include "elements/ElementPanel.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

#include <algorithm>

namespace {

constexpr int PanelSide = 200;
constexpr int TitleHeight = 23;
const QPoint PanelPlace(352, 56);

// The panel's caption: holding the left button on it drags the whole panel, the way a window follows
// its title bar. The panel is a child widget, so the move is done here rather than by the window
// manager; as with a child window, the point held never leaves the client area, so the strip can
// always be taken again.
class TitleStrip : public QLabel {
public:
    TitleStrip(const QString& title, QWidget& panel) : QLabel(title, &panel), panel_(panel) {}

protected:
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton) {
            QLabel::mousePressEvent(event);
            return;
        }
        dragging_ = true;
        grab_ = mapTo(&panel_, event->position().toPoint());
        panel_.raise();
        event->accept();
    }

    void mouseMoveEvent(QMouseEvent* event) override {
        if (!dragging_ || !(event->buttons() & Qt::LeftButton)) {
            QLabel::mouseMoveEvent(event);
            return;
        }
        QPoint pointer = event->globalPosition().toPoint();
        if (const QWidget* area = panel_.parentWidget()) {
            const QPoint inArea = area->mapFromGlobal(pointer);
            pointer = QPoint(std::clamp(inArea.x(), 0, std::max(0, area->width() - 1)),
                             std::clamp(inArea.y(), 0, std::max(0, area->height() - 1)));
        }
        panel_.move(pointer - grab_);
        event->accept();
    }

    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton) {
            dragging_ = false;
        }
        QLabel::mouseReleaseEvent(event);
    }

private:
    QWidget& panel_;
    bool dragging_ = false;
    QPoint grab_; // the point held, in panel coordinates
};

} // namespace

ElementPanel::ElementPanel(const QString& title, QWidget* parent)
    : QFrame(parent), titleStrip_(new TitleStrip(title, *this)),
      closeButton_(new QPushButton(QStringLiteral("X"), this)),
      okButton_(new QPushButton(InsertCaption, this)) {
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    setAutoFillBackground(true);
    setGeometry(QRect(PanelPlace, QSize(PanelSide, PanelSide)));

    titleStrip_->setGeometry(0, 0, PanelSide, TitleHeight);
    titleStrip_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    titleStrip_->setIndent(6);
    titleStrip_->setAutoFillBackground(true);
    QPalette strip = titleStrip_->palette();
    strip.setColor(QPalette::Window, QColor(0, 84, 166));
    strip.setColor(QPalette::WindowText, Qt::white);
    titleStrip_->setPalette(strip);

    closeButton_->setGeometry(177, 1, 20, 20);
    closeButton_->setFocusPolicy(Qt::NoFocus);
    closeButton_->raise();
    connect(closeButton_, &QPushButton::clicked, this, &QWidget::hide);

    okButton_->setGeometry(134, 172, 60, 24);
    connect(okButton_, &QPushButton::clicked, this, &ElementPanel::okClicked);

    hide();
}

QString ElementPanel::title() const {
    return titleStrip_->text();
}

QLabel& ElementPanel::titleStrip() const {
    return *titleStrip_;
}

bool ElementPanel::isEditing() const {
    return okButton_->text() == EditCaption;
}

void ElementPanel::showForInsert() {
    okButton_->setText(InsertCaption);
    editedElement_ = 0;
    showWithinReach();
}

void ElementPanel::showForEdit(std::int32_t id) {
    okButton_->setText(EditCaption);
    editedElement_ = id;
    showWithinReach();
}

void ElementPanel::closeAndForget() {
    hide();
    okButton_->setText(InsertCaption);
    editedElement_ = 0;
}

void ElementPanel::openForNewElement() {
    showForInsert();
}

void ElementPanel::openForEditing(std::int32_t id, const ElementDescriptor& /*descriptor*/) {
    showForEdit(id);
}

// A panel keeps the place it was dragged to; one whose title strip the client area no longer reaches
// (the window was made smaller) comes back to its first place.
void ElementPanel::showWithinReach() {
    if (const QWidget* area = parentWidget();
        area != nullptr && !area->rect().intersects(titleStrip_->geometry().translated(pos()))) {
        move(PanelPlace);
    }
    show();
    raise();
}

QLabel* placeCaption(const QString& text, const QRect& place, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setGeometry(place);
    return label;
}

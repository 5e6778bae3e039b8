// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/TemplateGallery.h"

#include "designer/LabelSession.h"
#include "documents/DocumentCommands.h"
#include "documents/PaperSizeDialog.h"
#include "documents/TemplateStore.h"
#include "platform/UrlOpener.h"
#include "platform/WebAddresses.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>

// The banner pictures are built into the program library; a static library needs them registered.
static void registerBannerResources() {
    Q_INIT_RESOURCE(banners);
}

namespace {

const QSize BoxSize(192, 128);
constexpr int CaptionHeight = 24;
constexpr int DotSide = 16;

const std::array<QPoint, TemplateGallery::SlotsPerPage> SlotPlaces = {
    {{216, 124}, {424, 124}, {8, 292}, {216, 292}, {424, 292}}};
const std::array<QPoint, TemplateGallery::SlotsPerPage> CaptionPlaces = {
    {{216, 252}, {424, 252}, {8, 420}, {216, 420}, {424, 420}}};
const std::array<QPoint, 3> DotPlaces = {{{527, 88}, {560, 88}, {592, 88}}};

const QColor ShownDotColour(0xC0, 0xC0, 0xC0);
const QColor OtherDotColour(0x80, 0x80, 0x80);

QLabel* makeBox(QWidget* parent, const QPoint& place, const QString& objectName) {
    auto* box = new QLabel(parent);
    box->setObjectName(objectName);
    box->setGeometry(QRect(place, BoxSize));
    box->setFrameShape(QFrame::Box);
    box->setAlignment(Qt::AlignCenter);
    // Reached by Tab and the arrow keys only: a click chooses without moving the focus, as before.
    box->setFocusPolicy(Qt::NoFocus);
    return box;
}

QLabel* makeCaption(QWidget* parent, const QPoint& place, const QString& objectName,
                    const QString& text = {}) {
    auto* caption = new QLabel(text, parent);
    caption->setObjectName(objectName);
    caption->setGeometry(place.x(), place.y(), BoxSize.width(), CaptionHeight);
    caption->setAlignment(Qt::AlignCenter);
    // Template names are file names, shown as they are and never read as markup.
    caption->setTextFormat(Qt::PlainText);
    return caption;
}

void paintDot(QLabel* dot, const QColor& colour) {
    QPalette palette = dot->palette();
    palette.setColor(QPalette::Window, colour);
    dot->setPalette(palette);
}

bool isActivationKey(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
}

bool isLeftButton(QEvent* event) {
    return static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
}

// A release counts as a click only where the button was let go over the widget.
bool releasedInside(QWidget* widget, QEvent* event) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    return mouse->button() == Qt::LeftButton && widget->rect().contains(mouse->position().toPoint());
}

} // namespace

int galleryLastPage(int templateCount) {
    if (templateCount <= TemplateGallery::SlotsPerPage)
        return 0;
    return (templateCount + TemplateGallery::SlotsPerPage - 1) / TemplateGallery::SlotsPerPage - 1;
}

TemplateGallery::TemplateGallery(LabelSession& session, DocumentCommands& commands, Dialogs& dialogs,
                                 PaperFormsSource& paperForms, UrlOpener& urls, const WebAddresses& addresses,
                                 QWidget* parent)
    : QDialog(parent), session_(session), commands_(commands), dialogs_(dialogs), paperForms_(paperForms),
      urls_(urls), addresses_(addresses) {
    registerBannerResources();
    setWindowTitle(QStringLiteral("新建"));
    setFixedSize(628, 517);

    // Built at every opening, so templates saved meanwhile are offered at once.
    templateNames_ = TemplateStore::templateNames();
    galleryLastPage_ = galleryLastPage(static_cast<int>(templateNames_.size()));

    buildBanner();
    buildBoxes();
    buildPaging();
    showPage(0);
}

void TemplateGallery::buildBanner() {
    banner_ = new QLabel(this);
    banner_->setObjectName(QStringLiteral("banner"));
    banner_->setGeometry(1, 0, 620, 114);
    banner_->setCursor(Qt::PointingHandCursor);
    banner_->installEventFilter(this);
    for (std::size_t k = 0; k < dots_.size(); ++k) {
        auto* dot = new QLabel(banner_);
        dot->setObjectName(QStringLiteral("bannerDot%1").arg(k + 1));
        dot->setGeometry(QRect(DotPlaces[k], QSize(DotSide, DotSide)));
        dot->setAutoFillBackground(true);
        dot->installEventFilter(this);
        dots_[k] = dot;
    }
    bannerTimer_ = new QTimer(this);
    bannerTimer_->setObjectName(QStringLiteral("bannerTimer"));
    bannerTimer_->setInterval(BannerPeriodMs);
    connect(bannerTimer_, &QTimer::timeout, this, &TemplateGallery::showNextBanner);
    showBanner(1);
    bannerTimer_->start();
}

void TemplateGallery::buildBoxes() {
    blankLabelBox_ = makeBox(this, {8, 124}, QStringLiteral("blankLabelBox"));
    blankLabelBox_->setText(QStringLiteral("+"));
    QFont plusFont = blankLabelBox_->font();
    plusFont.setPixelSize(64);
    blankLabelBox_->setFont(plusFont);
    blankLabelBox_->installEventFilter(this);
    blankLabelBox_->setFocusPolicy(Qt::TabFocus);
    makeCaption(this, {8, 252}, QStringLiteral("blankLabelCaption"), QStringLiteral("新建标签"));

    for (int j = 0; j < SlotsPerPage; ++j) {
        const auto i = static_cast<std::size_t>(j);
        slots_[i] = makeBox(this, SlotPlaces[i], QStringLiteral("templateSlot%1").arg(j + 1));
        slots_[i]->installEventFilter(this);
        captions_[i] = makeCaption(this, CaptionPlaces[i], QStringLiteral("slotCaption%1").arg(j + 1));
    }

    // A frame of its own, so that the boxes keep their look and a thumbnail keeps its size.
    focusFrame_ = new QFrame(this);
    focusFrame_->setObjectName(QStringLiteral("boxFocusFrame"));
    focusFrame_->setFrameShape(QFrame::Box);
    focusFrame_->setLineWidth(3);
    QPalette framePalette = focusFrame_->palette();
    framePalette.setColor(QPalette::WindowText, framePalette.color(QPalette::Highlight));
    focusFrame_->setPalette(framePalette);
    focusFrame_->setAttribute(Qt::WA_TransparentForMouseEvents);
    focusFrame_->hide();
    blankLabelBox_->setFocus();
}

void TemplateGallery::buildPaging() {
    auto* previous = new QPushButton(QStringLiteral("上一页"), this);
    previous->setObjectName(QStringLiteral("previousPageButton"));
    previous->setGeometry(8, 452, 80, 32);
    previous->setAutoDefault(false);
    connect(previous, &QPushButton::clicked, this, &TemplateGallery::showPreviousPage);

    auto* next = new QPushButton(QStringLiteral("下一页"), this);
    next->setObjectName(QStringLiteral("nextPageButton"));
    next->setGeometry(536, 452, 80, 32);
    next->setAutoDefault(false);
    connect(next, &QPushButton::clicked, this, &TemplateGallery::showNextPage);

    pageNumberLabel_ = new QLabel(this);
    pageNumberLabel_->setObjectName(QStringLiteral("pageNumberLabel"));
    pageNumberLabel_->setGeometry(255, 456, 32, 24);
    pageNumberLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* separator = new QLabel(QStringLiteral("/"), this);
    separator->setGeometry(295, 456, 24, 24);
    separator->setAlignment(Qt::AlignCenter);
    auto* pageCount = new QLabel(QString::number(galleryLastPage_ + 1), this);
    pageCount->setObjectName(QStringLiteral("pageCountLabel"));
    pageCount->setGeometry(327, 456, 32, 24);
    pageCount->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void TemplateGallery::showBanner(int index) {
    bannerIndex_ = index;
    banner_->setPixmap(QPixmap(QStringLiteral(":/banners/banner%1.png").arg(index)));
    for (std::size_t k = 0; k < dots_.size(); ++k)
        paintDot(dots_[k], static_cast<int>(k) + 1 == index ? ShownDotColour : OtherDotColour);
}

void TemplateGallery::showNextBanner() {
    showBanner(bannerIndex_ % 3 + 1);
}

void TemplateGallery::openBannerAddress() {
    const std::array<QUrl, 3> addresses = {addresses_.banner1, addresses_.banner2, addresses_.banner3};
    openAddressOrTell(urls_, dialogs_, addresses[static_cast<std::size_t>(bannerIndex_ - 1)]);
}

void TemplateGallery::showPage(int page) {
    galleryPage_ = page;
    pageNumberLabel_->setText(QString::number(galleryPage_ + 1));
    for (int j = 0; j < SlotsPerPage; ++j) {
        const auto i = static_cast<std::size_t>(j);
        slots_[i]->clear();
        captions_[i]->clear();
        captions_[i]->setToolTip(QString());
        slotNames_[i].clear();
        slots_[i]->setFocusPolicy(Qt::NoFocus);
        const int number = galleryPage_ * SlotsPerPage + j;
        if (number >= templateNames_.size())
            continue;
        const QString& name = templateNames_.at(number);
        slotNames_[i] = name;
        slots_[i]->setFocusPolicy(Qt::TabFocus);
        // A name longer than its caption keeps its start and its end, and shows whole as the tip.
        const QString shown =
            captions_[i]->fontMetrics().elidedText(name, Qt::ElideMiddle, captions_[i]->width());
        captions_[i]->setText(shown);
        if (shown != name)
            captions_[i]->setToolTip(name);
        // A missing thumbnail leaves the box empty; the template can still be picked by its caption.
        const QImage thumbnail = TemplateStore::readThumbnail(name);
        if (!thumbnail.isNull())
            slots_[i]->setPixmap(QPixmap::fromImage(
                thumbnail.scaled(BoxSize - QSize(2, 2), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    }
    // A slot left empty by the new page hands its focus to the last filled one, or to box 1.
    const int focused = boxIndexOf(focusWidget());
    if (focused > 0 && box(focused)->focusPolicy() == Qt::NoFocus) {
        int index = focused;
        while (index > 0 && box(index)->focusPolicy() == Qt::NoFocus)
            --index;
        box(index)->setFocus(Qt::OtherFocusReason);
    }
}

void TemplateGallery::showNextPage() {
    if (galleryPage_ < galleryLastPage_)
        showPage(galleryPage_ + 1);
}

void TemplateGallery::showPreviousPage() {
    if (galleryPage_ > 0)
        showPage(galleryPage_ - 1);
}

void TemplateGallery::chooseBlankLabel() {
    PaperSizeDialog paperSize(session_, dialogs_, paperForms_, this);
    if (paperSize.exec() != QDialog::Accepted || !session_.document.labelDefined)
        return;
    commands_.startBlankLabel();
    accept();
}

void TemplateGallery::chooseSlot(int slot) {
    const QString name = slotNames_[static_cast<std::size_t>(slot)];
    if (name.isEmpty())
        return;
    if (commands_.pickTemplate(name))
        accept();
}

QLabel* TemplateGallery::box(int index) const {
    return index == 0 ? blankLabelBox_ : slots_[static_cast<std::size_t>(index - 1)];
}

int TemplateGallery::boxIndexOf(const QWidget* widget) const {
    for (int index = 0; index < BoxCount; ++index) {
        if (widget != nullptr && widget == box(index))
            return index;
    }
    return -1;
}

void TemplateGallery::chooseBox(int index) {
    if (index == 0)
        chooseBlankLabel();
    else
        chooseSlot(index - 1);
}

// Left and right go through the boxes in reading order; up and down keep the column. Empty slots
// take no focus and are passed over.
void TemplateGallery::moveFocusFrom(int index, int key) {
    const int step = key == Qt::Key_Left    ? -1
                     : key == Qt::Key_Right ? 1
                     : key == Qt::Key_Up    ? -BoxesPerRow
                                            : BoxesPerRow;
    for (int next = index + step; next >= 0 && next < BoxCount; next += step) {
        if (box(next)->focusPolicy() != Qt::NoFocus) {
            box(next)->setFocus(Qt::OtherFocusReason);
            return;
        }
        if (key == Qt::Key_Up || key == Qt::Key_Down)
            return;
    }
}

void TemplateGallery::followFocus(QWidget* focused) {
    const int index = boxIndexOf(focused);
    if (index < 0) {
        focusFrame_->hide();
        return;
    }
    focusFrame_->setGeometry(box(index)->geometry());
    focusFrame_->raise();
    focusFrame_->show();
}

void TemplateGallery::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (key == Qt::Key_PageUp || key == Qt::Key_PageDown) {
        if (key == Qt::Key_PageUp)
            showPreviousPage();
        else
            showNextPage();
        return;
    }
    const int focused = boxIndexOf(focusWidget());
    // The keypad's Enter and arrows come with the keypad modifier; any other modifier means another key.
    if (focused >= 0 && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        if (isActivationKey(key)) {
            chooseBox(focused);
            return;
        }
        if (key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down) {
            moveFocusFrom(focused, key);
            return;
        }
    }
    QDialog::keyPressEvent(event);
}

bool TemplateGallery::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::FocusIn || type == QEvent::FocusOut) {
        if (const int index = boxIndexOf(qobject_cast<QWidget*>(watched)); index >= 0)
            followFocus(type == QEvent::FocusIn ? box(index) : nullptr);
        return QDialog::eventFilter(watched, event);
    }
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease)
        return QDialog::eventFilter(watched, event);

    for (std::size_t k = 0; k < dots_.size(); ++k) {
        if (watched != dots_[k])
            continue;
        // Pressing a dot shows its banner and gives it a full period; it opens no address.
        if (type == QEvent::MouseButtonPress && isLeftButton(event)) {
            bannerTimer_->stop();
            showBanner(static_cast<int>(k) + 1);
            bannerTimer_->start(BannerPeriodMs);
        }
        return true;
    }
    if (watched == banner_) {
        if (type == QEvent::MouseButtonRelease && releasedInside(banner_, event))
            openBannerAddress();
        return true;
    }
    if (type != QEvent::MouseButtonRelease)
        return type == QEvent::MouseButtonPress && isLeftButton(event);
    if (watched == blankLabelBox_ && releasedInside(blankLabelBox_, event)) {
        chooseBlankLabel();
        return true;
    }
    for (int j = 0; j < SlotsPerPage; ++j) {
        QLabel* slotBox = slots_[static_cast<std::size_t>(j)];
        if (watched == slotBox && releasedInside(slotBox, event)) {
            chooseSlot(j);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

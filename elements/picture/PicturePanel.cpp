// SPDX-License-Identifier: GPL-3.0-or-later
#include "elements/picture/PicturePanel.h"

#include "base/PictureBound.h"
#include "designer/LabelGeometry.h"
#include "designer/LabelSession.h"
#include "platform/Dialogs.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>

#include <functional>
#include <utility>

namespace {

const QString LineBreak = QStringLiteral("\r\n");

// A label that asks for a picture file when it is double-clicked, or, while it has the focus, when
// Enter or Space is pressed, so that the file can be chosen without a mouse.
class ChoosingLabel : public QLabel {
public:
    ChoosingLabel(std::function<void()> choose, QWidget* parent)
        : QLabel(parent), choose_(std::move(choose)) {}

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton) {
            QLabel::mouseDoubleClickEvent(event);
            return;
        }
        event->accept();
        choose_();
    }

    void keyPressEvent(QKeyEvent* event) override {
        const bool choosing =
            event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space;
        // Enter on the number pad carries KeypadModifier, so that one is masked out; with Ctrl,
        // Shift or Alt held the key goes on to QLabel.
        if (!choosing || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
            QLabel::keyPressEvent(event);
            return;
        }
        event->accept();
        choose_();
    }

    void paintEvent(QPaintEvent* event) override {
        QLabel::paintEvent(event);
        if (hasFocus()) {
            QPainter painter(this);
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
            // drawRect with a one-pixel pen covers one pixel more than the rectangle's width and
            // height, so taking 2 off the right and bottom leaves the same one-pixel gap on all
            // four sides.
            painter.drawRect(rect().adjusted(1, 1, -2, -2));
        }
    }

private:
    std::function<void()> choose_;
};

} // namespace

// The area is converted with the square of PixelsPerMm: at ten pixels per millimetre, one square
// millimetre holds 100 pixels.
const QString PicturePanel::SizeTooLargeText =
    QStringLiteral("图片尺寸太大,宽和高都不能超过%1毫米,且宽×高不超过%2平方毫米")
        .arg(QString::number(pixelsToMm(MaxPictureSide)))
        .arg(MaxPicturePixels / (PixelsPerMm * PixelsPerMm));
// One argument fills both %1 places, and the pixel count is given in units of ten thousand to
// match the 万 in the text.
const QString PicturePanel::PictureTooLargeText =
    QStringLiteral("图片太大,无法载入:最大%1×%1像素,且不超过%2万像素")
        .arg(MaxPictureSide)
        .arg(MaxPicturePixels / 10'000);

// Both labels call chooseFile, because the hint covers the preview and takes the double-clicks
// while it is shown. The OK button and Return in either size box all lead to confirm.
PicturePanel::PicturePanel(LabelSession& session, Dialogs& dialogs, QWidget* parent)
    : ElementPanel(Title, parent), session_(session), dialogs_(dialogs),
      preview_(new ChoosingLabel([this] { chooseFile(); }, this)),
      hint_(new ChoosingLabel([this] { chooseFile(); }, this)), widthBox_(new QLineEdit(this)),
      heightBox_(new QLineEdit(this)) {
    setObjectName(QStringLiteral("PicturePanel"));

    preview_->setObjectName(QStringLiteral("图片框2"));
    preview_->setGeometry(PicturePreviewArea);
    preview_->setScaledContents(true);
    preview_->setFocusPolicy(Qt::StrongFocus);

    // Over the preview and see-through, so the empty preview says what to do with it.
    hint_->setObjectName(QStringLiteral("选图提示"));
    hint_->setGeometry(PicturePreviewArea);
    hint_->setAlignment(Qt::AlignCenter);
    hint_->setText(QString(HintText).replace(LineBreak, QStringLiteral("\n")));
    // A click on the hint is a click on the preview beneath it.
    hint_->setFocusPolicy(Qt::ClickFocus);
    // The proxy passes focus to the preview, so the key handling and the focus frame keep working
    // there after the hint is hidden.
    hint_->setFocusProxy(preview_);
    hint_->raise();

    placeCaption(QStringLiteral("图片宽度:"), QRect(4, 128, 60, 20), this);
    widthBox_->setObjectName(QStringLiteral("宽度_编辑框"));
    widthBox_->setGeometry(64, 127, 80, 22);
    placeCaption(QStringLiteral("毫米"), QRect(148, 128, 40, 20), this);

    placeCaption(QStringLiteral("图片高度:"), QRect(4, 151, 60, 20), this);
    heightBox_->setObjectName(QStringLiteral("高度_编辑框"));
    heightBox_->setGeometry(64, 150, 80, 22);
    placeCaption(QStringLiteral("毫米"), QRect(148, 151, 40, 20), this);

    okButton().setObjectName(QStringLiteral("按钮6"));
    okButton().setGeometry(8, 174, 184, 24);
    connect(this, &ElementPanel::okClicked, this, &PicturePanel::confirm);
    connect(widthBox_, &QLineEdit::returnPressed, this, &PicturePanel::confirm);
    connect(heightBox_, &QLineEdit::returnPressed, this, &PicturePanel::confirm);

    // Each call places its second widget right after its first, so the chain has to be built from
    // front to back.
    setTabOrder(preview_, widthBox_);
    setTabOrder(widthBox_, heightBox_);
    setTabOrder(heightBox_, &okButton());
}

// The panel is reused, so everything left by the previous element is reset, including the
// preview's geometry, which chooseFile fits to the picture. The preview gets the focus last, so
// that Enter or Space opens the file dialog at once.
void PicturePanel::openForNewElement() {
    path_.clear();
    preview_->setGeometry(PicturePreviewArea);
    preview_->clear();
    hint_->show();
    widthBox_->clear();
    heightBox_->clear();
    showForInsert();
    preview_->setFocus(Qt::OtherFocusReason);
}

// The file is read again for the preview only. If it no longer loads, the path and sizes are still
// kept, and confirm reports the failure. A descriptor without sizes leaves both boxes empty, which
// confirm refuses as a missing size.
void PicturePanel::openForEditing(std::int32_t id, const ElementDescriptor& descriptor) {
    const PictureFields fields = PictureFields::of(descriptor);
    path_ = fields.path;
    showInPreview(readElementPicture(path_).picture);
    hint_->hide();
    widthBox_->setText(fields.widthMm);
    heightBox_->setText(fields.heightMm);
    showForEdit(id);
}

// Path, sizes and preview change only after the picture has loaded, so a cancelled dialog or a
// refused file leaves the earlier choice in place. The folder is remembered even when the file is
// then refused. Without folders_, the dialog gets an empty starting folder.
void PicturePanel::chooseFile() {
    const std::optional<QString> chosen = dialogs_.openFileName(
        FileFilter, folders_ ? folders_->folderFor(RecentFolders::Kind::Pictures) : QString());
    if (!chosen) {
        return;
    }
    if (folders_) {
        folders_->remember(RecentFolders::Kind::Pictures, *chosen);
    }
    // A file name may hold any byte but "/" and NUL; stored, the path would end at such a byte.
    if (holdsDescriptorSeparator(*chosen)) {
        dialogs_.error(ControlCharacterText);
        return;
    }
    // The size is read from the file's header and checked before the pixels are decoded.
    const DecodedPicture read = readElementPicture(*chosen);
    if (read.fault == PictureFault::BeyondBound) {
        dialogs_.error(PictureTooLargeText);
        return;
    }
    if (read.fault != PictureFault::None) {
        dialogs_.error(LoadFailedText);
        return;
    }
    const QSize size = read.picture.size();
    // Sizes typed earlier are overwritten: at ten pixels per millimetre, a 600 x 300 picture
    // proposes 60 and 30.
    widthBox_->setText(proposedMillimetres(size.width()));
    heightBox_->setText(proposedMillimetres(size.height()));
    // The geometry must be set before showInPreview, which scales the picture to the preview's
    // size at that moment.
    preview_->setGeometry(picturePreviewGeometry(size.width(), size.height()));
    showInPreview(read.picture);
    hint_->hide();
    path_ = *chosen;
}

// Builds the picture from the path and the text now in the boxes, then hands it to the placement.
// Every refusal returns with the panel still open and its entries untouched, so they can be
// corrected. An empty path means that no picture has been chosen yet.
void PicturePanel::confirm() {
    if (path_.isEmpty()) {
        dialogs_.error(LoadFailedText);
        return;
    }
    // chooseFile already refuses such paths, but path_ can also come from a descriptor through
    // openForEditing.
    if (holdsDescriptorSeparator(path_)) {
        dialogs_.error(ControlCharacterText);
        return;
    }
    const PictureFields fields{path_, widthBox_->text(), heightBox_->text()};
    // The file is read once more here, so a picture deleted or replaced since it was chosen is
    // noticed, and the element gets the file's present content rather than the preview's.
    const PictureRendering rendering = renderPictureElement(fields);
    switch (rendering.fault) {
    case PictureRenderFault::None:
        break;
    case PictureRenderFault::NoSize:
        // A picture of no size could be neither seen nor clicked, nor removed again.
        dialogs_.error(SizeMissingText);
        return;
    case PictureRenderFault::SizeBeyondBound:
        dialogs_.error(SizeTooLargeText);
        return;
    case PictureRenderFault::PictureBeyondBound:
        dialogs_.error(PictureTooLargeText);
        return;
    case PictureRenderFault::FileGone:
    case PictureRenderFault::NotAPicture:
        dialogs_.error(LoadFailedText);
        return;
    }
    // 0 stands for a new element; otherwise the edited element's id is passed to both placement
    // calls.
    const std::int32_t edited = isEditing() ? editedElement() : 0;
    const QString descriptor = composePictureDescriptor(fields.path, fields.widthMm, fields.heightMm);
    // Asked before the panel hides, with the same element, picture and descriptor that place gets,
    // so a full label leaves the panel open.
    if (!session_.placement.fitsDocument(edited, rendering.picture, descriptor)) {
        dialogs_.error(ElementPlacement::LabelFullText);
        return;
    }
    hide();
    session_.placement.place(edited, rendering.picture, descriptor);
}

// The picture stretched into the preview as it stands; a picture that did not load leaves it empty.
void PicturePanel::showInPreview(const QImage& picture) {
    // The box can be empty when picturePreviewGeometry cut a very long, thin picture's short side
    // to 0; there is nothing to scale into then.
    const QSize box = preview_->contentsRect().size();
    if (picture.isNull() || box.isEmpty()) {
        preview_->clear();
        return;
    }
    // Scaling smoothly to the exact box first leaves the label's own scaled contents nothing to
    // stretch, as long as the preview keeps this size.
    preview_->setPixmap(
        QPixmap::fromImage(picture.scaled(box, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "printing/PrintPreviewDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Shows the pages a chosen printer would get. Choosing a printer runs showPrinter, which fetches
// its raster, has the pages made for it, keeps both and writes the info line; showPages then
// builds one label for each kept page. Switching between 1:1 and fitted, or resizing while fitted,
// runs showPages alone, so the pages are not made again.
constexpr int PageGap = 12;

} // namespace

PrintPreviewDialog::PrintPreviewDialog(PagesFor pages, RasterOf rasterOf, const QStringList& printers,
                                       const QString& chosen, QWidget* parent)
    : QDialog(parent), pagesFor_(std::move(pages)), rasterOf_(std::move(rasterOf)),
      printerBox_(new QComboBox(this)), info_(new QLabel(this)),
      actualSize_(new QPushButton(QStringLiteral("1:1"), this)),
      fit_(new QPushButton(QStringLiteral("适应窗口"), this)), scroll_(new QScrollArea(this)) {
    setWindowTitle(Title);
    setObjectName(QStringLiteral("PrintPreviewDialog"));
    resize(760, 520);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("打印机:"), this));
    printerBox_->addItems(printers);
    // A chosen name that is not in the list gives -1, which becomes the first printer.
    printerBox_->setCurrentIndex(std::max(0, static_cast<int>(printers.indexOf(chosen))));
    printerBox_->setEnabled(!printers.isEmpty());
    top->addWidget(printerBox_, 1);
    top->addWidget(info_, 2);
    actualSize_->setCheckable(true);
    fit_->setCheckable(true);
    actualSize_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
    fit_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_9));
    actualSize_->setToolTip(QStringLiteral("一个点一个屏幕像素 (Ctrl+0)"));
    fit_->setToolTip(QStringLiteral("整页放入窗口 (Ctrl+9)"));
    top->addWidget(actualSize_);
    top->addWidget(fit_);

    auto* column = new QWidget;
    pageColumn_ = new QVBoxLayout(column);
    pageColumn_->setSpacing(PageGap);
    pageColumn_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // The scroll area takes ownership of the column here, and the column needs its layout before
    // this call to be shown properly.
    scroll_->setWidget(column);
    scroll_->setWidgetResizable(true);
    scroll_->setBackgroundRole(QPalette::Dark);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("关闭"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(scroll_, 1);
    layout->addWidget(buttons);

    // Connected only after the box is filled and its index set, so that filling it makes no pages;
    // the one call below does.
    connect(printerBox_, &QComboBox::currentIndexChanged, this, &PrintPreviewDialog::showPrinter);
    // clicked comes from the user's press and not from setChecked, so showPages can set both
    // buttons without calling back here.
    connect(actualSize_, &QPushButton::clicked, this, [this] { setFitted(false); });
    connect(fit_, &QPushButton::clicked, this, [this] { setFitted(true); });
    showPrinter();
}

void PrintPreviewDialog::setFitted(bool fitted) {
    fitted_ = fitted;
    showPages();
}

void PrintPreviewDialog::showPrinter() {
    const QString printer = printerBox_->currentText();
    // An empty box has an empty current text, so rasterOf_ is not asked about a printer that does
    // not exist.
    const std::optional<PrinterRaster> raster =
        printer.isEmpty() || !rasterOf_ ? std::nullopt : rasterOf_(printer);
    raster_ = raster.value_or(PrinterRaster{FallbackDotsPerInch, true});
    pages_ = pagesFor_ ? pagesFor_(raster_) : std::vector<QImage>{};
    const QSize dots = pages_.empty() ? QSize() : pages_.front().size();
    const QString size =
        QStringLiteral("%1 dpi · %2 × %3 点").arg(raster_.dotsPerInch).arg(dots.width()).arg(dots.height());
    // Both texts go into one arg call, so a printer name that itself holds "%2" stays as it is.
    info_->setText(raster ? QStringLiteral("%1 · %2").arg(printer, size)
                          : NoPrinterText.arg(FallbackDotsPerInch) + QStringLiteral(" · ") + size);
    showPages();
}

void PrintPreviewDialog::showPages() {
    // Pressing the button already in force would uncheck it; setting both from fitted_ keeps
    // exactly one down.
    actualSize_->setChecked(!fitted_);
    fit_->setChecked(fitted_);
    // Deleting a label also takes it out of the column's layout; the pointers left behind are
    // cleared right after.
    for (QLabel* label : pageLabels_)
        delete label;
    pageLabels_.clear();
    // One gap is kept free on each side: a viewport 700 wide leaves 676. A page of 400 × 200 in a
    // room of 600 × 400 is shown at 600 × 300.
    const QSize room = scroll_->viewport()->size() - QSize(2 * PageGap, 2 * PageGap);
    for (const QImage& page : pages_) {
        auto* label = new QLabel;
        label->setFrameShape(QFrame::Box);
        QImage shown = page.convertToFormat(QImage::Format_RGB32);
        if (fitted_ && room.width() > 0 && room.height() > 0)
            // Dots stay whole squares, never smoothed into grey.
            shown = shown.scaled(room, Qt::KeepAspectRatio, Qt::FastTransformation);
        label->setPixmap(QPixmap::fromImage(shown));
        // The box frame takes one pixel on each side, so the label is two larger than its picture.
        label->setFixedSize(shown.size() + QSize(2, 2));
        pageColumn_->addWidget(label, 0, Qt::AlignHCenter);
        pageLabels_.push_back(label);
    }
}

void PrintPreviewDialog::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // At 1:1 the pictures do not depend on the window's size.
    if (fitted_)
        showPages();
}

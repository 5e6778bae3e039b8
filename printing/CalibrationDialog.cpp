// SPDX-License-Identifier: GPL-3.0-or-later
#include "printing/CalibrationDialog.h"

#include "designer/LabelGeometry.h"
#include "platform/Dialogs.h"
#include "printing/LabelPrinting.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Lines of 0.2 mm: at least one dot on every printer, thin enough to measure against.
constexpr int LineWidth = 2;

// Marks along a line every millimetre from its start: 1 mm long, 2 mm every 5 and 3 mm every 10.
int markLength(int millimetre) {
    // Ten is tested before five because a multiple of ten is a multiple of five too. With ten
    // pixels to the millimetre, mark 20 is 30 pixels long, mark 15 is 20 and mark 7 is 10.
    return millimetre % 10 == 0 ? 3 * PixelsPerMm : millimetre % 5 == 0 ? 2 * PixelsPerMm : PixelsPerMm;
}

// The range is symmetric about zero, so a correction can go either way. The box is made without a
// parent and belongs to the dialog once its layout takes it in.
QDoubleSpinBox* spinBox(double range, int decimals, double step, const QString& suffix) {
    auto* box = new QDoubleSpinBox;
    box->setRange(-range, range);
    box->setDecimals(decimals);
    box->setSingleStep(step);
    box->setSuffix(suffix);
    box->setAccelerated(true);
    return box;
}

} // namespace

QImage calibrationTestPage(QSize pixels) {
    QImage page(pixels, QImage::Format_RGB32);
    // An empty size or a failed allocation gives a null image, which no painter can draw on, so
    // the caller gets it back as it is.
    if (page.isNull())
        return page;
    page.fill(Qt::white);
    QPainter painter(&page);
    // Without a pen a rectangle covers exactly the width and height given; an outline would add to
    // both and falsify what is measured.
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    const int width = pixels.width();
    const int height = pixels.height();
    // The outline, inside the page's edge.
    painter.drawRect(0, 0, width, LineWidth);
    painter.drawRect(0, height - LineWidth, width, LineWidth);
    painter.drawRect(0, 0, LineWidth, height);
    painter.drawRect(width - LineWidth, 0, LineWidth, height);
    // Scales from the top-left corner: marks down from the top edge and right from the left edge.
    for (int mm = 1; mm * PixelsPerMm < width; ++mm)
        painter.drawRect(mm * PixelsPerMm - LineWidth / 2, 0, LineWidth, markLength(mm));
    // The loop stops short of the far edge: at a height of 300 pixels the last mark is 29. Each
    // mark straddles its millimetre, so mark 3 covers rows 29 and 30.
    for (int mm = 1; mm * PixelsPerMm < height; ++mm)
        painter.drawRect(0, mm * PixelsPerMm - LineWidth / 2, markLength(mm), LineWidth);
    // The cross through the centre, with a short mark every millimetre out from it.
    const int centreX = width / 2;
    const int centreY = height / 2;
    painter.drawRect(centreX - LineWidth / 2, 0, LineWidth, height);
    painter.drawRect(0, centreY - LineWidth / 2, width, LineWidth);
    // Half a millimetre to either side of the cross makes a mark 1 mm long, and 2 mm at every
    // fifth.
    const int tick = PixelsPerMm / 2;
    // One loop serves both axes, so it runs by the longer side. Marks that fall outside the page
    // are clipped by the painter.
    for (int mm = 1; mm * PixelsPerMm < std::max(width, height); ++mm) {
        const int length = mm % 5 == 0 ? 2 * tick : tick;
        for (const int sign : {-1, 1}) {
            const int x = centreX + sign * mm * PixelsPerMm;
            const int y = centreY + sign * mm * PixelsPerMm;
            painter.drawRect(x - LineWidth / 2, centreY - length, LineWidth, 2 * length);
            painter.drawRect(centreX - length, y - LineWidth / 2, 2 * length, LineWidth);
        }
    }
    return page;
}

PrintResult printCalibrationTestPage(PrintDevice& device, QSize pixels, const QString& printer,
                                     const PrinterCalibration& calibration) {
    const std::int32_t width = pixelsToPrinter(pixels.width());
    const std::int32_t height = pixelsToPrinter(pixels.height());
    // A job that did not begin is reported as it is, with nothing drawn and no end call.
    const PrintResult begun = device.beginPrintJob(false, width, height, printer, JobCopies::One);
    if (!begun.done())
        return begun;
    // The values go to the open job before the picture is drawn. They come from the caller and not
    // from the settings, so unsaved values can be tried.
    device.setJobCalibration(calibration);
    device.drawPrintPicture(calibrationTestPage(pixels), 0, 0, width, height);
    return device.endPrintJob();
}

CalibrationDialog::CalibrationDialog(const QStringList& printers, const QString& preset,
                                     const SettingsFile& settings, TestPagePrinter printTestPage,
                                     Dialogs& dialogs, QWidget* parent)
    : QDialog(parent), settings_(settings), printTestPage_(std::move(printTestPage)), dialogs_(dialogs) {
    setWindowTitle(CalibrationTitle);
    printers_ = new QComboBox;
    printers_->addItems(printers);
    offsetX_ = spinBox(MaxCalibrationOffsetMm, 1, 0.1, QStringLiteral(" 毫米"));
    offsetY_ = spinBox(MaxCalibrationOffsetMm, 1, 0.1, QStringLiteral(" 毫米"));
    scale_ = spinBox(MaxCalibrationScalePercent, 2, 0.01, QStringLiteral(" %"));
    offsetX_->setToolTip(QStringLiteral("正值使标签内容右移"));
    offsetY_->setToolTip(QStringLiteral("正值使标签内容下移"));
    scale_->setToolTip(QStringLiteral("正值使打印出的标签放大,例如打印机打印短了 1% 时填 1.00"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("打印机(&P):"), printers_);
    form->addRow(QStringLiteral("水平偏移(&H):"), offsetX_);
    form->addRow(QStringLiteral("垂直偏移(&V):"), offsetY_);
    form->addRow(QStringLiteral("缩放校正(&S):"), scale_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    // A button with the action role neither accepts nor rejects the dialog, so it stays open after
    // a test page and the button needs its own connection.
    testPage_ = buttons->addButton(QStringLiteral("打印测试页(&T)"), QDialogButtonBox::ActionRole);
    // Enter keeps the values wherever the focus is, also after a test page was printed by mouse.
    testPage_->setAutoDefault(false);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The explicit this-> is needed: the constructor's parameter of the same name hides the method
    // here.
    connect(testPage_, &QPushButton::clicked, this, [this] { this->printTestPage(); });

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);

    // A preset that is not among the queues gives -1, and the first queue is chosen instead.
    const qsizetype presetIndex = printers.indexOf(preset);
    printers_->setCurrentIndex(presetIndex >= 0 ? static_cast<int>(presetIndex) : 0);
    // Called directly because choosing the index that is already current sends no signal.
    // Connecting only afterwards keeps the values from being loaded twice.
    showKept();
    connect(printers_, &QComboBox::currentIndexChanged, this, [this] { showKept(); });
    offsetX_->setFocus();
}

QString CalibrationDialog::printer() const {
    return printers_->currentText();
}

PrinterCalibration CalibrationDialog::calibration() const {
    return {offsetX_->value(), offsetY_->value(), scale_->value()};
}

// Replaces whatever the boxes hold, so values typed for one queue and not kept are lost when
// another is chosen. The boxes also limit and round what they are given: a kept scale of 0.126 is
// shown, and from then on returned by calibration(), as 0.13.
void CalibrationDialog::showKept() {
    const PrinterCalibration kept = readPrinterCalibration(settings_, printer());
    offsetX_->setValue(kept.offsetXMm);
    offsetY_->setValue(kept.offsetYMm);
    scale_->setValue(kept.scalePercent);
}

void CalibrationDialog::printTestPage() {
    // The callback may be empty, and then the button does nothing.
    if (!printTestPage_)
        return;
    if (const QString failure = printTestPage_(printer(), calibration()); !failure.isEmpty())
        dialogs_.error(failure);
}

void calibratePrinters(const SettingsFile& settings, Dialogs& dialogs, PrintDevice& device, QSize labelPixels,
                       const QStringList& printers, const QString& preset, QWidget* parent) {
    if (printers.isEmpty()) {
        dialogs.error(QStringLiteral("没有可校准的打印机,请先在系统中添加打印机"));
        return;
    }
    // The device is captured by reference, which holds because the dialog runs and ends within
    // this function.
    const auto printTestPage = [&device, labelPixels](const QString& printer,
                                                      const PrinterCalibration& calibration) {
        return printFailureText(printCalibrationTestPage(device, labelPixels, printer, calibration));
    };
    CalibrationDialog dialog(printers, preset, settings, printTestPage, dialogs, parent);
    // Cancelling writes nothing, even when test pages were printed with the new values.
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The dialog object outlives exec(), so its boxes can still be read. Only the queue shown at
    // the end is written.
    if (!writePrinterCalibration(settings, dialog.printer(), dialog.calibration()))
        dialogs.error(QStringLiteral("打印机校准无法保存:设置文件 %1 不能写入").arg(settings.path()));
}

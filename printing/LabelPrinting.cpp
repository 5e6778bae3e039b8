// SPDX-License-Identifier: GPL-3.0-or-later
#include "printing/LabelPrinting.h"

#include "designer/DesignSurface.h"
#include "designer/LabelSession.h"
#include "designer/SelectionMarker.h"
#include "platform/Dialogs.h"
#include "platform/SettingsFile.h"
#include "printing/BatchRun.h"
#include "printing/CopySerialMemory.h"
#include "printing/LabelFields.h"
#include "printing/PrintPage.h"
#include "printing/PrintPreview.h"

#include <QCoreApplication>
#include <QRect>

#include <algorithm>
#include <cmath>

namespace {

// The capture for printing paints the surface's own white wherever no object lies.
constexpr std::uint32_t SurfaceBackground = 0xFF000000u;

// Whether the job begun may be drawn with its calibration: asked when it cuts printed parts.
bool calibrationAccepted(const PrintDevice& device, const LabelPage& page, std::int32_t yOffset,
                         const QString& printer) {
    // Called once the job has begun, since only then is the printer, and with it the calibration,
    // settled. It measures the cut on a capture of the surface and keeps the answer in the check
    // that all jobs of the command share.
    CalibrationCutCheck* check = page.calibrationCut;
    const PrinterCalibration calibration = device.jobCalibration();
    if (check == nullptr || (check->dialogs == nullptr && !check->tell) || calibration.isNone())
        return true;
    // The first answer holds for the command's later jobs, even at another offset, and spares them
    // the capture.
    if (check->answer)
        return *check->answer;
    const QSize size = page.surface.size();
    const QImage label = page.surface.captureRegion(0, 0, size.width(), size.height(), SurfaceBackground);
    const CalibrationCut cut = calibrationCutOff(label, yOffset, calibration);
    // The answer stays unset here, so the next job is measured again: the first copy and the
    // further ones may lie at different offsets.
    if (!cut.any())
        return true;
    // With no dialogs, tell must be set, or the first test would have returned.
    if (check->dialogs == nullptr) {
        check->tell(printer, cut);
        check->answer = true;
        return true;
    }
    // The progress of a run steps aside, or the question it waits on would take no input.
    const AwaitingAnswer waiting(check->progress);
    check->answer = check->dialogs->question(calibrationCutQuestion(printer, cut));
    return *check->answer;
}

} // namespace

// A job that has begun must leave here either abandoned or ended. The steps keep their order
// because the picture depends on the begun job's resolution, and the calibration question on its
// printer.
PrintResult printLabelPage(PrintDevice& device, const LabelPage& page, std::int32_t yOffset, bool showDialog,
                           const QString& printerName, JobCopies copies) {
    const QSize size = page.surface.size();
    // Surface pixels are tenths of a millimetre, converted here to the device's units for the page
    // size.
    const PrintResult begun = device.beginPrintJob(showDialog, pixelsToPrinter(size.width()),
                                                   pixelsToPrinter(size.height()), printerName, copies);
    if (!begun.done())
        return begun;
    // A refusal counts as cancelled, not failed, so printFailureText gives no error text for it
    // and printCopies stops.
    if (!calibrationAccepted(device, page, yOffset, begun.printer)) {
        device.abandonPrintJob();
        return {PrintResult::Status::Cancelled, begun.printer, QString()};
    }
    // The same page as its preview shows.
    const QImage picture = labelJobPicture(page, yOffset, device.jobRaster().dotsPerInch);
    device.drawPrintPicture(picture, 0, yOffset, mmToPrinter(page.geometry.printableWidthMm()),
                            mmToPrinter(page.geometry.printableHeightMm()));
    return device.endPrintJob();
}

// The first copy stands outside the loop because it alone has the first margin and may show the
// dialog. Each early return hands back what was reached so far: printed counts only finished jobs,
// and last tells how the latest one ended.
CopiesPrinted printCopies(PrintDevice& device, const LabelPage& page, int copies, bool dialogFirst,
                          const QString& printerName, BatchProgress* progress) {
    CopiesPrinted printed;
    // A count below 1 still prints one copy, and the progress then shows 1 of 1; the loop below
    // does not run.
    const int total = std::max(copies, 1);
    if (progress && !progress->labelStarting(1, total)) {
        printed.cancelled = true;
        return printed;
    }
    // Each copy's numbers are drawn before its job; numbers that run out stop the copies there.
    const auto numbered = [&](int copy) {
        // Copies count from 1 here but numbers from firstCopy: with firstCopy 12, copy 1 takes the
        // number at 12 and copy 3 the one at 14.
        if (page.numbered == nullptr || page.numbered->numberCopy(page.firstCopy + copy - 1))
            return true;
        printed.numbersEnded = true;
        return false;
    };
    if (!numbered(1))
        return printed;
    {
        // Only the first job can wait on the print dialog, so the progress steps aside just for
        // this block and is back before the further copies.
        const AwaitingAnswer waiting(dialogFirst ? progress : nullptr);
        printed.last =
            printLabelPage(device, page, mmToPrinter(page.geometry.firstMargin), dialogFirst, printerName);
    }
    if (!printed.last.done())
        return printed;
    printed.printed = 1;
    // The further copies go to the printer of the first, whatever the system's default printer is.
    const QString printer = printed.last.printer;
    const std::int32_t spacing = mmToPrinter(page.geometry.paperSpacing);
    for (int copy = 2; copy <= copies; ++copy) {
        // The progress takes its cancel between two jobs; the window keeps painting meanwhile.
        if (progress && !progress->labelStarting(copy, total)) {
            printed.cancelled = true;
            return printed;
        }
        // User input is held back while events are handled, so a click or key cannot start
        // something else in the middle of the run.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        if (!numbered(copy))
            return printed;
        printed.last = printLabelPage(device, page, spacing, false, printer);
        if (!printed.last.done())
            return printed;
        ++printed.printed;
    }
    return printed;
}

namespace {

// The box of the label's printed pixels (anything not white), one pixel a tenth of a millimetre; empty
// for a white label.
QRect printedBox(const QImage& label) {
    // Converted so that every pixel is one 32-bit value, which the cast of the scan line below
    // relies on.
    const QImage pixels = label.convertToFormat(QImage::Format_RGB32);
    // The box starts inside out, so the first printed pixel sets all four sides; right still at -1
    // afterwards means none was found.
    int left = pixels.width(), top = pixels.height(), right = -1, bottom = -1;
    for (int y = 0; y < pixels.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x) {
            // The mask drops the alpha byte; only the colour decides whether a pixel is white.
            if ((line[x] & 0xFFFFFFu) == 0xFFFFFFu)
                continue;
            left = std::min(left, x);
            right = std::max(right, x + 1);
            top = std::min(top, y);
            bottom = std::max(bottom, y + 1);
        }
    }
    // right and bottom are one past the last printed pixel, while QRect takes its corners
    // inclusive. A single pixel at (5, 7) gives right 6 and bottom 8, and a box of one by one.
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

} // namespace

std::int32_t labelCutOff(const QImage& label, std::int32_t yOffset) {
    const int height = label.height();
    if (yOffset <= 0 || height <= 0)
        return 0;
    // With a height of 300 and an offset of 20, rows 280 to 299 fall off. Print reaching row 280
    // gives 20, print ending at row 279 gives 0. An offset beyond the height counts as the height.
    const std::int32_t band = std::min<std::int32_t>(yOffset, height);
    const QRect printed = printedBox(label);
    return !printed.isEmpty() && printed.bottom() >= height - band ? band : 0;
}

QString cutOffQuestion(std::int32_t firstCut, std::int32_t furtherCut, int copies) {
    const auto millimetres = [](std::int32_t tenths) { return QString::number(tenths / 10.0, 'f', 1); };
    QStringList lines;
    if (firstCut > 0)
        lines << QStringLiteral("第 1 份标签底部的 %1 毫米将超出纸张,打印不出来").arg(millimetres(firstCut));
    // The further cut matters only when there is a second copy.
    if (furtherCut > 0 && copies >= 2) {
        const QString which =
            copies == 2 ? QStringLiteral("第 2 份") : QStringLiteral("第 2 至 %1 份").arg(copies);
        lines << QStringLiteral("%1标签底部的 %2 毫米将超出纸张,打印不出来")
                     .arg(which, millimetres(furtherCut));
    }
    if (lines.isEmpty())
        return QString();
    lines << QStringLiteral("(首张边距和间距使标签在纸上下移)") << QStringLiteral("是否继续打印?");
    return lines.join(QStringLiteral("\r\n"));
}

// Each side compares how far the print passes the page edge with and without the calibration. On a
// page 400 wide, print ending at 390 with a scale of 2 percent and an offset of 0.5 mm ends at
// 397.8 + 5 = 402.8, so 2.8 tenths are lost and the right cut is 3.
CalibrationCut calibrationCutOff(const QImage& label, std::int32_t yOffset,
                                 const PrinterCalibration& calibration) {
    if (label.isNull() || calibration.isNone())
        return {};
    const QRect printed = printedBox(label);
    if (printed.isEmpty())
        return {};
    const int left = printed.left(), top = printed.top();
    // One is added because QRect's right and bottom are inclusive, and the sums below need the
    // outer edges.
    const int right = printed.right() + 1, bottom = printed.bottom() + 1;
    const double scale = 1.0 + calibration.scalePercent / 100.0;
    const double dx = calibration.offsetXMm * 10.0;
    const double dy = calibration.offsetYMm * 10.0;
    const double width = label.width();
    const double height = label.height();
    const double placedTop = static_cast<double>(top) + yOffset;
    const double placedBottom = static_cast<double>(bottom) + yOffset;
    // Rounded up to whole tenths, after a hair of tolerance for the floating-point sums.
    const auto tenths = [](double calibrated, double plain) {
        // Print still inside the page has a negative overshoot, taken as 0. On a page 300 high, a
        // bottom placed at 310 already loses 10; scaled by 1.02 it lies at 316.2, and only the
        // further 6.2 count, rounded up to 7.
        const double extra = std::max(0.0, calibrated) - std::max(0.0, plain);
        return extra > 1e-6 ? static_cast<std::int32_t>(std::ceil(extra - 1e-6)) : 0;
    };
    CalibrationCut cut;
    // Left and top overshoot lies below zero, hence the changed signs: print from 4 moved by -10
    // starts at -6, a cut of 6.
    cut.left = tenths(-(left * scale + dx), -left);
    cut.right = tenths(right * scale + dx - width, right - width);
    cut.top = tenths(-(placedTop * scale + dy), -placedTop);
    cut.bottom = tenths(placedBottom * scale + dy - height, placedBottom - height);
    return cut;
}

QString calibrationCutQuestion(const QString& printer, const CalibrationCut& cut) {
    if (!cut.any())
        return QString();
    const auto millimetres = [](std::int32_t tenths) { return QString::number(tenths / 10.0, 'f', 1); };
    QStringList sides;
    const std::pair<std::int32_t, QString> parts[] = {{cut.left, QStringLiteral("左侧")},
                                                      {cut.top, QStringLiteral("顶部")},
                                                      {cut.right, QStringLiteral("右侧")},
                                                      {cut.bottom, QStringLiteral("底部")}};
    for (const auto& [amount, side] : parts)
        if (amount > 0)
            sides << QStringLiteral("%1的 %2 毫米").arg(side, millimetres(amount));
    // Both texts go in with one arg call, so a percent sign with a digit in the printer's name is
    // not taken for a placeholder.
    return QStringLiteral("打印机 %1 的校准使标签%2将超出纸张,打印不出来\r\n"
                          "(校准可在“选项 → 打印机校准”中修改)\r\n是否继续打印?")
        .arg(printer, sides.join(QStringLiteral("、")));
}

namespace {

// Whether the copies are to be printed as asked: a very large count is confirmed, and so are offsets
// that cut the bottom of the label, before anything prints.
bool confirmCopies(Dialogs& dialogs, const LabelPage& page, int copies) {
    // Asked first, so a refused count ends the command before the label is captured.
    if (copies > CopiesConfirmedAbove &&
        !dialogs.question(
            QStringLiteral("将打印 %1 份,每份是一个单独的打印任务。\r\n确定要打印这么多份吗?").arg(copies)))
        return false;
    const QSize size = page.surface.size();
    const QImage label = page.surface.captureRegion(0, 0, size.width(), size.height(), SurfaceBackground);
    const std::int32_t firstCut = labelCutOff(label, mmToPrinter(page.geometry.firstMargin));
    const std::int32_t furtherCut =
        copies >= 2 ? labelCutOff(label, mmToPrinter(page.geometry.paperSpacing)) : 0;
    const QString question = cutOffQuestion(firstCut, furtherCut, copies);
    return question.isEmpty() || dialogs.question(question);
}

// Where the copies' numbers start: after the copies the document counted last time when the user
// goes on from there, else at each numbering's start.
std::int64_t firstCopyNumber(const LabelSession& session, Dialogs& dialogs, const FilledLabelFields& filled,
                             const SettingsFile* copyMemory) {
    if (copyMemory == nullptr || !filled.countsCopies())
        return 0;
    const std::int64_t next = CopySerialMemory(*copyMemory).nextCopy(session.document.documentPath);
    const QString nextNumber = filled.firstNumberAt(next);
    // Nothing to go on from: the copies start again without a question. It also keeps next - 1
    // below from going negative.
    if (next <= 0 || nextNumber.isEmpty())
        return 0;
    // next is the first copy not yet printed, so the last printed number is the one before: with
    // next 12 the question names the numbers at 11 and 12.
    return dialogs.question(copySerialContinueQuestion(filled.firstNumberAt(next - 1), nextNumber)) ? next
                                                                                                    : 0;
}

void printFilledLabel(LabelSession& session, Dialogs& dialogs, PrintDevice& device, QrGenerator& generator,
                      FilledLabelFields& filled, bool multiCopyMode, BatchProgress* progress,
                      const SettingsFile* copyMemory) {
    // One check for the whole command: the page points to it, so an answer given at the first copy
    // serves the others.
    CalibrationCutCheck calibrationCut{&dialogs, std::nullopt, progress};
    LabelPage page{session.surface, session.geometry, generator, &filled.contents(), &calibrationCut};

    if (!multiCopyMode) {
        // One job: the print dialog's count of copies is the one that prints, all with the first number.
        const PrintResult result = printLabelPage(device, page, 0, true, QString(), JobCopies::DialogChoice);
        if (const QString failure = printFailureText(result); !failure.isEmpty())
            dialogs.error(failure);
    } else if (const std::optional<QString> typed =
                   dialogs.inputWholeNumber(CopyCountTitle, CopyCountPrompt, CopyCountPreset)) {
        const int copies = std::max(1, settingAsInteger(*typed));
        page.firstCopy = firstCopyNumber(session, dialogs, filled, copyMemory);
        if (filled.countsCopies())
            page.numbered = &filled;
        if (confirmCopies(dialogs, page, copies)) {
            const CopiesPrinted printed = printCopies(device, page, copies, true, QString(), progress);
            // Only finished copies are counted, also when the run stopped early: starting at 12
            // with 5 printed remembers 17, and a copy that failed gets its number again next time.
            if (copyMemory != nullptr && filled.countsCopies() && printed.printed > 0)
                CopySerialMemory(*copyMemory)
                    .remember(session.document.documentPath, page.firstCopy + printed.printed);
            // Numbers run out before a job begins, so the last job's result says nothing about it
            // and this text must come first.
            QString failure = printed.numbersEnded ? CopyNumbersEndedText : printFailureText(printed.last);
            if (!failure.isEmpty()) {
                if (printed.printed > 0)
                    failure += QStringLiteral("\r\n已打印 %1 份,共 %2 份").arg(printed.printed).arg(copies);
                const AwaitingAnswer waiting(progress);
                dialogs.error(failure);
            }
        }
    }
}

} // namespace

QString copySerialContinueQuestion(const QString& lastNumber, const QString& nextNumber) {
    return QStringLiteral("此标签上次打印到序号 %1。\r\n是否从序号 %2 接着打印?\r\n"
                          "(选择“否”从起始序号重新开始)")
        .arg(lastNumber, nextNumber);
}

void printLabel(LabelSession& session, Dialogs& dialogs, PrintDevice& device, QrGenerator& generator,
                bool multiCopyMode, BatchProgress* progress, const SettingsFile* copyMemory) {
    // Hidden before anything captures the surface, or the marker would count as printed parts in
    // the cut checks.
    hideSelectionMarker(session.surface);
    {
        // Every copy of one command carries the date of the moment it was given.
        FilledLabelFields filled(session, generator, fieldMoment(session.fieldClock));
        printFilledLabel(session, dialogs, device, generator, filled, multiCopyMode, progress, copyMemory);
    }
    showSelectionMarker(session.surface);
}

QString printFailureText(const PrintResult& result) {
    // An empty text tells callers to show no box, so a cancelled job passes silently like a
    // printed one.
    switch (result.status) {
    case PrintResult::Status::Done:
    case PrintResult::Status::Cancelled:
        return QString();
    case PrintResult::Status::NoDefaultPrinter:
        return QStringLiteral("打印失败:没有默认打印机,请先在系统中添加打印机");
    case PrintResult::Status::NoSuchPrinter:
        return QStringLiteral("打印失败:找不到打印机 %1").arg(result.printer);
    case PrintResult::Status::Unreachable:
        return QStringLiteral("打印失败:无法连接打印系统(CUPS),请确认打印服务正在运行");
    case PrintResult::Status::Refused:
        return QStringLiteral("打印失败:打印机 %1 没有接受打印任务(%2)").arg(result.printer, result.detail);
    }
    return QString();
}

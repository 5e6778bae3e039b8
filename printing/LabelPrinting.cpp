#include "printing/LabelPrinting.h"

#include "designer/DesignSurface.h"
#include "designer/LabelSession.h"
#include "designer/SelectionMarker.h"
#include "platform/Dialogs.h"
#include "platform/SettingsFile.h"
#include "printing/PrintPage.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

// The capture for printing paints the surface's own white wherever no object lies.
constexpr std::uint32_t SurfaceBackground = 0xFF000000u;

} // namespace

PrintResult printLabelPage(PrintDevice& device, const LabelPage& page, std::int32_t yOffset, bool showDialog,
                           const QString& printerName) {
    const QSize size = page.surface.size();
    const PrintResult begun = device.beginPrintJob(showDialog, pixelsToPrinter(size.width()),
                                                   pixelsToPrinter(size.height()), printerName);
    if (!begun.done())
        return begun;
    QImage picture = labelPageDots(page.surface, page.generator, yOffset, device.jobRaster().dotsPerInch,
                                   page.rowContents);
    if (picture.isNull()) {
        // Too many dots for one picture: the device brings the capture down to what it may draw.
        picture = page.surface.captureRegion(0, 0, size.width(), size.height(), SurfaceBackground);
    }
    device.drawPrintPicture(picture, 0, yOffset, mmToPrinter(page.geometry.printableWidthMm()),
                            mmToPrinter(page.geometry.printableHeightMm()));
    return device.endPrintJob();
}

CopiesPrinted printCopies(PrintDevice& device, const LabelPage& page, int copies, bool dialogFirst,
                          const QString& printerName) {
    CopiesPrinted printed;
    printed.last =
        printLabelPage(device, page, mmToPrinter(page.geometry.firstMargin), dialogFirst, printerName);
    if (!printed.last.done())
        return printed;
    printed.printed = 1;
    // The further copies go to the printer of the first, whatever the system's default printer is.
    const QString printer = printed.last.printer;
    const std::int32_t spacing = mmToPrinter(page.geometry.paperSpacing);
    for (int copy = 2; copy <= copies; ++copy) {
        // The window keeps painting while a long run of copies is spooled; input waits for the end.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        printed.last = printLabelPage(device, page, spacing, false, printer);
        if (!printed.last.done())
            return printed;
        ++printed.printed;
    }
    return printed;
}

void printLabel(LabelSession& session, Dialogs& dialogs, PrintDevice& device, QrGenerator& generator,
                bool multiCopyMode) {
    hideSelectionMarker(session.surface);
    const LabelPage page{session.surface, session.geometry, generator};

    if (!multiCopyMode) {
        const PrintResult result = printLabelPage(device, page, 0, true);
        if (const QString failure = printFailureText(result); !failure.isEmpty())
            dialogs.error(failure);
    } else if (const std::optional<QString> typed =
                   dialogs.inputWholeNumber(CopyCountTitle, CopyCountPrompt, CopyCountPreset)) {
        const int copies = std::max(1, settingAsInteger(*typed));
        const CopiesPrinted printed = printCopies(device, page, copies, true);
        if (QString failure = printFailureText(printed.last); !failure.isEmpty()) {
            if (printed.printed > 0)
                failure += QStringLiteral("\r\n已打印 %1 份,共 %2 份").arg(printed.printed).arg(copies);
            dialogs.error(failure);
        }
    }

    showSelectionMarker(session.surface);
}

QString printFailureText(const PrintResult& result) {
    switch (result.status) {
    case PrintResult::Status::Done:
    case PrintResult::Status::Cancelled:
        return QString();
    case PrintResult::Status::NoDefaultPrinter:
        return QStringLiteral("打印失败:没有默认打印机,请先在系统中添加打印机");
    case PrintResult::Status::NoSuchPrinter:
        return QStringLiteral("打印失败:找不到打印机 %1").arg(result.printer);
    case PrintResult::Status::Refused:
        return QStringLiteral("打印失败:打印机 %1 没有接受打印任务(%2)").arg(result.printer, result.detail);
    }
    return QString();
}

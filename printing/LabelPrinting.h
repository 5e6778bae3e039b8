#pragma once

#include "designer/LabelGeometry.h"
#include "platform/PrintDevice.h"
#include "printing/PrintPage.h"

#include <QString>

#include <cstdint>

class DesignSurface;
class Dialogs;
class QrGenerator;
struct LabelSession;

// The copy-count box of multi-copy printing. The dialog's own count is of no effect: every copy is a
// job of its own, as the prompt tells.
inline const QString CopyCountTitle = QStringLiteral("输入打印份数");
inline const QString CopyCountPrompt = QStringLiteral("请输入打印份数,后续提示框中份数无效");
inline const QString CopyCountPreset = QStringLiteral("1");

// What a print command prints: the label on its surface with its paper, and the QR engine that
// draws its codes anew in each job's printer dots (see labelPageDots).
struct LabelPage {
    const DesignSurface& surface;
    const LabelGeometry& geometry;
    QrGenerator& generator;
    // The elements of a batch row, whose pictures are drawn from these contents (see labelPageDots).
    const RowContents* rowContents = nullptr;
};

// One job with one page: the page is the printable area (the surface's size in tenths of a
// millimetre), the label is drawn at (0, yOffset) at the printable area's size, in the printer's own
// dots. With showDialog the print dialog chooses the printer; otherwise the job goes to printerName,
// or the default printer.
PrintResult printLabelPage(PrintDevice& device, const LabelPage& page, std::int32_t yOffset, bool showDialog,
                           const QString& printerName = QString());

// A number of copies on a roll, each a job of its own: the first at the first margin, through the
// print dialog when dialogFirst, the others at the paper spacing on the printer of the first, without
// a dialog. Stops at the first job that is not printed (a cancelled dialog prints nothing at all).
struct CopiesPrinted {
    int printed = 0;
    PrintResult last; // of the last job tried
};
CopiesPrinted printCopies(PrintDevice& device, const LabelPage& page, int copies, bool dialogFirst,
                          const QString& printerName = QString());

// Toolbar "打印": the label without its selection marker, once through the print dialog, or in
// multi-copy mode as many copies as the copy-count box says (anything below 1 prints one). A job that
// is not printed is told in an error box; the label stays as it was and the marker shows again.
void printLabel(LabelSession& session, Dialogs& dialogs, PrintDevice& device, QrGenerator& generator,
                bool multiCopyMode);

// What the error box says about a job that was not printed; empty for a printed or cancelled one.
QString printFailureText(const PrintResult& result);

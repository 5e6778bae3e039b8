// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "designer/LabelGeometry.h"
#include "platform/PrintDevice.h"
#include "printing/PrintPage.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

class BatchProgress;
class DesignSurface;
class Dialogs;
class FilledLabelFields;
class QrGenerator;
class SettingsFile;
struct LabelSession;

// The copy-count box of multi-copy printing. The print dialog offers no count of its own there:
// every copy is a job of its own, as the prompt tells.
inline const QString CopyCountTitle = QStringLiteral("输入打印份数");
inline const QString CopyCountPrompt = QStringLiteral("请输入打印份数,后续提示框中份数无效");
inline const QString CopyCountPreset = QStringLiteral("1");
// Above this many copies the count is asked to be confirmed: a slip of the finger on the count box
// would otherwise start a run of a hundred thousand jobs.
inline constexpr int CopiesConfirmedAbove = 10000;
// The title of the progress of copies.
inline const QString CopiesProgressTitle = QStringLiteral("多份打印");

// How much of the printed parts of the label, per side in tenths of a millimetre, a calibration pushes
// off the page once the label is drawn yOffset lower, moved by the offsets and scaled from the page's
// corner: only what the calibration adds to what yOffset alone cuts (white is not printed).
struct CalibrationCut {
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
    bool any() const { return left > 0 || top > 0 || right > 0 || bottom > 0; }
};

// The question before a job whose printer's calibration would push printed parts of the label off the
// page. It is asked once a command: the answer holds for the command's further jobs.
struct CalibrationCutCheck {
    Dialogs* dialogs = nullptr;
    std::optional<bool> answer = {};
    // The progress of the command, which steps aside while the question waits; may be null.
    BatchProgress* progress = nullptr;
    // Where nobody can answer (no dialogs): told the first cut, after which every job of the command
    // prints as calibrated. A calibration is the printer's own setting, so a run at the printer goes on
    // rather than stopping half-way, but never without a word.
    std::function<void(const QString& printer, const CalibrationCut& cut)> tell = {};
};

// What a print command prints: the label on its surface with its paper, and the QR engine that
// draws its codes anew in each job's printer dots (see labelPageDots).
struct LabelPage {
    const DesignSurface& surface;
    const LabelGeometry& geometry;
    QrGenerator& generator;
    // The elements of a batch row, whose pictures are drawn from these contents (see labelPageDots).
    const RowContents* rowContents = nullptr;
    // Asks before a calibration cuts the label; null prints as calibrated without asking.
    CalibrationCutCheck* calibrationCut = nullptr;
    // The elements that count up copy by copy, numbered by printCopies for each copy (the k-th copy,
    // from 0, gets the number at firstCopy + k); null when nothing counts.
    FilledLabelFields* numbered = nullptr;
    std::int64_t firstCopy = 0;
};

// One job with one page: the page is the printable area (the surface's size in tenths of a
// millimetre), the label is drawn at (0, yOffset) at the printable area's size, in the printer's own
// dots. With showDialog the print dialog chooses the printer; otherwise the job goes to printerName,
// or the default printer. copies says whether the dialog's count of copies applies.
PrintResult printLabelPage(PrintDevice& device, const LabelPage& page, std::int32_t yOffset, bool showDialog,
                           const QString& printerName = QString(), JobCopies copies = JobCopies::One);

// A number of copies on a roll, each a job of its own: the first at the first margin, through the
// print dialog when dialogFirst, the others at the paper spacing on the printer of the first, without
// a dialog. Stops at the first job that is not printed (a cancelled dialog prints nothing at all), or
// after the job under way when the progress (which may be null) is cancelled.
struct CopiesPrinted {
    int printed = 0;
    PrintResult last;          // of the last job tried
    bool cancelled = false;    // by the progress
    bool numbersEnded = false; // a counting element's next number would leave its bounds
};

// What the error box says when the numbers of the elements that count up ran out.
inline const QString CopyNumbersEndedText = QStringLiteral("序号已超出范围(最多 15 位),后面的份数没有打印");
CopiesPrinted printCopies(PrintDevice& device, const LabelPage& page, int copies, bool dialogFirst,
                          const QString& printerName = QString(), BatchProgress* progress = nullptr);

// How much of the label, in tenths of a millimetre from its bottom, falls off a page of the label's
// height when drawn yOffset lower: 0 where nothing printed lies there (white is not printed).
std::int32_t labelCutOff(const QImage& label, std::int32_t yOffset);

// The question before copies whose bottom falls off the page: how many millimetres of the first copy
// and of the further ones are cut. Empty when nothing printed is cut.
QString cutOffQuestion(std::int32_t firstCut, std::int32_t furtherCut, int copies);

// The cut of the label on a page (see CalibrationCut).
CalibrationCut calibrationCutOff(const QImage& label, std::int32_t yOffset,
                                 const PrinterCalibration& calibration);

// The question for that cut on the printer: empty when nothing is cut.
QString calibrationCutQuestion(const QString& printer, const CalibrationCut& cut);

// Toolbar "打印": the label without its selection marker, once through the print dialog, which may
// print it several times, or in multi-copy mode as many copies as the copy-count box says (anything
// below 1 prints one), each a job of its own. A count above CopiesConfirmedAbove, and copies whose
// offset pushes printed parts off the page, are asked about first; the progress (which may be null)
// shows the copies and cancels after the job under way. A job that is not printed is told in an error
// box; the label stays as it was and the marker shows again.
//
// Elements that count up ("每份递增") carry the number of each copy. When copyMemory is given and the
// label has a file, the copies numbered are remembered for it there, and the next multi-copy print
// asks whether to go on from the next number (yes) or to start again (no).
void printLabel(LabelSession& session, Dialogs& dialogs, PrintDevice& device, QrGenerator& generator,
                bool multiCopyMode, BatchProgress* progress = nullptr,
                const SettingsFile* copyMemory = nullptr);

// The question before copies whose numbers could go on from where the document's last run ended.
QString copySerialContinueQuestion(const QString& lastNumber, const QString& nextNumber);

// What the error box says about a job that was not printed; empty for a printed or cancelled one.
QString printFailureText(const PrintResult& result);

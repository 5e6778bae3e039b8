// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/PrintDevice.h"
#include "platform/PrinterCalibration.h"

#include <QDialog>
#include <QSize>
#include <QStringList>

#include <functional>

class Dialogs;
class QComboBox;
class QDoubleSpinBox;
class QPushButton;

// The window title and menu item of printer calibration.
inline const QString CalibrationTitle = QStringLiteral("打印机校准");

// The page a calibration is measured on, at the label's size (one pixel a tenth of a millimetre):
// the label's outline, a cross through its centre with a mark every millimetre, and scales along the
// top and left edges with a mark every millimetre from the corner, longer every 5 and 10. Measured on
// paper, the outline tells the offsets and the scales tell the size the printer really prints.
QImage calibrationTestPage(QSize pixels);

// Prints the test page on the printer with the calibration given (not yet kept), without a dialog.
PrintResult printCalibrationTestPage(PrintDevice& device, QSize pixels, const QString& printer,
                                     const PrinterCalibration& calibration);

// The calibration of one printer at a time: its queue, the horizontal and vertical offsets in
// millimetres and the scale correction in percent. Choosing another queue shows the values kept for
// it; "打印测试页" prints with the values shown. OK keeps the values for the queue shown.
class CalibrationDialog : public QDialog {
public:
    // printTestPage prints with the queue and values shown and says why it could not (empty: printed).
    using TestPagePrinter = std::function<QString(const QString& printer, const PrinterCalibration&)>;

    CalibrationDialog(const QStringList& printers, const QString& preset, const SettingsFile& settings,
                      TestPagePrinter printTestPage, Dialogs& dialogs, QWidget* parent = nullptr);

    QString printer() const;
    PrinterCalibration calibration() const;

    QComboBox* printers() const { return printers_; }
    QDoubleSpinBox* offsetX() const { return offsetX_; }
    QDoubleSpinBox* offsetY() const { return offsetY_; }
    QDoubleSpinBox* scale() const { return scale_; }
    QPushButton* testPageButton() const { return testPage_; }

private:
    void showKept();
    void printTestPage();

    SettingsFile settings_;
    TestPagePrinter printTestPage_;
    Dialogs& dialogs_;
    QComboBox* printers_ = nullptr;
    QDoubleSpinBox* offsetX_ = nullptr;
    QDoubleSpinBox* offsetY_ = nullptr;
    QDoubleSpinBox* scale_ = nullptr;
    QPushButton* testPage_ = nullptr;
};

// 选项 "打印机校准": the dialog for the print system's queues, preset to the default printer. OK keeps
// the calibration in the settings file, and a failed write says so in an error box. Without any queue
// an error box says so and nothing opens.
void calibratePrinters(const SettingsFile& settings, Dialogs& dialogs, PrintDevice& device, QSize labelPixels,
                       const QStringList& printers, const QString& preset, QWidget* parent);

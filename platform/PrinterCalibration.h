// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/SettingsFile.h"

#include <QString>

#include <functional>

// How one printer's output is corrected so that labels land where they are designed: the page content
// moved right and down by the offsets, and made larger by the scale correction (a printer whose feed
// or head prints 1 % short is given +1 %). Zero everywhere is no correction.
struct PrinterCalibration {
    double offsetXMm = 0;
    double offsetYMm = 0;
    double scalePercent = 0;

    bool isNone() const { return offsetXMm == 0 && offsetYMm == 0 && scalePercent == 0; }
    bool operator==(const PrinterCalibration&) const = default;
};

// The ranges the calibration dialog offers; a stored value outside them is not used.
inline constexpr double MaxCalibrationOffsetMm = 10.0;
inline constexpr double MaxCalibrationScalePercent = 2.0;

// The resolution the page is drawn at so that, laid dot for dot onto the printer's dots, it comes out
// scaled by the correction. Whole dots per inch keep every bar and module a whole number of dots; the
// correction is therefore met to within half a dot per inch (0.25 % at 203 dpi).
int calibratedDotsPerInch(int dotsPerInch, const PrinterCalibration& calibration);

// An offset in millimetres as whole dots of the printer, rounded to the nearest.
int calibrationOffsetDots(double offsetMm, int dotsPerInch);

// Calibrations live in section "Calibration" of the settings file, one key per print queue. Queue
// names come from the print system (and from other servers), so the key is the name's UTF-8 bytes
// percent-encoded: nothing in a name can break the INI line or meet another queue's key. The value is
// "X,Y,SCALE" in millimetres and percent with a '.' as decimal point, e.g. "1.5,-0.3,0.25".
inline const QString CalibrationSection = QStringLiteral("Calibration");
QString calibrationKey(const QString& queue);
QString calibrationValue(const PrinterCalibration& calibration);
// No correction for a missing, malformed or out-of-range value: a value edited by hand never moves a
// label by more than the dialog allows.
PrinterCalibration parseCalibrationValue(const QString& value);

PrinterCalibration readPrinterCalibration(const SettingsFile& settings, const QString& queue);
bool writePrinterCalibration(const SettingsFile& settings, const QString& queue,
                             const PrinterCalibration& calibration);

// The kept calibrations as a print device looks them up, read anew for every job so that a calibration
// saved meanwhile applies to the next job.
std::function<PrinterCalibration(const QString& queue)> calibrationsIn(const SettingsFile& settings);

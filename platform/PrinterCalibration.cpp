// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/PrinterCalibration.h"

#include <QStringList>
#include <QUrl>

#include <algorithm>
#include <cmath>

// Turns a printer's correction into dots and keeps it in the settings as text. Reading and writing
// build the key the same way, so a value is found again under its queue's name. Ranges are checked
// on reading, where refused text becomes zero correction, so a print job needs no error path for
// it.
int calibratedDotsPerInch(int dotsPerInch, const PrinterCalibration& calibration) {
    if (dotsPerInch <= 0)
        return dotsPerInch;
    // Multiplied before dividing, so that a half (300 dpi at +0.5 %) is exactly a half and rounds up.
    const double scaled = dotsPerInch * (100.0 + calibration.scalePercent) / 100.0;
    // 203 dpi at +1 % is 205.03, so 205. The lower bound keeps the result usable as a divisor.
    return std::max(1, static_cast<int>(std::lround(scaled)));
}

int calibrationOffsetDots(double offsetMm, int dotsPerInch) {
    // 1.5 mm at 203 dpi is 11.99 dots, so 12; halves round away from zero, alike in both
    // directions.
    return static_cast<int>(std::lround(offsetMm * dotsPerInch / 25.4));
}

QString calibrationKey(const QString& queue) {
    return QString::fromLatin1(QUrl::toPercentEncoding(queue));
}

QString calibrationValue(const PrinterCalibration& calibration) {
    // QString::number ignores the desktop's locale, so no decimal comma can mix with the
    // separating ones.
    const auto number = [](double value) { return QString::number(value, 'f', 2); };
    return number(calibration.offsetXMm) + u',' + number(calibration.offsetYMm) + u',' +
           number(calibration.scalePercent);
}

PrinterCalibration parseCalibrationValue(const QString& value) {
    const QStringList parts = value.split(u',');
    if (parts.size() != 3)
        return {};
    double numbers[3] = {};
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        numbers[i] = parts[i].trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(numbers[i]))
            return {};
    }
    // A hair of tolerance for values written with more decimals than the dialog shows.
    constexpr double Slack = 1e-9;
    // One number out of range drops all three: "10.5,0,1" loses its scale too.
    if (std::abs(numbers[0]) > MaxCalibrationOffsetMm + Slack ||
        std::abs(numbers[1]) > MaxCalibrationOffsetMm + Slack ||
        std::abs(numbers[2]) > MaxCalibrationScalePercent + Slack)
        return {};
    return {numbers[0], numbers[1], numbers[2]};
}

PrinterCalibration readPrinterCalibration(const SettingsFile& settings, const QString& queue) {
    if (queue.isEmpty())
        return {};
    return parseCalibrationValue(settings.readSettingIn(CalibrationSection, calibrationKey(queue)));
}

bool writePrinterCalibration(const SettingsFile& settings, const QString& queue,
                             const PrinterCalibration& calibration) {
    if (queue.isEmpty())
        return false;
    return settings.writeSettingIn(CalibrationSection, calibrationKey(queue), calibrationValue(calibration));
}

std::function<PrinterCalibration(const QString& queue)> calibrationsIn(const SettingsFile& settings) {
    // The settings are captured by copy, so the function may outlive the caller's reference.
    return [settings](const QString& queue) { return readPrinterCalibration(settings, queue); };
}

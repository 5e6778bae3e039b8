// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/PrinterCalibration.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(PrinterCalibrationSettings, EveryQueueKeepsItsOwnValuesWhateverItsName) {
    QTemporaryDir folder;
    const SettingsFile settings(folder.filePath("boot.ini"));
    ASSERT_TRUE(settings.writeSetting("间距", "3"));
    // Names that would break an INI line, or meet another name's key, if they were written as they are.
    const struct {
        QString queue;
        PrinterCalibration calibration;
    } cases[] = {
        {"Zebra", {2.0, -1.5, 0.25}},
        {"Edge", {-10.0, 10.0, -2.0}},
        {"a=b", {0.1, 0, 0}},
        {"[Pinvaro]", {0, 0.2, 0}},
        {";comment", {0, 0, 1.5}},
        {" padded ", {0.3, 0, 0}},
        {"office/draft", {0.4, 0.5, 0.01}},
        {"标签机 2", {-0.7, 0, 0}},
        {"ipp://host:631/printers/Zebra", {1.1, 1.2, 1.3}},
        {"line\nbreak", {0.9, 0, 0}},
    };
    for (const auto& c : cases)
        ASSERT_TRUE(writePrinterCalibration(settings, c.queue, c.calibration)) << c.queue.toStdString();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.queue.toStdString());
        const PrinterCalibration read = readPrinterCalibration(settings, c.queue);
        EXPECT_DOUBLE_EQ(read.offsetXMm, c.calibration.offsetXMm);
        EXPECT_DOUBLE_EQ(read.offsetYMm, c.calibration.offsetYMm);
        EXPECT_DOUBLE_EQ(read.scalePercent, c.calibration.scalePercent);
    }
    // The print system tells queue names apart regardless of case, and so do the keys.
    EXPECT_EQ(readPrinterCalibration(settings, "ZEBRA"), (PrinterCalibration{2.0, -1.5, 0.25}));
    EXPECT_TRUE(readPrinterCalibration(settings, "Other").isNone());
    EXPECT_TRUE(readPrinterCalibration(settings, QString()).isNone());
    EXPECT_FALSE(writePrinterCalibration(settings, QString(), {1, 1, 1}));
    // The options stay where they were, and the records are readable as text.
    EXPECT_EQ(settings.readSetting("间距"), "3");
    const QByteArray text = fileBytes(settings.path());
    EXPECT_TRUE(text.contains("[Calibration]")) << text.toStdString();
    EXPECT_TRUE(text.contains("Zebra=2.00,-1.50,0.25")) << text.toStdString();
    EXPECT_TRUE(text.contains("a%3Db=0.10,0.00,0.00")) << text.toStdString();

    // A calibration written again replaces the old one.
    ASSERT_TRUE(writePrinterCalibration(settings, "Zebra", {}));
    EXPECT_TRUE(readPrinterCalibration(settings, "Zebra").isNone());
}

TEST(PrinterCalibrationSettings, AValueEditedOutOfShapeOrRangeCorrectsNothing) {
    const struct {
        const char* value;
        PrinterCalibration expected;
    } cases[] = {
        {"1.5,-0.3,0.25", {1.5, -0.3, 0.25}},
        {" 1.5 , -0.3 , 0.25 ", {1.5, -0.3, 0.25}},
        {"10,-10,2", {10, -10, 2}},
        {"", {}},
        {"1.5,-0.3", {}},
        {"1.5,-0.3,0.25,4", {}},
        {"1,5;0,3;0,25", {}},
        {"a,b,c", {}},
        {"10.1,0,0", {}},
        {"0,-11,0", {}},
        {"0,0,2.5", {}},
        {"nan,0,0", {}},
        {"inf,0,0", {}},
        {"1e3,0,0", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(parseCalibrationValue(QString::fromUtf8(c.value)), c.expected);
    }
}

TEST(PrinterCalibration, TheScaleIsAWholeResolutionAndTheOffsetWholeDots) {
    const struct {
        int dpi;
        PrinterCalibration calibration;
        int dotsPerInch, dotsAcross, dotsDown;
    } cases[] = {
        {203, {}, 203, 0, 0},
        {203, {2.0, 1.0, 2.0}, 207, 16, 8},   // 2 mm at 8 dots a millimetre
        {203, {-0.1, 0.1, -2.0}, 199, -1, 1}, // 0.8 dots round to one
        {300, {2.0, -0.5, 0.5}, 302, 24, -6},
        {600, {10, 0, 1.0}, 606, 236, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dpi * 10 + c.calibration.scalePercent);
        EXPECT_EQ(calibratedDotsPerInch(c.dpi, c.calibration), c.dotsPerInch);
        EXPECT_EQ(calibrationOffsetDots(c.calibration.offsetXMm, c.dpi), c.dotsAcross);
        EXPECT_EQ(calibrationOffsetDots(c.calibration.offsetYMm, c.dpi), c.dotsDown);
    }
}

} // namespace

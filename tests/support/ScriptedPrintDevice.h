// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/PrintDevice.h"

#include <QImage>
#include <QString>

#include <deque>
#include <functional>
#include <vector>

// A print device for tests: records every call and answers as told. The print dialog "chooses"
// dialogPrinter; a job without a dialog goes to the printer named or else to defaultPrinter.
class ScriptedPrintDevice : public PrintDevice {
public:
    struct Drawing {
        QImage picture;
        std::int32_t x, y, width, height;
    };
    struct Job {
        bool showDialog = false;
        std::int32_t pageWidth = 0, pageHeight = 0;
        QString printerAsked; // the name passed to beginPrintJob
        QString printer;      // the printer the job went to
        JobCopies copiesAsked = JobCopies::One;
        int copies = 1; // what the job prints
        std::vector<Drawing> drawings;
        bool ended = false;
        PrinterCalibration calibration; // what the job was drawn with
    };

    // One dot a design pixel unless a test says otherwise: the drawn picture is then the label's own.
    PrinterRaster raster{254, false};
    QString defaultPrinter = QStringLiteral("Default");
    QString dialogPrinter = QStringLiteral("Chosen");
    int dialogCopies = 1;                  // the count typed into a print dialog that offers one
    std::deque<bool> dialogAnswers;        // true: OK; an empty queue answers OK
    std::deque<PrintResult> beginFailures; // taken by the next jobs that would begin, while any remain
    std::deque<PrintResult> endResults;    // the next jobs' results; empty: accepted
    std::vector<Job> jobs;                 // every job begun, dialogs cancelled included
    std::vector<QString> calls;            // "begin", "draw", "end", in order
    // The calibration every job's printer has.
    PrinterCalibration calibration;
    // Called at every draw, while the job is open: a test looks at the program's state there.
    std::function<void()> whileDrawing;

    PrintResult beginPrintJob(bool showDialog, std::int32_t pageWidth, std::int32_t pageHeight,
                              const QString& printerName, JobCopies copies) override {
        calls.push_back(QStringLiteral("begin"));
        Job job{showDialog, pageWidth, pageHeight, printerName, QString(), copies, 1, {}, false, calibration};
        job.printer = printerName.isEmpty() ? defaultPrinter : printerName;
        if (showDialog) {
            const bool ok = dialogAnswers.empty() || dialogAnswers.front();
            if (!dialogAnswers.empty())
                dialogAnswers.pop_front();
            if (!ok) {
                jobs.push_back(job);
                open_ = false;
                return {PrintResult::Status::Cancelled, job.printer, QString()};
            }
            job.printer = dialogPrinter;
            if (copies == JobCopies::DialogChoice)
                job.copies = dialogCopies;
        }
        jobs.push_back(job);
        if (!beginFailures.empty()) {
            PrintResult failure = beginFailures.front();
            beginFailures.pop_front();
            open_ = false;
            return failure;
        }
        open_ = true;
        return {PrintResult::Status::Done, job.printer, QString()};
    }
    QString jobPrinterName() const override { return open_ ? jobs.back().printer : QString(); }
    PrinterRaster jobRaster() const override { return raster; }
    void drawPrintPicture(const QImage& picture, std::int32_t x, std::int32_t y, std::int32_t width,
                          std::int32_t height) override {
        calls.push_back(QStringLiteral("draw"));
        if (!open_) {
            drawnOutsideAJob = true;
            return;
        }
        jobs.back().drawings.push_back({picture, x, y, width, height});
        if (whileDrawing)
            whileDrawing();
    }
    PrintResult endPrintJob() override {
        calls.push_back(QStringLiteral("end"));
        if (!open_) {
            endedOutsideAJob = true;
            return {PrintResult::Status::Refused, QString(), QStringLiteral("no job")};
        }
        open_ = false;
        jobs.back().ended = true;
        if (endResults.empty())
            return {PrintResult::Status::Done, jobs.back().printer, QString()};
        PrintResult result = endResults.front();
        endResults.pop_front();
        return result;
    }

    PrinterCalibration jobCalibration() const override {
        return open_ ? jobs.back().calibration : calibration;
    }
    void setJobCalibration(const PrinterCalibration& value) override {
        if (open_)
            jobs.back().calibration = value;
    }
    void abandonPrintJob() override {
        calls.push_back(QStringLiteral("abandon"));
        open_ = false;
    }

    // The jobs that were begun and ended: what the printers received, accepted or not.
    std::vector<Job> endedJobs() const {
        std::vector<Job> ended;
        for (const Job& job : jobs)
            if (job.ended)
                ended.push_back(job);
        return ended;
    }

    bool drawnOutsideAJob = false;
    bool endedOutsideAJob = false;

private:
    bool open_ = false;
};

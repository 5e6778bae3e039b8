// SPDX-License-Identifier: GPL-3.0-or-later
// Printing through a real CUPS scheduler of the test's own, onto two queues whose printers the test
// plays itself on sockets of 127.0.0.1:
//   - "Zebra", a 203 dpi ZPL label printer on the Zebra driver that CUPS ships: the test decodes the
//     graphic of every job into a bitmap, which must be the label's dots exactly, and reads every
//     code of the label from it;
//   - "LabelPdf", a printer that takes PDF (the filters hand on the PDF they make, as for a PDF
//     printer): the page must be the printable area, and its picture, rasterised, the label.
#include "designer/DesignSurface.h"
#include "designer/ElementDescriptor.h"
#include "designer/LabelSession.h"
#include "designer/SelectionMarker.h"
#include "platform/CupsPrinters.h"
#include "platform/PrintRaster.h"
#include "platform/PrinterCalibration.h"
#include "platform/QtPrintDevice.h"
#include "printing/BatchProgressDialog.h"
#include "printing/BatchTable.h"
#include "printing/BatchWindow.h"
#include "printing/CalibrationDialog.h"
#include "printing/LabelPrinting.h"
#include "printing/PrintPage.h"
#include "qr/QrGenerator.h"
#include "support/CodeReading.h"
#include "support/EnterTyper.h"
#include "support/ExampleLabels.h"
#include "support/PdfPrinterPpd.h"
#include "support/PrivateCupsServer.h"
#include "support/ScriptedDialogs.h"
#include "support/ScriptedServices.h"
#include "support/SocketPrinter.h"
#include "support/ZplGraphics.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

namespace {

constexpr int ZebraDpi = 203;
constexpr int PdfDpi = 300;

// The dots a printer of that raster should receive for the label at yOffset: the label's page dots
// on a white page as large as the page's dots.
QImage expectedPage(const DesignSurface& surface, QrGenerator& generator, std::int32_t yOffset,
                    const PrinterRaster& raster) {
    const QSize size = surface.size();
    const QImage dots = labelPageDots(surface, generator, yOffset, raster.dotsPerInch);
    QImage page(static_cast<int>(dotSpan(0, size.width(), raster.dotsPerInch).count),
                static_cast<int>(dotSpan(0, size.height(), raster.dotsPerInch).count), QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter(&page).drawImage(0, static_cast<int>(dotSpan(yOffset, size.height(), raster.dotsPerInch).first),
                              raster.monochrome ? monochromeDots(dots) : dots);
    return page;
}

// Pixels that differ between the two, over the part both cover.
int differingPixels(const QImage& a, const QImage& b, int width, int height) {
    const QImage first = a.convertToFormat(QImage::Format_RGB32);
    const QImage second = b.convertToFormat(QImage::Format_RGB32);
    int differing = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            differing += first.pixel(x, y) != second.pixel(x, y);
    return differing;
}

// The PDF rendered by Ghostscript at the resolution given; a null image when it cannot be.
QImage rasterisedPdf(const QByteArray& pdf, const QString& folder, int dpi) {
    const QString input = folder + QStringLiteral("/job.pdf");
    const QString output = folder + QStringLiteral("/job.png");
    QFile file(input);
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size())
        return QImage();
    file.close();
    const QString gs = QStandardPaths::findExecutable(QStringLiteral("gs"));
    if (gs.isEmpty())
        return QImage();
    QProcess process;
    process.start(gs, {QStringLiteral("-q"), QStringLiteral("-dSAFER"), QStringLiteral("-dBATCH"),
                       QStringLiteral("-dNOPAUSE"), QStringLiteral("-sDEVICE=png16m"),
                       QStringLiteral("-r%1").arg(dpi), QStringLiteral("-sOutputFile=") + output, input});
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return QImage();
    }
    return QImage(output);
}

// The page size of the PDF's first page in points.
std::optional<QSizeF> pdfPageSize(const QByteArray& pdf) {
    static const QRegularExpression box(
        QStringLiteral("/MediaBox\\s*\\[\\s*([-\\d.]+)\\s+([-\\d.]+)\\s+([-\\d.]+)\\s+([-\\d.]+)\\s*\\]"));
    const QRegularExpressionMatch match = box.match(QString::fromLatin1(pdf));
    if (!match.hasMatch())
        return std::nullopt;
    return QSizeF(match.captured(3).toDouble() - match.captured(1).toDouble(),
                  match.captured(4).toDouble() - match.captured(2).toDouble());
}

// Runs action on the print dialog once it is open; gives up after a few seconds.
void whenPrintDialogOpens(std::function<void(QPrintDialog&)> action, int attemptsLeft = 500) {
    QTimer::singleShot(10, [action = std::move(action), attemptsLeft]() mutable {
        if (auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget()))
            action(*dialog);
        else if (attemptsLeft > 0)
            whenPrintDialogOpens(std::move(action), attemptsLeft - 1);
    });
}

void choosePrinter(QPrintDialog& dialog, const QString& printer) {
    for (auto* printers : dialog.findChildren<QComboBox*>(QStringLiteral("printers")))
        printers->setCurrentIndex(printers->findText(printer));
}

class CupsPrintingTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(QFileInfo(CupsScheduler).isExecutable()) << "the CUPS scheduler is not installed";
        const QString failure = server.start();
        ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
        ASSERT_TRUE(zebra.listen());
        ASSERT_TRUE(pdfPrinter.listen());
        const QString ppd = writePdfPrinterPpd(server.folder());
        ASSERT_FALSE(ppd.isEmpty());
        const QString zebraAdded = server.addQueue("Zebra", zebra.deviceUri(), "drv:///sample.drv/zebra.ppd");
        ASSERT_TRUE(zebraAdded.isEmpty()) << zebraAdded.toStdString();
        const QString pdfAdded = server.addQueue("LabelPdf", pdfPrinter.deviceUri(), ppd);
        ASSERT_TRUE(pdfAdded.isEmpty()) << pdfAdded.toStdString();
        labels = composeExampleLabels(generator);
        ASSERT_FALSE(labels.empty());
    }

    // The label on the surface without its marker, as the print command prints it.
    LabelPage pageOf(const ExampleLabel& label) {
        putOnSurface(label, session);
        hideSelectionMarker(session.surface);
        return LabelPage{session.surface, session.geometry, generator};
    }

    // The one graphic of the next job on the Zebra printer.
    QImage nextZebraGraphic(int* printWidth = nullptr) {
        const std::optional<QByteArray> job = zebra.nextJob();
        if (!job) {
            ADD_FAILURE() << "no job reached the ZPL printer\n" << server.errorLog().toStdString();
            return QImage();
        }
        const std::vector<QImage> graphics = decodeZplGraphics(*job);
        EXPECT_EQ(graphics.size(), 1u) << job->left(400).toStdString();
        if (printWidth != nullptr)
            *printWidth = zplPrintWidth(*job);
        return graphics.empty() ? QImage() : graphics.front();
    }

    QString jobsListed() const {
        return server
            .output(QStringLiteral("lpstat"),
                    {QStringLiteral("-W"), QStringLiteral("all"), QStringLiteral("-o")})
            .value_or(QStringLiteral("lpstat failed"));
    }

    PrivateCupsServer server;
    SocketPrinter zebra;
    SocketPrinter pdfPrinter;
    QrGenerator generator;
    std::vector<ExampleLabel> labels;
    LabelSession session;
    QtPrintDevice device;
};

TEST_F(CupsPrintingTest, AZplPrinterReceivesTheLabelDotForDotAndEveryCodeScans) {
    for (const ExampleLabel& label : labels) {
        SCOPED_TRACE(label.name.toStdString());
        const LabelPage page = pageOf(label);
        const PrintResult printed = printLabelPage(device, page, 0, false, "Zebra");
        ASSERT_TRUE(printed.done()) << printed.detail.toStdString();
        EXPECT_EQ(printed.printer, "Zebra");

        int printWidth = 0;
        const QImage graphic = nextZebraGraphic(&printWidth);
        ASSERT_FALSE(graphic.isNull());
        // 47 x 30 mm at 8 dots a millimetre is 375.6 x 239.8 dots: rows of 47 bytes, about 240 rows.
        const QImage expected = expectedPage(session.surface, generator, 0, {ZebraDpi, true});
        EXPECT_EQ(graphic.width(), (expected.width() + 7) / 8 * 8);
        EXPECT_LE(std::abs(graphic.height() - expected.height()), 1);
        EXPECT_LE(std::abs(printWidth - expected.width()), 1);
        // Nothing resampled the dots on the way: the printer prints what the program drew.
        EXPECT_EQ(differingPixels(graphic, expected, std::min(printWidth, expected.width()),
                                  std::min(graphic.height(), expected.height())),
                  0);
        EXPECT_EQ(readEveryCode(asSeenByAScanner(graphic)), label.codes);
        if (label.geometry.printableWidthMm() == 47 && label.geometry.printableHeightMm() == 30) {
            EXPECT_EQ(graphic.width(), 376);
            EXPECT_LE(std::abs(graphic.height() - 240), 1);
        }
    }
}

// The sample documents, barcodes among their codes: every code reads from the dots the printer gets.
TEST_F(CupsPrintingTest, EveryCodeOfTheSampleDocumentsScansFromTheZplPrint) {
    const std::vector<ExampleLabel> documents = exampleDocuments();
    ASSERT_EQ(documents.size(), 3u);
    for (const ExampleLabel& label : documents) {
        SCOPED_TRACE(label.name.toStdString());
        const PrintResult printed = printLabelPage(device, pageOf(label), 0, false, "Zebra");
        ASSERT_TRUE(printed.done()) << printed.detail.toStdString();
        const QImage graphic = nextZebraGraphic();
        ASSERT_FALSE(graphic.isNull());
        EXPECT_EQ(readEveryCode(asSeenByAScanner(graphic)), label.codes);
    }
}

// The samples of the other symbologies: each code, read where its element lies as a scanner aimed at
// it reads it, from the dots the 203-dpi ZPL printer gets (this zxing-cpp misses a Data Matrix in a
// picture that also holds a linear code).
TEST_F(CupsPrintingTest, EveryCodeOfTheSymbologySamplesScansFromTheZplPrint) {
    const std::vector<ExampleLabel> documents = symbologyExampleDocuments();
    ASSERT_EQ(documents.size(), 3u);
    for (const ExampleLabel& label : documents) {
        SCOPED_TRACE(label.name.toStdString());
        const PrintResult printed = printLabelPage(device, pageOf(label), 0, false, "Zebra");
        ASSERT_TRUE(printed.done()) << printed.detail.toStdString();
        const QImage graphic = nextZebraGraphic();
        ASSERT_FALSE(graphic.isNull());
        std::vector<ReadCode> codes;
        for (std::int32_t k = 0; k < session.surface.objectCount(); ++k) {
            const std::int32_t id = session.surface.objectAt(k);
            if (parseDescriptor(session.surface.getTag(id)).kind != ElementKind::Barcode)
                continue;
            const DotSpan across =
                dotSpan(session.surface.objectLeft(id), session.surface.objectWidth(id), ZebraDpi);
            const DotSpan down =
                dotSpan(session.surface.objectTop(id), session.surface.objectHeight(id), ZebraDpi);
            const QImage element = graphic.copy(static_cast<int>(across.first), static_cast<int>(down.first),
                                                static_cast<int>(across.count), static_cast<int>(down.count));
            for (const ReadCode& code : readEveryCode(asSeenByAScanner(element)))
                codes.push_back(code);
        }
        std::sort(codes.begin(), codes.end());
        EXPECT_EQ(codes, label.codes);
    }
}

TEST_F(CupsPrintingTest, CopiesOnARollAreJobsOfTheirOwnAtTheirOffsets) {
    const ExampleLabel& label = labels.front();
    const LabelPage page = pageOf(label);
    session.geometry.firstMargin = 2;
    session.geometry.paperSpacing = 3;
    const CopiesPrinted printed = printCopies(device, page, 3, false, "Zebra");
    ASSERT_EQ(printed.printed, 3) << printed.last.detail.toStdString();

    const std::int32_t offsets[] = {20, 30, 30};
    std::vector<int> firstDarkRows;
    for (const std::int32_t offset : offsets) {
        SCOPED_TRACE(offset);
        int printWidth = 0;
        const QImage graphic = nextZebraGraphic(&printWidth);
        ASSERT_FALSE(graphic.isNull());
        const QImage expected = expectedPage(session.surface, generator, offset, {ZebraDpi, true});
        EXPECT_EQ(differingPixels(graphic, expected, std::min(printWidth, expected.width()),
                                  std::min(graphic.height(), expected.height())),
                  0);
        EXPECT_EQ(readEveryCode(asSeenByAScanner(graphic)), label.codes);
        int row = 0;
        const QImage grey = graphic.convertToFormat(QImage::Format_Grayscale8);
        for (row = 0; row < grey.height(); ++row) {
            const uchar* line = grey.constScanLine(row);
            if (std::any_of(line, line + printWidth, [](uchar v) { return v < 128; }))
                break;
        }
        firstDarkRows.push_back(row);
    }
    // 2 mm and 3 mm at 8 dots a millimetre: the first copy 16 dots down, the others 24.
    ASSERT_EQ(firstDarkRows.size(), 3u);
    EXPECT_EQ(firstDarkRows[1] - firstDarkRows[0], 8);
    EXPECT_EQ(firstDarkRows[2], firstDarkRows[1]);
    EXPECT_FALSE(zebra.nextJob(2000)) << "a fourth job";
}

TEST_F(CupsPrintingTest, APdfPrintersPageIsThePrintableAreaAndShowsTheLabel) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (const ExampleLabel& label : labels) {
        SCOPED_TRACE(label.name.toStdString());
        const LabelPage page = pageOf(label);
        const PrintResult printed = printLabelPage(device, page, 0, false, "LabelPdf");
        ASSERT_TRUE(printed.done()) << printed.detail.toStdString();
        const std::optional<QByteArray> pdf = pdfPrinter.nextJob();
        ASSERT_TRUE(pdf) << server.errorLog().toStdString();
        ASSERT_TRUE(pdf->startsWith("%PDF-")) << pdf->left(200).toStdString();

        // Page sizes in PDF are whole points here: the printable area to the nearest point.
        const std::optional<QSizeF> points = pdfPageSize(*pdf);
        ASSERT_TRUE(points);
        EXPECT_LE(std::abs(points->width() - label.geometry.printableWidthMm() * 72 / 25.4), 0.5);
        EXPECT_LE(std::abs(points->height() - label.geometry.printableHeightMm() * 72 / 25.4), 0.5);

        const QImage rendered = rasterisedPdf(*pdf, folder.path(), PdfDpi);
        ASSERT_FALSE(rendered.isNull()) << "Ghostscript did not render the PDF";
        const QImage expected = expectedPage(session.surface, generator, 0, {PdfDpi, false});
        EXPECT_LE(std::abs(rendered.width() - expected.width()), 2);
        EXPECT_LE(std::abs(rendered.height() - expected.height()), 2);
        EXPECT_EQ(differingPixels(rendered, expected, std::min(rendered.width(), expected.width()) - 1,
                                  std::min(rendered.height(), expected.height()) - 1),
                  0);
        EXPECT_EQ(readEveryCode(asSeenByAScanner(rendered, 2)), label.codes);
    }
}

// The print dialog's choice is the printer of every copy, though the system's default printer is
// another one, and the default stays as it was.
TEST_F(CupsPrintingTest, ThePrintDialogsChoiceTakesEveryCopy) {
    ASSERT_TRUE(server.run("lpadmin", {"-d", "LabelPdf"}).isEmpty());
    ASSERT_EQ(cupsDefaultPrinter(), "LabelPdf");
    putOnSurface(labels.front(), session);
    ScriptedDialogs dialogs;
    dialogs.textAnswers = {QStringLiteral("3")};
    QString preset;
    std::vector<bool> countsOffered;
    whenPrintDialogOpens([&preset, &countsOffered](QPrintDialog& dialog) {
        preset = dialog.printer()->printerName();
        choosePrinter(dialog, "Zebra");
        // The count box says how many copies: the dialog's own would do nothing.
        for (auto* count : dialog.findChildren<QSpinBox*>(QStringLiteral("copies")))
            countsOffered.push_back(count->isEnabled() || count->value() != 1);
        dialog.accept();
    });
    printLabel(session, dialogs, device, generator, true);
    EXPECT_EQ(preset, "LabelPdf");
    EXPECT_EQ(countsOffered, std::vector<bool>{false});
    EXPECT_TRUE(dialogs.textsOf("error").isEmpty()) << dialogs.textsOf("error").join("\n").toStdString();
    for (int copy = 1; copy <= 3; ++copy)
        EXPECT_FALSE(nextZebraGraphic().isNull()) << copy;
    EXPECT_FALSE(pdfPrinter.nextJob(2000)) << "a copy went to the default printer";
    EXPECT_EQ(cupsDefaultPrinter(), "LabelPdf");
    EXPECT_TRUE(session.surface.isVisible(SelectionMarkerId));
}

// The copies typed into the print dialog of a single print are printed: one job, whose page the
// printer gets as many times.
TEST_F(CupsPrintingTest, TheDialogsCopiesOfASinglePrintArePrinted) {
    const ExampleLabel& label = labels.front();
    putOnSurface(label, session);
    ScriptedDialogs dialogs;
    bool countOffered = false;
    whenPrintDialogOpens([&countOffered](QPrintDialog& dialog) {
        choosePrinter(dialog, "Zebra");
        for (auto* count : dialog.findChildren<QSpinBox*>(QStringLiteral("copies"))) {
            countOffered = count->isEnabled();
            count->setValue(2);
        }
        dialog.accept();
    });
    printLabel(session, dialogs, device, generator, false);
    EXPECT_TRUE(countOffered);
    EXPECT_TRUE(dialogs.textsOf("error").isEmpty()) << dialogs.textsOf("error").join("\n").toStdString();

    const std::optional<QByteArray> job = zebra.nextJob();
    ASSERT_TRUE(job) << server.errorLog().toStdString();
    const std::vector<QImage> graphics = decodeZplGraphics(*job);
    ASSERT_EQ(graphics.size(), 2u);
    hideSelectionMarker(session.surface);
    const QImage expected = expectedPage(session.surface, generator, 0, {ZebraDpi, true});
    for (const QImage& graphic : graphics) {
        EXPECT_EQ(differingPixels(graphic, expected, expected.width(),
                                  std::min(graphic.height(), expected.height())),
                  0);
        EXPECT_EQ(readEveryCode(asSeenByAScanner(graphic)), label.codes);
    }
    const QString listed = jobsListed().trimmed();
    EXPECT_TRUE(listed.startsWith(QStringLiteral("Zebra-")) && !listed.contains(u'\n'))
        << listed.toStdString();
    EXPECT_FALSE(zebra.nextJob(2000)) << "a second job";
}

// Runs that ask for the printer while their progress waits to show: a batch run without "打印首张"
// at every label, copies on a roll at the first. Each print dialog, open longer than the progress's
// delay, stays the active modal dialog without the progress over it, and takes Enter.
TEST_F(CupsPrintingTest, ARunsPrintDialogsTakeEnterWhileItsProgressWaits) {
    QWidget mainWindow;
    mainWindow.show();
    device.setParentWidget(&mainWindow);
    putOnSurface(labels.front(), session);
    ScriptedDialogs dialogs;
    RecordingUrlOpener urls;
    NoPaperForms forms;
    const SettingsFile settings{QString()};
    const WebAddresses addresses = loadWebAddresses(settings);
    const ProgramServices services{dialogs, urls, forms, settings, addresses, generator, device};
    BatchWindow batch(session, services, nullptr, &mainWindow);

    int progressOverTheDialog = 0;
    int dialogNotActive = 0;
    const auto typist = [&] {
        return std::make_unique<EnterTyper>(
            [](QWidget* widget) { return qobject_cast<QPrintDialog*>(widget) != nullptr; }, 300,
            [&](QWidget& dialog) {
                choosePrinter(static_cast<QPrintDialog&>(dialog), "Zebra");
                for (const auto* progress : QApplication::topLevelWidgets())
                    progressOverTheDialog +=
                        progress->objectName() == QStringLiteral("batchProgress") && progress->isVisible();
                dialogNotActive += QApplication::activeModalWidget() != &dialog;
            });
    };

    batch.setProgressDelay(50);
    batch.show();
    batch.autoPrintBox().setChecked(true);
    for (int row = 2; row <= 3; ++row)
        for (int column = 1; column < batch.table().columnCount(); ++column) {
            const BatchCell designed = batch.table().cell(1, column);
            if (designed.isPicture)
                batch.table().setCellPicture(row, column, designed.picture);
            else
                batch.table().setCellText(row, column, designed.text);
        }
    auto batchDialogs = typist();
    batch.printButton().click();
    EXPECT_EQ(batchDialogs->typed(), 2);
    EXPECT_EQ(batchDialogs->rejected(), 0);
    batchDialogs.reset();
    EXPECT_EQ(batch.lastOutcome().labels, 2);
    batch.reject();
    for (int label = 1; label <= 2; ++label)
        EXPECT_FALSE(nextZebraGraphic().isNull()) << label;

    dialogs.textAnswers = {QStringLiteral("2")};
    BatchProgressDialog progress(&mainWindow, 50, CopiesProgressTitle);
    const auto copyDialogs = typist();
    printLabel(session, dialogs, device, generator, true, &progress);
    EXPECT_EQ(copyDialogs->typed(), 1);
    EXPECT_EQ(copyDialogs->rejected(), 0);
    for (int copy = 1; copy <= 2; ++copy)
        EXPECT_FALSE(nextZebraGraphic().isNull()) << copy;

    EXPECT_EQ(progressOverTheDialog, 0);
    EXPECT_EQ(dialogNotActive, 0);
}

TEST_F(CupsPrintingTest, ACancelledPrintDialogSendsNoJob) {
    putOnSurface(labels.front(), session);
    ScriptedDialogs dialogs;
    dialogs.textAnswers = {QStringLiteral("3")};
    bool shown = false;
    whenPrintDialogOpens([&shown](QPrintDialog& dialog) {
        shown = true;
        dialog.reject();
    });
    printLabel(session, dialogs, device, generator, true);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(jobsListed().trimmed().isEmpty()) << jobsListed().toStdString();
    EXPECT_TRUE(dialogs.textsOf("error").isEmpty());
}

TEST_F(CupsPrintingTest, APrinterThatRefusesOrIsGoneIsAFailure) {
    const LabelPage page = pageOf(labels.front());
    const QImage picture = session.surface.captureRegion(0, 0, 470, 300);
    const QByteArray state = session.surface.saveState();

    ASSERT_TRUE(server.run("cupsreject", {"Zebra"}).isEmpty());
    const PrintResult refused = printLabelPage(device, page, 0, false, "Zebra");
    EXPECT_EQ(refused.status, PrintResult::Status::Refused);
    EXPECT_EQ(refused.printer, "Zebra");
    EXPECT_TRUE(refused.detail.contains("not accepting")) << refused.detail.toStdString();
    ASSERT_TRUE(server.run("cupsaccept", {"Zebra"}).isEmpty());

    // Qt would print a name it does not know on its previous printer: the default one here.
    ASSERT_TRUE(server.run("lpadmin", {"-d", "LabelPdf"}).isEmpty());
    const PrintResult missing = printLabelPage(device, page, 0, false, "Nope");
    EXPECT_EQ(missing.status, PrintResult::Status::NoSuchPrinter);
    EXPECT_EQ(missing.printer, "Nope");

    // Deleted while the job is drawn.
    ASSERT_TRUE(device.beginPrintJob(false, 470, 300, "Zebra", JobCopies::One).done());
    ASSERT_TRUE(server.run("lpadmin", {"-x", "Zebra"}).isEmpty());
    device.drawPrintPicture(picture, 0, 0, 470, 300);
    const PrintResult gone = device.endPrintJob();
    EXPECT_EQ(gone.status, PrintResult::Status::Refused);
    EXPECT_FALSE(gone.detail.isEmpty());

    EXPECT_TRUE(jobsListed().trimmed().isEmpty()) << jobsListed().toStdString();
    EXPECT_EQ(session.surface.saveState(), state);
}

TEST_F(CupsPrintingTest, WithoutADefaultPrinterAJobNeedsAName) {
    const LabelPage page = pageOf(labels.front());
    EXPECT_EQ(cupsDefaultPrinter(), QString());
    const PrintResult result = printLabelPage(device, page, 0, false);
    EXPECT_EQ(result.status, PrintResult::Status::NoDefaultPrinter);
    EXPECT_TRUE(jobsListed().trimmed().isEmpty()) << jobsListed().toStdString();
}

} // namespace

namespace {

// The box of the black dots of a graphic, within its first width columns.
QRect inkBox(const QImage& graphic, int width) {
    const QImage grey = graphic.convertToFormat(QImage::Format_Grayscale8);
    QRect box;
    for (int y = 0; y < grey.height(); ++y) {
        const uchar* line = grey.constScanLine(y);
        for (int x = 0; x < std::min(width, grey.width()); ++x)
            if (line[x] < 128)
                box |= QRect(x, y, 1, 1);
    }
    return box;
}

// The page expected at 203 dpi when the label is drawn in grid dots laid dot for dot and moved by
// (dx, dy) dots: what falls off the page is cut.
QImage calibratedPage(const DesignSurface& surface, QrGenerator& generator, int grid, int dx, int dy) {
    const QSize size = surface.size();
    QImage page(static_cast<int>(dotSpan(0, size.width(), ZebraDpi).count),
                static_cast<int>(dotSpan(0, size.height(), ZebraDpi).count), QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter(&page).drawImage(dx, dy, monochromeDots(labelPageDots(surface, generator, 0, grid)));
    return page;
}

} // namespace

TEST_F(CupsPrintingTest, ACalibratedPrinterGetsTheLabelMovedAndScaledInWholeDots) {
    const ExampleLabel& label = labels.front();
    const LabelPage page = pageOf(label);
    const struct {
        PrinterCalibration calibration;
        int grid, dx, dy;
    } cases[] = {
        {{2.0, 1.0, 0}, ZebraDpi, 16, 8},                            // 8 dots a millimetre
        {{-0.5, 0.3, 0}, ZebraDpi, -4, 2}, {{0, 0, 2.0}, 207, 0, 0}, // 203 x 1.02 = 207.06
        {{0, 0, -1.5}, 200, 0, 0},         {{1.0, -1.0, 1.0}, 205, 8, -8},
    };
    // The printer's own dots, for the ink's size without calibration.
    ASSERT_TRUE(printLabelPage(device, page, 0, false, "Zebra").done());
    int printWidth = 0;
    const QImage plain = nextZebraGraphic(&printWidth);
    ASSERT_FALSE(plain.isNull());
    const QRect plainInk = inkBox(plain, printWidth);
    ASSERT_FALSE(plainInk.isEmpty());

    for (const auto& c : cases) {
        SCOPED_TRACE(c.grid * 1000 + c.dx * 10 + c.dy);
        // Only the queue the calibration is kept for is corrected.
        device.setCalibrations([&c](const QString& queue) {
            return queue == "Zebra" ? c.calibration : PrinterCalibration{5, 5, 1};
        });
        const PrintResult printed = printLabelPage(device, page, 0, false, "Zebra");
        ASSERT_TRUE(printed.done()) << printed.detail.toStdString();
        const QImage graphic = nextZebraGraphic(&printWidth);
        ASSERT_FALSE(graphic.isNull());
        const QImage expected = calibratedPage(session.surface, generator, c.grid, c.dx, c.dy);
        EXPECT_EQ(differingPixels(graphic, expected, std::min(printWidth, expected.width()),
                                  std::min(graphic.height(), expected.height())),
                  0);
        const QRect ink = inkBox(graphic, printWidth);
        EXPECT_LE(std::abs(ink.left() - (plainInk.left() * c.grid / ZebraDpi + c.dx)), 1);
        // The ink's width grows with the correction, to within a dot of the grid's rounding.
        EXPECT_LE(std::abs(ink.width() - plainInk.width() * c.grid / ZebraDpi), 1)
            << ink.width() << " " << plainInk.width();
        EXPECT_EQ(readEveryCode(asSeenByAScanner(graphic)), label.codes);
    }
    device.setCalibrations({});
}

TEST_F(CupsPrintingTest, ACalibrationThatCutsTheLabelAsksAndADeclinedJobIsNeverSent) {
    const ExampleLabel& label = labels.front();
    putOnSurface(label, session);
    hideSelectionMarker(session.surface);
    ScriptedDialogs dialogs;
    CalibrationCutCheck check{&dialogs};
    const LabelPage page{session.surface, session.geometry, generator, nullptr, &check};
    device.setCalibrations([](const QString&) { return PrinterCalibration{-10, 0, 0}; });

    dialogs.questionAnswers = {false};
    const CopiesPrinted declined = printCopies(device, page, 2, false, "Zebra");
    EXPECT_EQ(declined.printed, 0);
    EXPECT_EQ(declined.last.status, PrintResult::Status::Cancelled);
    ASSERT_EQ(dialogs.textsOf("question").size(), 1);
    EXPECT_TRUE(dialogs.textsOf("question").front().startsWith("打印机 Zebra 的校准使标签左侧的 "))
        << dialogs.textsOf("question").front().toStdString();
    EXPECT_FALSE(zebra.nextJob(3000)) << "a declined job was sent";

    // Asked once for the command: both copies print after one yes.
    dialogs.shown.clear();
    check.answer.reset();
    dialogs.questionAnswers = {true};
    const CopiesPrinted accepted = printCopies(device, page, 2, false, "Zebra");
    EXPECT_EQ(accepted.printed, 2);
    EXPECT_EQ(dialogs.textsOf("question").size(), 1);
    EXPECT_FALSE(nextZebraGraphic().isNull());
    EXPECT_FALSE(nextZebraGraphic().isNull());
    device.setCalibrations({});
}

// The dialog of 选项 "打印机校准", driven by keyboard: the test page prints with the values shown, OK
// keeps them for the queue shown, 取消 keeps nothing.
TEST_F(CupsPrintingTest, TheCalibrationDialogPrintsItsTestPageAndKeepsItsValues) {
    QTemporaryDir home;
    const SettingsFile settings(home.filePath("boot.ini"));
    ScriptedDialogs dialogs;
    const QSize labelPixels(470, 300);
    const auto whenDialogOpens = [](std::function<void(CalibrationDialog&)> action) {
        auto attempt = std::make_shared<std::function<void(int)>>();
        *attempt = [action, attempt](int left) {
            QTimer::singleShot(10, [action, attempt, left] {
                if (auto* dialog = dynamic_cast<CalibrationDialog*>(QApplication::activeModalWidget()))
                    action(*dialog);
                else if (left > 0)
                    (*attempt)(left - 1);
            });
        };
        (*attempt)(500);
    };
    const auto typeInto = [](QDoubleSpinBox* box, const QString& text) {
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, text);
    };

    QImage testPage;
    int testPagePrintWidth = 0;
    whenDialogOpens([&](CalibrationDialog& dialog) {
        EXPECT_EQ(dialog.printer(), "Zebra");
        EXPECT_EQ(dialog.offsetX()->decimals(), 1);
        EXPECT_EQ(dialog.scale()->decimals(), 2);
        typeInto(dialog.offsetX(), "1.5");
        typeInto(dialog.scale(), "-0.25");
        QTest::mouseClick(dialog.testPageButton(), Qt::LeftButton);
        testPage = nextZebraGraphic(&testPagePrintWidth);
        QTest::keyClick(dialog.scale(), Qt::Key_Return);
    });
    calibratePrinters(settings, dialogs, device, labelPixels, {"LabelPdf", "Zebra"}, "Zebra", nullptr);
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(readPrinterCalibration(settings, "Zebra"), (PrinterCalibration{1.5, 0, -0.25}));
    EXPECT_TRUE(readPrinterCalibration(settings, "LabelPdf").isNone());
    // The outline 1.5 mm right: 12 dots; its top edge stays on the first row.
    ASSERT_FALSE(testPage.isNull());
    const QRect ink = inkBox(testPage, testPage.width());
    EXPECT_EQ(ink.left(), 12);
    EXPECT_EQ(ink.top(), 0);
    // The page's own dots drawn at the corrected grid, moved, are exactly what the printer got.
    QImage expected(testPage.size(), QImage::Format_RGB32);
    expected.fill(Qt::white);
    const int grid = calibratedDotsPerInch(ZebraDpi, {0, 0, -0.25});
    QPainter(&expected).drawImage(
        12, 0,
        monochromeDots(
            printerDots(calibrationTestPage(labelPixels), QRect(0, 0, 470, 300), {grid, true}).image));
    const int width = static_cast<int>(dotSpan(0, 470, ZebraDpi).count);
    EXPECT_EQ(differingPixels(testPage, expected, std::min(width, testPagePrintWidth), testPage.height()), 0);

    // Another queue shows its own values; 取消 keeps nothing.
    whenDialogOpens([&](CalibrationDialog& dialog) {
        EXPECT_DOUBLE_EQ(dialog.offsetX()->value(), 1.5);
        dialog.printers()->setCurrentIndex(dialog.printers()->findText("LabelPdf"));
        EXPECT_DOUBLE_EQ(dialog.offsetX()->value(), 0);
        typeInto(dialog.offsetY(), "3");
        QTest::keyClick(dialog.offsetY(), Qt::Key_Escape);
    });
    calibratePrinters(settings, dialogs, device, labelPixels, {"LabelPdf", "Zebra"}, "Zebra", nullptr);
    EXPECT_TRUE(readPrinterCalibration(settings, "LabelPdf").isNone());
    EXPECT_EQ(readPrinterCalibration(settings, "Zebra"), (PrinterCalibration{1.5, 0, -0.25}));

    // Without a queue there is nothing to calibrate.
    calibratePrinters(settings, dialogs, device, labelPixels, {}, QString(), nullptr);
    EXPECT_EQ(dialogs.textsOf("error").size(), 1);
}

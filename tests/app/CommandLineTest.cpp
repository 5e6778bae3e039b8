// SPDX-License-Identifier: GPL-3.0-or-later
// pinvaro's headless modes as scripts use them: the built program, without any display.
#include "ProgramRun.h"
#include "designer/CopySerial.h"
#include "designer/DesignSurface.h"
#include "designer/ElementDescriptor.h"
#include "designer/LabelGeometry.h"
#include "designer/SelectionMarker.h"
#include "documents/LabelFileFormat.h"
#include "elements/qr/QrElement.h"
#include "elements/qr/QrFields.h"
#include "qr/DecodeHelpers.h"
#include "qr/QrGenerator.h"
#include "support/BarcodeDecoding.h"
#include "support/FileSizeLimit.h"
#include "support/PdfPrinterPpd.h"
#include "support/PictureDensity.h"
#include "support/PrivateCupsServer.h"
#include "support/SocketPrinter.h"
#include "support/ZplGraphics.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTransform>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

// Standard output on a device that takes nothing, as on a full disk.
void outputToFullDevice(QProcess& process) {
    // Opening /dev/full succeeds and writing to it fails with ENOSPC, so the program starts as
    // usual and meets the error only when it writes out its result. The redirection has to be in
    // place before the process starts, which is why this is handed to runProgram as a function.
    process.setStandardOutputFile(QStringLiteral("/dev/full"));
}

// The line a result that standard output could not take comes with on standard error.
QByteArray lostResultLine(const QByteArray& line) {
    // The reason comes from strerror, so the expected text follows the C library's own wording.
    // For the line "a.png" this gives the reason in brackets, then ": a.png" and a newline; for an
    // empty line the colon is left out too.
    return "pinvaro: cannot write to standard output (" + QByteArray(std::strerror(ENOSPC)) + ")" +
           (line.isEmpty() ? QByteArray() : ": " + line) + '\n';
}

// Each test gets a fixture object of its own and with it a new, empty folder, so tests can reuse
// names such as label.hdat.
class CommandLineTest : public ::testing::Test {
protected:
    // A 57 x 30 mm label with a QR code of the content at 2,2 mm, as the program saves it.
    // With serial, the QR code counts up copy by copy in that numbering.
    QString writeDocument(const QString& name, const QString& content, const QString& serial = QString()) {
        DesignSurface surface;
        // The marker goes onto the surface first and lies at negative coordinates, outside the
        // label, so the saved state holds it as well as the QR code without its showing on an
        // export.
        surface.createObject(selectionMarkerPicture(), -20, -20, false, SelectionMarkerTag);
        QrGenerator generator;
        // Surface units are tenths of a millimetre: the picture is drawn 200 units wide, and the
        // descriptor says the same as 20 mm. The two must agree, as the descriptor is what the
        // code is drawn from again when its content changes.
        const QrRendering qr = renderQrElement(generator, content, 200);
        const QString tag = composeQrDescriptor(content, QStringLiteral("20"));
        surface.createObject(qr.picture, 20, 20, true,
                             serial.isEmpty() ? tag : withCopySerial(tag, parseSerialPattern(serial)));
        // The margins come off the paper width: 57 - 5 - 5 leaves 47 mm to draw on. That is where
        // the other numbers in these tests come from: 470 pixels at 10 a millimetre in an export,
        // 376 dots at 8 a millimetre on the label printer.
        LabelGeometry geometry;
        geometry.paperWidth = 57;
        geometry.paperHeight = 30;
        geometry.leftMargin = 5;
        geometry.rightMargin = 5;
        const QString path = folder.filePath(name);
        QFile file(path);
        // EXPECT, because the ASSERT macros return without a value and so do not compile in a
        // function that returns a QString.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // The file is closed when it goes out of scope on return, so all bytes are on disk before
        // a test starts the program on the path.
        file.write(formatLabelFile(geometry, surface.saveState()));
        return path;
    }

    QTemporaryDir folder;
};

// The names cover both formats, either case of the suffix and the long form .jpeg. Each run has to
// report the path it wrote on standard output and nothing on standard error.
TEST_F(CommandLineTest, ExportWritesTheLabelPictureWithoutADisplay) {
    const QString document = writeDocument(QStringLiteral("label.hdat"), QStringLiteral("PV-000123"));
    for (const char* name : {"label.png", "label.jpg", "upper.PNG", "upper.JPG", "long.jpeg"}) {
        const QString picture = folder.filePath(QString::fromLatin1(name));
        const ProgramRun run = runProgram({QStringLiteral("--export"), document, picture});
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
        EXPECT_EQ(run.out, picture.toLocal8Bit() + '\n');
        QFile file(picture);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        const QByteArray bytes = file.readAll();
        // The format is judged by the bytes written and not by the name: a PNG file starts with
        // the byte 0x89 and the letters PNG, and whatever does not is read as a JPEG. The later
        // check against the suffix then catches a picture written in the wrong format.
        const bool jpeg = !bytes.startsWith("\x89PNG");
        const std::optional<PictureDensity> density = jpeg ? jfifDensity(bytes) : pngDensity(bytes);
        ASSERT_TRUE(density.has_value()) << name;
        // 10,000 pixels a metre are 10 a millimetre, so a picture 470 pixels wide comes out 47 mm
        // wide when printed at its own density.
        EXPECT_NEAR(density->perMetre(jpeg).first, 10'000, 1e-6) << name;
        EXPECT_EQ(jpeg, QByteArray(name).toLower().contains(".jp")) << name;
        const QImage written = QImage::fromData(bytes);
        EXPECT_EQ(written.size(), QSize(470, 300)) << name;
        EXPECT_EQ(decodeQr(written), QByteArray("PV-000123")) << name;
    }
}

// The stored picture shows the field as it stood when saved; an export fills it on the day it runs.
TEST_F(CommandLineTest, ExportFillsTheDateFieldsOfTheLabel) {
    // The content mixes a date field with doubled braces, which stand for plain ones: {{A}} has to
    // scan as {A}, while the field becomes eight digits.
    const QString document =
        writeDocument(QStringLiteral("dated.hdat"), QStringLiteral("LOT-{日期:yyyyMMdd}-{{A}}"));
    // The picture and the PDF both show the day of the export; the PDF is read from a render, as a
    // printer of it would see it.
    for (const char* name : {"dated.png", "dated.pdf"}) {
        SCOPED_TRACE(name);
        const QString exported = folder.filePath(QString::fromLatin1(name));
        const QByteArray before = QDate::currentDate().toString(QStringLiteral("yyyyMMdd")).toLatin1();
        const ProgramRun run = runProgram({QStringLiteral("--export"), document, exported});
        const QByteArray after = QDate::currentDate().toString(QStringLiteral("yyyyMMdd")).toLatin1();
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        QString picture = exported;
        if (exported.endsWith(QStringLiteral(".pdf"))) {
            // With -singlefile, pdftoppm writes one page and adds only the suffix to the prefix,
            // with no page number, so the name of the render is known beforehand. The 300 dots an
            // inch give the QR reader enough pixels for each module.
            const QString prefix = folder.filePath(QStringLiteral("dated-render"));
            ASSERT_EQ(
                QProcess::execute(QStringLiteral("pdftoppm"),
                                  {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-gray"),
                                   QStringLiteral("-singlefile"), QStringLiteral("-png"), exported, prefix}),
                0);
            picture = prefix + QStringLiteral(".png");
        }
        // decodeQr gives no value when it finds no code, so that has to be ruled out before the
        // text is compared.
        const std::optional<QByteArray> read = decodeQr(QImage(picture));
        ASSERT_TRUE(read);
        // A run across midnight may give either day.
        EXPECT_TRUE(*read == "LOT-" + before + "-{A}" || *read == "LOT-" + after + "-{A}")
            << read->toStdString();
    }
}

TEST_F(CommandLineTest, AFailureIsOneLineOnStandardErrorAndWritesNothing) {
    const QString document = writeDocument(QStringLiteral("label.hdat"), QStringLiteral("A"));
    QFile broken(folder.filePath(QStringLiteral("broken.hdat")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // The file opens with the two numbers of a 57 x 30 label and then breaks off into plain text,
    // so it exists and can be read but is no label.
    broken.write("57\r\n30\r\nnot a label");
    broken.close();
    const QString out = folder.filePath(QStringLiteral("out.png"));
    // In order: a file that is no label, a missing file, a suffix that is no picture format, a
    // folder that does not exist, a missing output name, an option with a line break in it and an
    // unknown option. The line break must not reach the message as it stands, or the error would
    // take two lines.
    const QStringList failures[] = {
        {QStringLiteral("--export"), broken.fileName(), out},
        {QStringLiteral("--export"), folder.filePath(QStringLiteral("missing.hdat")), out},
        {QStringLiteral("--export"), document, folder.filePath(QStringLiteral("out.bmp"))},
        {QStringLiteral("--export"), document, folder.filePath(QStringLiteral("no/such/folder.png"))},
        {QStringLiteral("--export"), document},
        {QStringLiteral("--export\nsecond line")},
        {QStringLiteral("--print-all")},
    };
    for (const QStringList& arguments : failures) {
        const ProgramRun run = runProgram(arguments);
        EXPECT_EQ(run.exitCode, 1) << arguments.join(' ').toStdString();
        EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
        EXPECT_TRUE(run.err.startsWith("pinvaro: ")) << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty());
        // The output name is shared by several cases, so a file left by one of them would fail
        // this check in that pass and in those after it.
        EXPECT_FALSE(QFile::exists(out));
        EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("out.bmp"))));
    }
}

// A disk that fills up while the picture is written: exit status 1, one line with the reason, and the
// old picture as it was, whether the disk takes nothing or most of the new picture.
TEST_F(CommandLineTest, ExportOntoAFullDiskKeepsTheOldPictureAndIsExitStatusOne) {
    const QString document = writeDocument(QStringLiteral("label.hdat"), QStringLiteral("PV-000123"));
    const QString picture = folder.filePath(QStringLiteral("label.png"));
    // A plain export first, to learn how many bytes the new picture takes. The limits below are
    // cut from that size.
    ASSERT_EQ(runProgram({QStringLiteral("--export"), document, picture}).exitCode, 0);
    const qint64 size = QFileInfo(picture).size();
    // A lower bound on the size keeps the three limits well apart: with 3000 bytes they would be
    // 0, 1500 and 2999.
    ASSERT_GT(size, 100);
    // 500 bytes of one letter are no picture, so even a partly written PNG could not be mistaken
    // for the old content.
    const QByteArray old(500, 'z');
    // The limits stop the write at the first byte, halfway and at the very last byte. The last one
    // matters most, since the failure may then show only when buffered data is flushed at the end.
    for (const qint64 room : {qint64(0), size / 2, size - 1}) {
        SCOPED_TRACE(room);
        QFile oldFile(picture);
        ASSERT_TRUE(oldFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(oldFile.write(old), old.size());
        oldFile.close();
        // A limit on the file size of the child stands in for the full disk, so no real disk has
        // to be filled and the test's own writes are not limited. Such a write fails with EFBIG
        // and not ENOSPC, which is the reason expected in the message. The limit does not apply to
        // pipes, so the error line still gets through.
        const ProgramRun run = runProgram(
            {QStringLiteral("--export"), document, picture}, QString(), 60000,
            [room](QProcess& process) { limitFileSizeOfChild(process, static_cast<rlim_t>(room)); });
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, "pinvaro: " + QFile::encodeName(picture) +
                               ": cannot be written: " + QByteArray(std::strerror(EFBIG)) + '\n');
        EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
        ASSERT_TRUE(oldFile.open(QIODevice::ReadOnly));
        EXPECT_EQ(oldFile.readAll(), old);
        // Hidden files are listed too, so a temporary file left beside the picture would be
        // noticed even if its name began with a dot. entryList sorts by name, hence the order of
        // the expected list.
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
                  (QStringList{QStringLiteral("label.hdat"), QStringLiteral("label.png")}));
    }
}

// A result line that standard output cannot take is not lost without a word: it goes to standard
// error after why, and the exit status is 1. The work itself is done.
TEST_F(CommandLineTest, ResultsThatStandardOutputCannotTakeGoToStandardErrorWithStatusOne) {
    const QString document = writeDocument(QStringLiteral("label.hdat"), QStringLiteral("PV-000123"));
    const QString picture = folder.filePath(QStringLiteral("label.png"));
    // An export has a result line, the path, which has to be repeated in the error; for --help
    // only the reason is expected, so its line is empty.
    const struct {
        QStringList arguments;
        QByteArray err;
    } cases[] = {
        {{QStringLiteral("--export"), document, picture}, lostResultLine(QFile::encodeName(picture))},
        {{QStringLiteral("--help")}, lostResultLine({})},
    };
    for (const auto& c : cases) {
        const ProgramRun run = runProgram(c.arguments, QString(), 60000, outputToFullDevice);
        EXPECT_EQ(run.exitCode, 1) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(run.err, c.err);
    }
    EXPECT_EQ(decodeQr(QImage(picture)), QByteArray("PV-000123"));
}

// The sample labels open, and every code on their exported pictures scans as what the label says.
TEST_F(CommandLineTest, EveryCodeOfTheExampleLabelsScans) {
    struct Example {
        const char* file;
        QSize size;
        const char* qr; // nullptr: none
        const char* barcode;
    };
    const Example examples[] = {
        {"price-tag.hdat", QSize(470, 300), "https://pinvaro.example/p/6901234567892", "6901234567892"},
        {"asset-tag.hdat", QSize(500, 250), nullptr, "PV-000123"},
    };
    for (const Example& e : examples) {
        // PINVARO_EXAMPLES has to be defined as a string literal, because it is joined with the
        // slash at compile time.
        const QString document = QStringLiteral(PINVARO_EXAMPLES "/") + QString::fromLatin1(e.file);
        const QString picture = folder.filePath(QString::fromLatin1(e.file) + QStringLiteral(".png"));
        const ProgramRun run = runProgram({QStringLiteral("--export"), document, picture});
        ASSERT_EQ(run.exitCode, 0) << e.file << ": " << run.err.toStdString();
        const QImage label(picture);
        EXPECT_EQ(label.size(), e.size) << e.file;
        // The asset tag has no QR code, and its null pointer skips this check; the barcode is
        // checked on both labels.
        if (e.qr != nullptr) {
            // Code readers need a white quiet zone around a code. A code that lies close to the
            // edge of the exported picture would lack one, so the picture is first set on a larger
            // white ground.
            EXPECT_EQ(decodeQr(onWhiteLabel(label, 40)), QByteArray(e.qr)) << e.file;
        }
        EXPECT_EQ(decodeCode128(onWhiteLabel(label, 40)), QString::fromLatin1(e.barcode)) << e.file;
    }
    // The shipping label's barcode stands turned by 90 degrees along its right edge.
    const QString shipping = folder.filePath(QStringLiteral("shipping-side.png"));
    const ProgramRun run = runProgram(
        {QStringLiteral("--export"), QStringLiteral(PINVARO_EXAMPLES "/shipping-side.hdat"), shipping});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QImage label(shipping);
    EXPECT_EQ(label.size(), QSize(1000, 300));
    // The picture goes to the reader as exported, without being turned upright first.
    EXPECT_EQ(decodeCode128(onWhiteLabel(label, 40)), QStringLiteral("421337"));
}

// Help that was asked for is a result and not an error: it goes to standard output with exit
// status 0. Only the two usage lines are pinned, so the text around them can change freely.
TEST_F(CommandLineTest, HelpListsTheOptions) {
    const ProgramRun run = runProgram({QStringLiteral("--help")});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.out.contains("--export DOCUMENT OUT"));
    EXPECT_TRUE(run.out.contains("--print DOCUMENT [--printer NAME] [--copies N]"));
    EXPECT_TRUE(run.err.isEmpty());
}

// --print on a private CUPS scheduler with a ZPL label printer and a PDF printer, both played by the
// test on sockets of 127.0.0.1; the PDF printer is the default one.
class CommandLinePrintTest : public CommandLineTest {
protected:
    // The order matters: the scheduler has to run before queues can be added, and both printers
    // have to listen before their device URIs are handed to it. A fatal failure here makes
    // GoogleTest skip the test body, so no test runs on half a setup. The helpers return an empty
    // string for success and the error text otherwise.
    void SetUp() override {
        ASSERT_TRUE(QFileInfo(CupsScheduler).isExecutable()) << "the CUPS scheduler is not installed";
        const QString failure = server.start();
        ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
        ASSERT_TRUE(zebra.listen());
        ASSERT_TRUE(pdfPrinter.listen());
        const QString zebraAdded = server.addQueue("Zebra", zebra.deviceUri(), "drv:///sample.drv/zebra.ppd");
        ASSERT_TRUE(zebraAdded.isEmpty()) << zebraAdded.toStdString();
        const QString pdfAdded =
            server.addQueue("LabelPdf", pdfPrinter.deviceUri(), writePdfPrinterPpd(server.folder()));
        ASSERT_TRUE(pdfAdded.isEmpty()) << pdfAdded.toStdString();
        // LabelPdf is made the default so that a job reaching Zebra proves that --printer was
        // obeyed and not just the default taken.
        ASSERT_TRUE(server.run("lpadmin", {"-d", "LabelPdf"}).isEmpty());
        document = writeDocument(QStringLiteral("label.hdat"), QStringLiteral("PV-000123"));
    }

    // With -W all, lpstat lists finished jobs as well as waiting ones; it has to come before -o to
    // take effect. If lpstat fails, the text returned is not empty, so a test that expects no jobs
    // fails instead of passing by mistake.
    QString jobsListed() const {
        return server
            .output(QStringLiteral("lpstat"),
                    {QStringLiteral("-W"), QStringLiteral("all"), QStringLiteral("-o")})
            .value_or(QStringLiteral("lpstat failed"));
    }

    // The first row of the graphic with a black dot.
    static int firstDarkRow(const QImage& graphic) {
        // In this format one byte is one pixel, and values below 128 count as black. Scan lines
        // may be padded to a multiple of four bytes, so the search goes up to the width and not to
        // the end of the line's memory.
        const QImage grey = graphic.convertToFormat(QImage::Format_Grayscale8);
        for (int row = 0; row < grey.height(); ++row) {
            const uchar* line = grey.constScanLine(row);
            if (std::any_of(line, line + grey.width(), [](uchar v) { return v < 128; }))
                return row;
        }
        // A graphic without any black dot gives -1, which no real row can be.
        return -1;
    }

    PrivateCupsServer server;
    SocketPrinter zebra;
    SocketPrinter pdfPrinter;
    QString document;
};

TEST_F(CommandLinePrintTest, PrintsOnTheNamedPrinterOrTheDefaultOne) {
    ProgramRun run = runProgram(
        {QStringLiteral("--print"), document, QStringLiteral("--printer"), QStringLiteral("Zebra")});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, "copy 1 of 1 printed on Zebra\n");
    EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
    const std::optional<QByteArray> job = zebra.nextJob();
    ASSERT_TRUE(job) << server.errorLog().toStdString();
    const std::vector<QImage> graphics = decodeZplGraphics(*job);
    ASSERT_EQ(graphics.size(), 1u);
    // 47 mm of label at 8 dots a millimetre.
    EXPECT_EQ(graphics[0].width(), 376);
    // Enlarged four times, from 376 to 1504 dots across, so that the reader has more pixels for
    // each module. QImage's default scaling repeats pixels without smoothing, which keeps the
    // edges of the modules sharp.
    EXPECT_EQ(decodeQr(graphics[0].scaled(graphics[0].size() * 4)), QByteArray("PV-000123"));

    run = runProgram({QStringLiteral("--print"), document});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, "copy 1 of 1 printed on LabelPdf\n");
    const std::optional<QByteArray> pdf = pdfPrinter.nextJob();
    ASSERT_TRUE(pdf) << server.errorLog().toStdString();
    EXPECT_TRUE(pdf->startsWith("%PDF-")) << pdf->left(100).toStdString();
    // Zebra's one job has been taken above, so anything arriving now would come from the run that
    // named no printer.
    EXPECT_FALSE(zebra.nextJob(1000));
}

// The copies are printed, but a script cannot learn it from standard output: each line is on standard
// error instead, and the exit status says so.
TEST_F(CommandLinePrintTest, JobsThatCannotBeToldOnStandardOutputAreToldOnStandardError) {
    const ProgramRun run =
        runProgram({QStringLiteral("--print"), document, QStringLiteral("--copies"), QStringLiteral("2"),
                    QStringLiteral("--printer"), QStringLiteral("Zebra")},
                   QString(), 60000, outputToFullDevice);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, lostResultLine("copy 1 of 2 printed on Zebra") +
                           lostResultLine("copy 2 of 2 printed on Zebra"));
    // Both jobs have to arrive: failing to report the first copy must not keep the second from
    // being printed.
    EXPECT_TRUE(zebra.nextJob());
    EXPECT_TRUE(zebra.nextJob());
}

TEST_F(CommandLinePrintTest, CopiesGoOutAtTheSpacingOfTheSettingsFile) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QFile settings(home.filePath(QStringLiteral("boot.ini")));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    // The program is given this folder as its home and reads boot.ini from there. The value is in
    // millimetres, and 3 mm are 24 dots on this printer.
    settings.write("[Pinvaro]\r\n间距=3\r\n");
    settings.close();
    const ProgramRun run =
        runProgram({QStringLiteral("--print"), document, QStringLiteral("--copies"), QStringLiteral("3"),
                    QStringLiteral("--printer"), QStringLiteral("Zebra")},
                   home.path());
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out,
              "copy 1 of 3 printed on Zebra\ncopy 2 of 3 printed on Zebra\ncopy 3 of 3 printed on Zebra\n");
    std::vector<int> rows;
    // Jobs are taken in the order they arrive, so the index in rows is the copy number less one.
    for (int copy = 1; copy <= 3; ++copy) {
        const std::optional<QByteArray> job = zebra.nextJob();
        ASSERT_TRUE(job) << copy << server.errorLog().toStdString();
        const std::vector<QImage> graphics = decodeZplGraphics(*job);
        ASSERT_EQ(graphics.size(), 1u);
        rows.push_back(firstDarkRow(graphics[0]));
    }
    // The first copy without a first margin, the others 3 mm (24 dots) lower.
    EXPECT_EQ(rows[1] - rows[0], 24);
    // The spacing is the same for each later copy and does not add up; if it did, the third copy
    // would start 48 dots below the first.
    EXPECT_EQ(rows[2], rows[1]);
    EXPECT_FALSE(pdfPrinter.nextJob(1000));
}

TEST_F(CommandLinePrintTest, EachCopyCarriesItsNumberInTheRaster) {
    // The numbering {8,2,3} starts at 8, goes up by 2 and is padded to three digits, which gives
    // 008, 010 and 012. The step from one digit to two shows that the padding follows the number.
    const QString counting =
        writeDocument(QStringLiteral("lot.hdat"), QStringLiteral("PV-{序号}"), QStringLiteral("{8,2,3}"));
    const ProgramRun run =
        runProgram({QStringLiteral("--print"), counting, QStringLiteral("--copies"), QStringLiteral("3"),
                    QStringLiteral("--printer"), QStringLiteral("Zebra")});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    for (const char* number : {"PV-008", "PV-010", "PV-012"}) {
        const std::optional<QByteArray> job = zebra.nextJob();
        ASSERT_TRUE(job) << number << server.errorLog().toStdString();
        const std::vector<QImage> graphics = decodeZplGraphics(*job);
        ASSERT_EQ(graphics.size(), 1u);
        EXPECT_EQ(decodeQr(graphics[0].scaled(graphics[0].size() * 4)), QByteArray(number));
    }
}

// A calibration kept for the queue moves what --print sends to it by whole dots; --export of the same
// label does not change.
TEST_F(CommandLinePrintTest, TheQueuesCalibrationMovesPrintsButNoExport) {
    // The export and the print to compare with are made first, without a calibration. The plain
    // job has to be taken from the printer before the next run, or it would be the one returned
    // there.
    const QString plainPicture = folder.filePath(QStringLiteral("plain.png"));
    ASSERT_EQ(runProgram({QStringLiteral("--export"), document, plainPicture}).exitCode, 0);
    ASSERT_EQ(runProgram(
                  {QStringLiteral("--print"), document, QStringLiteral("--printer"), QStringLiteral("Zebra")})
                  .exitCode,
              0);
    const std::optional<QByteArray> plainJob = zebra.nextJob();
    ASSERT_TRUE(plainJob) << server.errorLog().toStdString();

    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QFile settings(home.filePath(QStringLiteral("boot.ini")));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    // The two queues get different values, so using the wrong entry shows: the 5 mm of LabelPdf
    // would move the print by 40 dots each way, where Zebra's values give 12 across and 16 down.
    settings.write("[Calibration]\r\nZebra=1.50,2.00,0.00\r\nLabelPdf=5.00,5.00,2.00\r\n");
    settings.close();
    const ProgramRun run = runProgram(
        {QStringLiteral("--print"), document, QStringLiteral("--printer"), QStringLiteral("Zebra")},
        home.path());
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    const std::optional<QByteArray> job = zebra.nextJob();
    ASSERT_TRUE(job) << server.errorLog().toStdString();
    const std::vector<QImage> plain = decodeZplGraphics(*plainJob);
    const std::vector<QImage> moved = decodeZplGraphics(*job);
    ASSERT_EQ(plain.size(), 1u);
    ASSERT_EQ(moved.size(), 1u);
    // 1.5 mm and 2 mm at 8 dots a millimetre.
    EXPECT_EQ(firstDarkRow(moved[0]) - firstDarkRow(plain[0]), 16);
    // Goes through the columns from the left and through each from top to bottom, so the first
    // black dot found lies in the leftmost dark column.
    const auto firstDarkColumn = [](const QImage& graphic) {
        for (int x = 0; x < graphic.width(); ++x)
            for (int y = 0; y < graphic.height(); ++y)
                if (qGray(graphic.pixel(x, y)) < 128)
                    return x;
        return -1;
    };
    EXPECT_EQ(firstDarkColumn(moved[0]) - firstDarkColumn(plain[0]), 12);
    EXPECT_EQ(decodeQr(moved[0].scaled(moved[0].size() * 4)), QByteArray("PV-000123"));

    const QString picture = folder.filePath(QStringLiteral("calibrated.png"));
    ASSERT_EQ(runProgram({QStringLiteral("--export"), document, picture}, home.path()).exitCode, 0);
    // QImage compares the pixels, so the test does not depend on the two files being the same byte
    // for byte.
    EXPECT_EQ(QImage(picture), QImage(plainPicture));
}

// Without a window nobody can answer the question about a calibration that cuts printed parts of the
// label: the command says how much in one line, once for all its copies, and prints as calibrated.
TEST_F(CommandLinePrintTest, ACalibrationThatCutsTheLabelIsOneLineAndTheCopiesPrint) {
    // The QR code starts 2 mm from the left, so a shift of -10 mm takes its edge to -8 mm and cuts
    // it. Half a millimetre right and down still leaves the whole code on the label, and nothing
    // may be said.
    const struct {
        const char* calibration;
        bool cuts;
    } cases[] = {{"Zebra=-10.00,0.00,0.00", true}, {"Zebra=0.50,0.50,0.00", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.calibration);
        QTemporaryDir home;
        ASSERT_TRUE(home.isValid());
        QFile settings(home.filePath(QStringLiteral("boot.ini")));
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        settings.write(QByteArray("[Calibration]\r\n") + c.calibration + "\r\n");
        settings.close();
        const ProgramRun run =
            runProgram({QStringLiteral("--print"), document, QStringLiteral("--copies"), QStringLiteral("2"),
                        QStringLiteral("--printer"), QStringLiteral("Zebra")},
                       home.path());
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_EQ(run.out, "copy 1 of 2 printed on Zebra\ncopy 2 of 2 printed on Zebra\n");
        if (c.cuts) {
            // The number of millimetres is left open, with one decimal. The pattern is anchored at
            // both ends, so a second message for the second copy would not match.
            const QRegularExpression told(
                QStringLiteral("^pinvaro: the calibration of printer Zebra pushes printed parts of the label "
                               "off the page \\([0-9]+\\.[0-9] mm on the left\\); printed as calibrated\n$"));
            EXPECT_TRUE(told.match(QString::fromUtf8(run.err)).hasMatch()) << run.err.toStdString();
        } else {
            EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
        }
        // Taking both jobs proves that they were printed and also empties the printer for the next
        // case.
        EXPECT_TRUE(zebra.nextJob()) << server.errorLog().toStdString();
        EXPECT_TRUE(zebra.nextJob()) << server.errorLog().toStdString();
    }
}

TEST_F(CommandLinePrintTest, AJobThatCannotBePrintedIsOneLineAndExitStatusOne) {
    QFile broken(folder.filePath(QStringLiteral("broken.hdat")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("57\r\n30\r\nnot a label");
    broken.close();
    // Where the error is null only its form is checked: one line, the program's prefix, exit
    // status 1 and nothing on standard output. The cases cover an unknown printer, unusable
    // documents, a missing document name, copy counts that are no positive number, an option
    // without its value, one given twice and an unknown one.
    const struct {
        QStringList arguments;
        const char* error;
    } cases[] = {
        {{"--print", document, "--printer", "Nope"}, "pinvaro: no such printer: Nope\n"},
        {{"--print", broken.fileName()}, nullptr},
        {{"--print", folder.filePath("missing.hdat"), "--printer", "Zebra"}, nullptr},
        {{"--print"}, nullptr},
        {{"--print", document, "--copies", "0"}, nullptr},
        {{"--print", document, "--copies", "-2"}, nullptr},
        {{"--print", document, "--copies", "abc"}, nullptr},
        {{"--print", document, "--printer"}, nullptr},
        {{"--print", document, "--printer", "Zebra", "--printer", "LabelPdf"}, nullptr},
        {{"--print", document, "--colour", "red"}, nullptr},
    };
    for (const auto& c : cases) {
        const ProgramRun run = runProgram(c.arguments);
        EXPECT_EQ(run.exitCode, 1) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
        EXPECT_TRUE(run.err.startsWith("pinvaro: ")) << run.err.toStdString();
        if (c.error != nullptr) {
            EXPECT_EQ(run.err, QByteArray(c.error));
        }
        EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
    }
    // A queue that rejects jobs refuses them.
    ASSERT_TRUE(server.run("cupsreject", {"Zebra"}).isEmpty());
    const ProgramRun refused = runProgram(
        {QStringLiteral("--print"), document, QStringLiteral("--printer"), QStringLiteral("Zebra")});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.startsWith("pinvaro: printer Zebra did not accept the job: "))
        << refused.err.toStdString();
    EXPECT_EQ(refused.err.count('\n'), 1);
    // The list covers all jobs on the scheduler, so it also shows that none of the cases in the
    // loop queued anything before failing.
    EXPECT_TRUE(jobsListed().trimmed().isEmpty()) << jobsListed().toStdString();

    // Without a default printer a name is needed.
    ASSERT_TRUE(server.run("lpadmin", {"-x", "LabelPdf"}).isEmpty());
    const ProgramRun noDefault = runProgram({QStringLiteral("--print"), document});
    EXPECT_EQ(noDefault.exitCode, 1);
    EXPECT_EQ(noDefault.err, "pinvaro: there is no default printer (name one with --printer)\n");
}

} // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
// pinvaro --batch as scripts use it: the built program, a label document, a table file, no display.
#include "ProgramRun.h"
#include "base/PictureDecoder.h"
#include "designer/DesignSurface.h"
#include "designer/ElementDescriptor.h"
#include "designer/SelectionMarker.h"
#include "designer/SurfaceState.h"
#include "documents/CheckedLabelFile.h"
#include "documents/LabelFileFormat.h"
#include "elements/picture/PictureFields.h"
#include "elements/qr/QrElement.h"
#include "elements/qr/QrFields.h"
#include "elements/text/TextFields.h"
#include "printing/PictureFileCache.h"
#include "qr/QrGenerator.h"
#include "support/BarcodeDecoding.h"
#include "support/CodeReading.h"
#include "support/PdfPrinterPpd.h"
#include "support/PictureFixtures.h"
#include "support/PrivateCupsServer.h"
#include "support/PromptCall.h"
#include "support/SocketPrinter.h"
#include "support/TestFiles.h"
#include "support/ZplGraphics.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace {

const QString PriceTag = QStringLiteral(PINVARO_EXAMPLES "/price-tag.hdat");

// One price tag: its name, price, product page (the QR code) and article number (the barcode).
struct Product {
    const char* name;
    const char* price;
    const char* page;
    const char* article;
};

// Names with a comma, a doubled quote and Chinese, so that the CSV is read as CSV; pages of different
// lengths, so that each QR code is made anew for its row.
const Product Products[] = {
    {"有机绿茶 250克", "¥ 39.90", "https://pinvaro.example/p/6901234567892", "6901234567892"},
    {"Oolong, loose \"premium\"", "¥ 12.00", "https://pinvaro.example/p/4006381333931?from=batch",
     "4006381333931"},
    {"乌龙茶", "¥ 88.00", "https://pinvaro.example/p/1", "9780201379624"},
};

// Standard output on a device that takes nothing, as on a full disk.
void outputToFullDevice(QProcess& process) {
    process.setStandardOutputFile(QStringLiteral("/dev/full"));
}

const QByteArray LostResult =
    "pinvaro: cannot write to standard output (" + QByteArray(std::strerror(ENOSPC)) + "): ";

// The results a run told on standard error because standard output could not take them; every other
// line of standard error is kept in *others.
QStringList lostResults(const QByteArray& err, QStringList* others) {
    QStringList results;
    for (const QByteArray& line : err.split('\n')) {
        if (line.startsWith(LostResult))
            results << QString::fromUtf8(line.mid(LostResult.size()));
        else if (!line.isEmpty())
            *others << QString::fromUtf8(line);
    }
    return results;
}

int darkPixels(const QImage& picture) {
    int dark = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            dark += qGray(picture.pixel(x, y)) < 128 ? 1 : 0;
    return dark;
}

QByteArray csvField(const char* text) {
    return '"' + QByteArray(text).replace("\"", "\"\"") + '"';
}

class BatchCommandLineTest : public ::testing::Test {
protected:
    QString writeFile(const QString& name, const QByteArray& bytes) {
        return writeTestFile(folder, name, bytes);
    }

    // The products as a spreadsheet program saves them: a header line, CRLF, an empty line between.
    QString writeProducts() {
        QByteArray csv = "name,price,page,article\r\n";
        for (const Product& p : Products) {
            csv += csvField(p.name) + ',' + csvField(p.price) + ',' + p.page + ',' + p.article + "\r\n";
            if (&p == &Products[0])
                csv += "\r\n";
        }
        return writeFile(QStringLiteral("products.csv"), csv);
    }

    QString makeFolder(const QString& name) {
        EXPECT_TRUE(QDir(folder.path()).mkdir(name));
        return folder.filePath(name);
    }

    static QStringList filesIn(const QString& path) {
        return QDir(path).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    }

    QTemporaryDir folder;
};

TEST_F(BatchCommandLineTest, ColumnsListTheKindsAndTheDesignedContents) {
    const ProgramRun run = runProgram({"--batch", PriceTag, "--columns"});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(QString::fromUtf8(run.out),
              QStringLiteral("类型\t文本\t文本\t二维码\t条形码\n"
                             "原始数据\t有机绿茶 250克\t¥ 39.90\thttps://pinvaro.example/p/"
                             "6901234567892\t6901234567892\n"
                             "kind\ttext\ttext\tqr\tcode128\n"));
    EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
}

// Every picture carries exactly its own line's codes: the QR code of its page and the barcode of its
// article number, read by an independent decoder.
TEST_F(BatchCommandLineTest, PicturesCarryTheCodesOfTheirOwnLine) {
    const QString table = writeProducts();
    const QString out = makeFolder(QStringLiteral("out"));
    const ProgramRun run = runProgram({"--batch", PriceTag, "--data", table, "--header", "--pictures", out});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
    const QStringList written = QString::fromLocal8Bit(run.out).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(written.size(), std::size(Products)) << run.out.toStdString();
    EXPECT_EQ(filesIn(out).size(), std::size(Products));
    for (qsizetype i = 0; i < written.size(); ++i) {
        const QFileInfo file(written.at(i));
        EXPECT_EQ(file.absolutePath(), QFileInfo(out).absoluteFilePath());
        EXPECT_TRUE(
            file.fileName().contains(QRegularExpression(QStringLiteral("^[0-9]{18}-[0-9]{6}\\.png$"))))
            << file.fileName().toStdString();
        const QImage label(written.at(i));
        EXPECT_EQ(label.size(), QSize(470, 300));
        const std::vector<ReadCode> expected = {{QStringLiteral("Code128"), Products[i].article},
                                                {QStringLiteral("QRCode"), Products[i].page}};
        EXPECT_EQ(readEveryCode(onWhiteLabel(label, 40)), expected) << "line " << i + 1;
    }
}

// --serial puts numbers that count up label by label into its columns, in place of the table's
// fields, and the codes drawn from them scan.
TEST_F(BatchCommandLineTest, SerialNumbersCountUpLabelByLabelInTheirColumns) {
    const QString table = writeProducts();
    const QString out = makeFolder(QStringLiteral("out"));
    const ProgramRun run =
        runProgram({"--batch", PriceTag, "--data", table, "--header", "--serial", "4=PV-{98,1,5}",
                    "--serial=3=https://pinvaro.example/s/{{x}}{10,-10}", "--pictures", out});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QStringList written = QString::fromLocal8Bit(run.out).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(written.size(), std::size(Products));
    for (qsizetype i = 0; i < written.size(); ++i) {
        const std::vector<ReadCode> expected = {
            {QStringLiteral("Code128"),
             QStringLiteral("PV-%1").arg(98 + i, 5, 10, QLatin1Char('0')).toUtf8()},
            {QStringLiteral("QRCode"),
             QStringLiteral("https://pinvaro.example/s/{x}%1").arg(10 - 10 * i).toUtf8()}};
        EXPECT_EQ(readEveryCode(onWhiteLabel(QImage(written.at(i)), 40)), expected) << "label " << i + 1;
    }

    // A pattern that is none, a column the label lacks or one that holds pictures, and one column
    // numbered twice are each one line, and nothing is written.
    const QString noSerial = makeFolder(QStringLiteral("none"));
    const QStringList failures[] = {
        {"--serial", "4=PV-"},
        {"--serial", "4=PV-{x}"},
        {"--serial", "0={1}"},
        {"--serial", "5={1}"},
        {"--serial", "{1}"},
        {"--serial", "4={1,1,16}"},
        {"--serial", "4={1}", "--serial", "4={2}"},
    };
    for (const QStringList& serial : failures) {
        const ProgramRun failed =
            runProgram(QStringList{"--batch", PriceTag, "--data", table, "--pictures", noSerial} + serial);
        EXPECT_EQ(failed.exitCode, 1) << serial.join(' ').toStdString();
        EXPECT_EQ(failed.err.count('\n'), 1) << failed.err.toStdString();
        EXPECT_TRUE(failed.err.startsWith("pinvaro: ")) << failed.err.toStdString();
        EXPECT_TRUE(filesIn(noSerial).isEmpty()) << serial.join(' ').toStdString();
    }
}

// --jobs decides only how many threads make the labels: the same files, told in the same order, with
// the elements that could not be drawn among them in the order of the lines.
TEST_F(BatchCommandLineTest, AnyNumberOfJobsWritesTheSameFilesInTheOrderOfTheLines) {
    QByteArray csv;
    for (int line = 1; line <= 40; ++line) {
        const QByteArray article = QByteArray::number(6901234000000LL + line * 7);
        // Every ninth line's barcode has a character CODE-128 lacks.
        csv += "\"商品 " + QByteArray::number(line) + "\",¥ 1.00,https://pinvaro.example/p/" + article + ',' +
               (line % 9 == 4 ? QByteArray("条码") : article) + "\r\n";
    }
    const QString table = writeFile(QStringLiteral("many.csv"), csv);
    std::vector<QByteArray> firstBytes;
    QByteArray firstErr;
    for (const char* jobs : {"1", "3"}) {
        SCOPED_TRACE(jobs);
        const QString out = makeFolder(QStringLiteral("jobs-%1").arg(jobs));
        const ProgramRun run =
            runProgram({"--batch", PriceTag, "--data", table, "--pictures", out, "--jobs", jobs});
        ASSERT_EQ(run.exitCode, 2) << run.err.toStdString();
        const QStringList written = QString::fromLocal8Bit(run.out).split(u'\n', Qt::SkipEmptyParts);
        ASSERT_EQ(written.size(), 40);
        std::vector<QByteArray> bytes;
        for (qsizetype i = 0; i < written.size(); ++i) {
            EXPECT_TRUE(written.at(i).endsWith(QStringLiteral("-%1.png").arg(i + 1, 6, 10, QLatin1Char('0'))))
                << written.at(i).toStdString();
            QFile file(written.at(i));
            EXPECT_TRUE(file.open(QIODevice::ReadOnly));
            bytes.push_back(file.readAll());
        }
        const QStringList lines = QString::fromUtf8(run.err).split(u'\n', Qt::SkipEmptyParts);
        ASSERT_EQ(lines.size(), 5) << run.err.toStdString();
        for (int k = 0; k < 5; ++k)
            EXPECT_TRUE(lines[k].startsWith(QStringLiteral("pinvaro: line %1, column 4: ").arg(9 * k + 4)))
                << lines[k].toStdString();
        if (firstBytes.empty()) {
            firstBytes = bytes;
            firstErr = run.err;
            continue;
        }
        EXPECT_TRUE(bytes == firstBytes);
        EXPECT_EQ(run.err, firstErr);
        const std::vector<ReadCode> expected = {
            {QStringLiteral("Code128"), "6901234000273"},
            {QStringLiteral("QRCode"), "https://pinvaro.example/p/6901234000273"}};
        EXPECT_EQ(readEveryCode(onWhiteLabel(QImage::fromData(bytes[38]), 40)), expected);
    }
}

// A line holding the designed contents gives texts exactly as the designer drew them: the same font
// at the same size on the same pixels as the exported design.
TEST_F(BatchCommandLineTest, TextsOfALineAreDrawnAsTheDesignerDrawsThem) {
    const ProgramRun columns = runProgram({"--batch", PriceTag, "--columns"});
    ASSERT_EQ(columns.exitCode, 0) << columns.err.toStdString();
    const QStringList designed = QString::fromUtf8(columns.out).split(u'\n').at(1).split(u'\t').mid(1);
    ASSERT_EQ(designed.size(), 4);
    const QString table = writeFile(QStringLiteral("designed.tsv"), designed.join(u'\t').toUtf8() + "\n");
    const QString out = makeFolder(QStringLiteral("out"));
    const ProgramRun batch = runProgram({"--batch", PriceTag, "--data", table, "--pictures", out});
    ASSERT_EQ(batch.exitCode, 0) << batch.err.toStdString();
    const QString exported = folder.filePath(QStringLiteral("designed.png"));
    const ProgramRun exportRun = runProgram({"--export", PriceTag, exported});
    ASSERT_EQ(exportRun.exitCode, 0) << exportRun.err.toStdString();

    const QImage label =
        QImage(QString::fromLocal8Bit(batch.out).trimmed()).convertToFormat(QImage::Format_RGB32);
    const QImage design = QImage(exported).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(label.size(), design.size());
    const std::optional<CheckedLabelFile> document = readCheckedLabelFile(PriceTag, LabelGeometry{});
    ASSERT_TRUE(document);
    int texts = 0;
    for (const SurfaceObject& object : document->surface.objects) {
        if (parseDescriptor(object.tag).kind != ElementKind::Text)
            continue;
        ++texts;
        const QRect area(object.left, object.top, object.picture.width(), object.picture.height());
        ASSERT_GT(area.width(), 20) << object.tag.toStdString();
        EXPECT_EQ(label.copy(area), design.copy(area)) << object.tag.toStdString();
        // The text is there at its size, not a few dots of a text drawn at size 0.
        EXPECT_GT(darkPixels(label.copy(area)), area.width() * area.height() / 20)
            << object.tag.toStdString();
    }
    EXPECT_EQ(texts, 2);
}

// A QR content too long for any symbol leaves that label without a code (never the designed one); each
// such element is one line, every line still gets its picture, and the exit status says some were
// skipped.
TEST_F(BatchCommandLineTest, AnElementFailureIsOneLineAndTheRunGoesOn) {
    const QByteArray tooLong(4000, 'x');
    const QString table = writeFile(QStringLiteral("long.csv"), "a,b," + tooLong + ",1\nc,d," + tooLong +
                                                                    ",2\ne,f,https://pinvaro.example,3\n");
    const QString out = makeFolder(QStringLiteral("out"));
    const ProgramRun run = runProgram({"--batch", PriceTag, "--data", table, "--pictures", out});
    EXPECT_EQ(run.exitCode, 2) << run.err.toStdString();
    EXPECT_EQ(
        QString::fromUtf8(run.err),
        QStringLiteral("pinvaro: line 1, column 3: no QR code of the element's size holds this content\n"
                       "pinvaro: line 2, column 3: no QR code of the element's size holds this content\n"));
    const QStringList written = QString::fromLocal8Bit(run.out).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(written.size(), 3);
    EXPECT_EQ(filesIn(out).size(), 3);
    const std::vector<std::vector<ReadCode>> expected{
        {{QStringLiteral("Code128"), "1"}},
        {{QStringLiteral("Code128"), "2"}},
        {{QStringLiteral("Code128"), "3"}, {QStringLiteral("QRCode"), "https://pinvaro.example"}}};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(readEveryCode(onWhiteLabel(QImage(written.at(i)), 40)), expected[i]) << "line " << i + 1;
}

// A label of a text, a QR code and a picture over a table with every kind of element that cannot be
// drawn, and lines that do not fit the columns: each is one line naming the table line (header and
// empty lines counted) and the column, every line with something in it still gives its label, and
// the exit status is 2.
TEST_F(BatchCommandLineTest, EveryElementThatCannotBeDrawnIsOneLineWithItsTableLineAndColumn) {
    DesignSurface surface;
    surface.createObject(selectionMarkerPicture(), -20, -20, false, SelectionMarkerTag);
    QImage blank(60, 30, QImage::Format_RGB32);
    blank.fill(Qt::white);
    surface.createObject(blank, 10, 10, true,
                         composeTextDescriptor(false, false, false, 1, QStringLiteral("DejaVu Sans"),
                                               QStringLiteral("10"), 0, QStringLiteral("设计")));
    QrGenerator generator;
    surface.createObject(renderQrElement(generator, QStringLiteral("designed"), 150).picture, 300, 20, true,
                         composeQrDescriptor(QStringLiteral("designed"), QStringLiteral("15")));
    QImage logo(100, 100, QImage::Format_RGB32);
    logo.fill(Qt::blue);
    surface.createObject(
        logo, 10, 150, true,
        composePictureDescriptor(QStringLiteral("logo.png"), QStringLiteral("10"), QStringLiteral("10")));
    LabelGeometry geometry;
    geometry.paperWidth = 57;
    geometry.paperHeight = 30;
    const QString document =
        writeFile(QStringLiteral("mixed.hdat"), formatLabelFile(geometry, surface.saveState()));

    QImage red(8, 8, QImage::Format_RGB32);
    red.fill(Qt::red);
    red.save(folder.filePath(QStringLiteral("logo.png")));
    ASSERT_TRUE(makeFifo(folder.filePath(QStringLiteral("fifo"))));
    makeFolder(QStringLiteral("afolder"));
    writeFile(QStringLiteral("notes.txt"), "no picture");
    // Past what a picture file may be, without taking the room.
    QFile huge(folder.filePath(QStringLiteral("huge.png")));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly) && huge.resize(MaxPictureFileBytes + 1));
    huge.close();
    const QByteArray tooLongQr(3000, 'x');
    const QByteArray tooLargeText = QString(1000, QChar(0x4E2D)).toUtf8();
    // Line n of the table is lines[n - 1].
    const QByteArrayList lines{"text,qr,picture",
                               "A,qr-a,logo.png",
                               ",,",
                               "B,,missing.png",
                               "C,qr-c,fifo",
                               "D,qr-d,afolder",
                               "E,qr-e,notes.txt",
                               "F,qr-f,huge.png",
                               "G," + tooLongQr + ",logo.png",
                               tooLargeText + ",qr-h,logo.png",
                               "I,qr-i",
                               "J,qr-j,logo.png,more",
                               ",,missing.png"};
    const QString table = writeFile(QStringLiteral("mixed.csv"), lines.join('\n') + '\n');
    const QString out = makeFolder(QStringLiteral("out"));
    const ProgramRun run = runProgram({"--batch", document, "--data", table, "--header", "--pictures", out});
    EXPECT_EQ(run.exitCode, 2) << run.err.toStdString();
    const QString notAFile = QStringLiteral(": no such file, or not a regular file");
    EXPECT_EQ(QString::fromUtf8(run.err).split(u'\n', Qt::SkipEmptyParts),
              (QStringList{
                  "pinvaro: line 4, column 3: picture file missing.png" + notAFile,
                  "pinvaro: line 5, column 3: picture file fifo" + notAFile,
                  "pinvaro: line 6, column 3: picture file afolder" + notAFile,
                  "pinvaro: line 7, column 3: picture file notes.txt: not a picture that can be read",
                  "pinvaro: line 8, column 3: picture file huge.png: larger than a picture may be",
                  "pinvaro: line 9, column 2: no QR code of the element's size holds this content",
                  "pinvaro: line 10, column 1: the text is too large for a picture on the label",
                  "pinvaro: line 11: 2 fields for 3 columns; the missing cells are empty",
                  "pinvaro: line 12: 4 fields for 3 columns; the extra fields are left out",
                  "pinvaro: line 13, column 3: picture file missing.png" + notAFile,
              }));
    // Lines 2 and 4 to 13: the empty line 3 alone gives no label.
    const QStringList written = QString::fromLocal8Bit(run.out).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(written.size(), 11);
    EXPECT_EQ(filesIn(out).size(), 11);
    EXPECT_EQ(readEveryCode(onWhiteLabel(QImage(written.at(0)), 40)),
              (std::vector<ReadCode>{{QStringLiteral("QRCode"), "qr-a"}}));
    // An empty QR cell gives no code, and a picture that could not be read leaves a white area.
    const QImage emptyQr(written.at(1));
    EXPECT_TRUE(readEveryCode(onWhiteLabel(emptyQr, 40)).empty());
    EXPECT_EQ(emptyQr.pixel(50, 200), qRgb(255, 255, 255));
    EXPECT_EQ(QImage(written.at(0)).pixel(50, 200), qRgb(255, 0, 0));
}

TEST_F(BatchCommandLineTest, AFailureIsOneLineAndWritesNothing) {
    const QString table = writeProducts();
    const QString out = makeFolder(QStringLiteral("out"));
    const QString notALabel = writeFile(QStringLiteral("broken.hdat"), "57\r\n30\r\nnot a label");
    const QString aFile = writeFile(QStringLiteral("plain"), "x");
    const QString missing = folder.filePath(QStringLiteral("missing"));
    const QString directory = makeFolder(QStringLiteral("a-folder"));
    const QStringList failures[] = {
        // the document
        {"--batch", missing, "--data", table, "--pictures", out},
        {"--batch", notALabel, "--data", table, "--pictures", out},
        {"--batch", missing, "--columns"},
        // the table
        {"--batch", PriceTag, "--data", missing, "--pictures", out},
        {"--batch", PriceTag, "--data", directory, "--pictures", out},
        // the folder
        {"--batch", PriceTag, "--data", table, "--pictures", missing},
        {"--batch", PriceTag, "--data", table, "--pictures", aFile},
        // the options
        {"--batch"},
        {"--batch", PriceTag},
        {"--batch", PriceTag, "--data", table},
        {"--batch", PriceTag, "--pictures", out},
        {"--batch", PriceTag, "--data", table, "--pictures", out, "--columns"},
        {"--batch", PriceTag, "--data", table, "--pictures", out, "--printer", "Zebra"},
        {"--batch", PriceTag, "--data", table, "--data", table, "--pictures", out},
        {"--batch", PriceTag, "--data", table, "--pictures"},
        {"--batch", PriceTag, "--data", table, "--pictures", out, "--copies", "2"},
        {"--batch", PriceTag, "--data", table, "--print\nsecond line"},
    };
    for (const QStringList& arguments : failures) {
        const ProgramRun run = runProgram(arguments);
        EXPECT_EQ(run.exitCode, 1) << arguments.join(' ').toStdString();
        EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
        EXPECT_TRUE(run.err.startsWith("pinvaro: ")) << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
        EXPECT_TRUE(filesIn(out).isEmpty()) << arguments.join(' ').toStdString();
        EXPECT_TRUE(filesIn(directory).isEmpty());
    }
}

// With no scheduler to ask, a named printer is not "missing" and there is no "no default": the line
// says the print system cannot be reached.
TEST_F(BatchCommandLineTest, AnUnreachablePrintSystemIsSaidAsSuch) {
    const QString table = writeProducts();
    const QByteArray before = qgetenv("CUPS_SERVER");
    const bool hadServer = qEnvironmentVariableIsSet("CUPS_SERVER");
    qputenv("CUPS_SERVER", folder.filePath(QStringLiteral("no-scheduler.sock")).toUtf8());
    const QStringList runs[] = {
        {"--print", PriceTag, "--printer", "Zebra"},
        {"--print", PriceTag},
        {"--batch", PriceTag, "--data", table, "--print", "--printer", "Zebra"},
        {"--batch", PriceTag, "--data", table, "--print"},
    };
    for (const QStringList& arguments : runs) {
        const ProgramRun run = runProgram(arguments);
        EXPECT_EQ(run.exitCode, 1) << arguments.join(' ').toStdString();
        EXPECT_EQ(run.err, "pinvaro: the print system (CUPS) cannot be reached, so no printer can be found\n")
            << arguments.join(' ').toStdString();
        EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
    }
    if (hadServer)
        qputenv("CUPS_SERVER", before);
    else
        qunsetenv("CUPS_SERVER");
}

TEST_F(BatchCommandLineTest, HelpShowsTheBatch) {
    const ProgramRun run = runProgram({"--help"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.out.contains("--batch DOCUMENT --data TABLE [--header]")) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains("(--pictures DIR [--jobs N] | --pdf FILE | --print [--printer NAME] |"));
}

// When standard output cannot take the results, a script would not learn which pictures were written:
// the run ends at the next label, every picture written is named on standard error, and the exit
// status is 1.
TEST_F(BatchCommandLineTest, ResultsThatStandardOutputCannotTakeEndTheRunOnStandardError) {
    const ProgramRun columns =
        runProgram({"--batch", PriceTag, "--columns"}, QString(), 60000, outputToFullDevice);
    EXPECT_EQ(columns.exitCode, 1);
    QStringList others;
    EXPECT_EQ(lostResults(columns.err, &others),
              (QStringList{QStringLiteral("类型\t文本\t文本\t二维码\t条形码"),
                           QStringLiteral("原始数据\t有机绿茶 250克\t¥ 39.90\thttps://pinvaro.example/p/"
                                          "6901234567892\t6901234567892"),
                           QStringLiteral("kind\ttext\ttext\tqr\tcode128")}));
    EXPECT_EQ(others, QStringList());

    const QString table = writeProducts();
    const QString out = makeFolder(QStringLiteral("out"));
    const ProgramRun run = runProgram({"--batch", PriceTag, "--data", table, "--header", "--pictures", out},
                                      QString(), 60000, outputToFullDevice);
    EXPECT_EQ(run.exitCode, 1);
    const QStringList told = lostResults(run.err, &others);
    EXPECT_EQ(others, QStringList());
    ASSERT_FALSE(told.isEmpty()) << run.err.toStdString();
    QStringList named;
    for (const QString& path : told)
        named << QFileInfo(path).fileName();
    named.sort();
    EXPECT_EQ(named, filesIn(out));
}

// --print on a private CUPS scheduler whose default queue is a PDF printer played by the test.
class BatchPrintTest : public BatchCommandLineTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(QFileInfo(CupsScheduler).isExecutable()) << "the CUPS scheduler is not installed";
        const QString failure = server.start();
        ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
        ASSERT_TRUE(pdfPrinter.listen());
        const QString added =
            server.addQueue("LabelPdf", pdfPrinter.deviceUri(), writePdfPrinterPpd(server.folder()));
        ASSERT_TRUE(added.isEmpty()) << added.toStdString();
        ASSERT_TRUE(server.run("lpadmin", {"-d", "LabelPdf"}).isEmpty());
    }

    PrivateCupsServer server;
    SocketPrinter pdfPrinter;
};

// The pages of a PDF, as its page objects count them.
int pdfPages(const QByteArray& pdf) {
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?!s)"));
    return static_cast<int>(QString::fromLatin1(pdf).count(page));
}

// The run is one job of a page per label, titled by the document and its rows; each label is told
// once CUPS has the job.
TEST_F(BatchPrintTest, TheRunIsOneJobOfAPagePerLabel) {
    const QString table = writeProducts();
    for (const QStringList& printer : {QStringList(), QStringList{"--printer", "LabelPdf"}}) {
        const ProgramRun run =
            runProgram(QStringList{"--batch", PriceTag, "--data", table, "--header", "--print"} + printer);
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
        // Each label by its table line, as a spreadsheet shows it: the header is line 1, and an empty
        // line between the first two products is line 3.
        EXPECT_EQ(run.out, "line 2 printed on LabelPdf\nline 4 printed on LabelPdf\n"
                           "line 5 printed on LabelPdf\n");
        const std::optional<QByteArray> pdf = pdfPrinter.nextJob();
        ASSERT_TRUE(pdf) << server.errorLog().toStdString();
        EXPECT_TRUE(pdf->startsWith("%PDF-")) << pdf->left(100).toStdString();
        EXPECT_EQ(pdfPages(*pdf), static_cast<int>(std::size(Products)));
        EXPECT_FALSE(pdfPrinter.nextJob(1000));
    }
    const std::optional<QString> jobs =
        server.output(QStringLiteral("lpstat"), {QStringLiteral("-W"), QStringLiteral("completed"),
                                                 QStringLiteral("-l"), QStringLiteral("-o")});
    ASSERT_TRUE(jobs);
    EXPECT_EQ(jobs->count(QStringLiteral("LabelPdf-")), 2) << jobs->toStdString();
}

// Every label of a run on a calibrated queue is moved by the calibration's dots; its codes still read.
TEST_F(BatchPrintTest, EveryLabelOfARunTakesTheQueuesCalibration) {
    SocketPrinter zebra;
    ASSERT_TRUE(zebra.listen());
    ASSERT_TRUE(server.addQueue("Zebra", zebra.deviceUri(), "drv:///sample.drv/zebra.ppd").isEmpty());
    const QString table = writeProducts();
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QFile settings(home.filePath(QStringLiteral("boot.ini")));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write("[Calibration]\r\nZebra=0.50,0.50,0.00\r\n");
    settings.close();
    const auto darkBox = [](const QImage& graphic) {
        QRect box;
        for (int y = 0; y < graphic.height(); ++y)
            for (int x = 0; x < graphic.width(); ++x)
                if (qGray(graphic.pixel(x, y)) < 128)
                    box |= QRect(x, y, 1, 1);
        return box;
    };
    std::vector<QRect> boxes[2];
    std::vector<decltype(readEveryCode(QImage()))> codes[2];
    for (const bool calibrated : {false, true}) {
        const ProgramRun run =
            runProgram({"--batch", PriceTag, "--data", table, "--header", "--print", "--printer", "Zebra"},
                       calibrated ? home.path() : QString());
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        const std::optional<QByteArray> job = zebra.nextJob();
        ASSERT_TRUE(job) << server.errorLog().toStdString();
        const std::vector<QImage> graphics = decodeZplGraphics(*job);
        ASSERT_EQ(graphics.size(), std::size(Products));
        for (const QImage& graphic : graphics) {
            boxes[calibrated].push_back(darkBox(graphic));
            codes[calibrated].push_back(readEveryCode(asSeenByAScanner(graphic)));
        }
    }
    for (std::size_t label = 0; label < std::size(Products); ++label) {
        SCOPED_TRACE(label);
        // 0.5 mm right and down at 8 dots a millimetre.
        EXPECT_EQ(boxes[1][label].left() - boxes[0][label].left(), 4);
        EXPECT_EQ(boxes[1][label].top() - boxes[0][label].top(), 4);
        EXPECT_FALSE(codes[0][label].empty());
        EXPECT_EQ(codes[1][label], codes[0][label]);
    }
}

// A run on a queue whose calibration cuts printed parts of its labels says so once, as its first line
// on standard error, and prints every label as calibrated.
TEST_F(BatchPrintTest, ACalibrationThatCutsTheLabelsIsToldOnceAndTheRunPrints) {
    SocketPrinter zebra;
    ASSERT_TRUE(zebra.listen());
    ASSERT_TRUE(server.addQueue("Zebra", zebra.deviceUri(), "drv:///sample.drv/zebra.ppd").isEmpty());
    const QString table = writeProducts();
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QFile settings(home.filePath(QStringLiteral("boot.ini")));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write("[Calibration]\r\nZebra=0.00,-10.00,0.00\r\n");
    settings.close();
    const ProgramRun run = runProgram(
        {"--batch", PriceTag, "--data", table, "--header", "--print", "--printer", "Zebra"}, home.path());
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out.count("printed on Zebra"), static_cast<int>(std::size(Products)));
    EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
    EXPECT_TRUE(run.err.startsWith("pinvaro: the calibration of printer Zebra pushes printed parts of the "
                                   "label off the page ("))
        << run.err.toStdString();
    EXPECT_TRUE(run.err.endsWith(" mm on the top); printed as calibrated\n")) << run.err.toStdString();
    const std::optional<QByteArray> job = zebra.nextJob();
    ASSERT_TRUE(job) << server.errorLog().toStdString();
    EXPECT_EQ(decodeZplGraphics(*job).size(), std::size(Products));
}

// What a run asks the printing system about its printer (the default, its raster, its PPD of some
// hundred kilobytes) is asked once for the run, not once a label, and the run is one job: its
// requests do not grow with the labels.
TEST_F(BatchPrintTest, ARunAsksAboutItsPrinterOnce) {
    constexpr int Labels = 6;
    QByteArray csv = "name,price,page,article\n";
    for (int label = 1; label <= Labels; ++label)
        csv += QByteArray("Tea %1,9.%1,https://pinvaro.example/p/%1,400638133393%1\n")
                   .replace("%1", QByteArray::number(label));
    const QString table = writeFile(QStringLiteral("labels.csv"), csv);
    // Asked once per run: the default printer and QPrinter's own look-ups as it starts, with the PPD
    // that QPrinter reads once for the default printer and once for its print device.
    constexpr qsizetype PerRun = 12;
    constexpr qsizetype PpdsPerRun = 2;
    // A job's Create-Job and Send-Document, and the two attribute requests QPrinter makes as it hands
    // the job over.
    constexpr qsizetype PerJob = 4;
    const qsizetype before = server.requests().size();
    const ProgramRun run = runProgram({"--batch", PriceTag, "--data", table, "--header", "--print"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const std::optional<QByteArray> pdf = pdfPrinter.nextJob();
    ASSERT_TRUE(pdf) << server.errorLog().toStdString();
    EXPECT_EQ(pdfPages(*pdf), Labels);
    const QStringList asked = server.requests().mid(before);
    const QString told = asked.join(u'\n');
    EXPECT_EQ(asked.filter(QStringLiteral(" Create-Job ")).size(), 1) << told.toStdString();
    EXPECT_LE(asked.filter(QStringLiteral(".ppd HTTP/")).size(), PpdsPerRun) << told.toStdString();
    EXPECT_LE(asked.size(), PerRun + PerJob) << told.toStdString();
}

// Printed labels that cannot be told on standard output are told on standard error, every one: the
// job holds them all.
TEST_F(BatchPrintTest, LabelsThatCannotBeToldAreToldOnStandardError) {
    const QString table = writeProducts();
    const ProgramRun run = runProgram({"--batch", PriceTag, "--data", table, "--header", "--print"},
                                      QString(), 60000, outputToFullDevice);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, LostResult + "line 2 printed on LabelPdf\n" + LostResult +
                           "line 4 printed on LabelPdf\n" + LostResult + "line 5 printed on LabelPdf\n");
    EXPECT_TRUE(pdfPrinter.nextJob());
    EXPECT_FALSE(pdfPrinter.nextJob(1000));
}

TEST_F(BatchPrintTest, AJobNotPrintedEndsTheRunWithOneLine) {
    const QString table = writeProducts();
    const ProgramRun missing =
        runProgram({"--batch", PriceTag, "--data", table, "--print", "--printer", "Nope"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.err, "pinvaro: no such printer: Nope\n");
    EXPECT_TRUE(missing.out.isEmpty());

    ASSERT_TRUE(server.run("cupsreject", {"LabelPdf"}).isEmpty());
    const ProgramRun refused = runProgram({"--batch", PriceTag, "--data", table, "--print"});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.startsWith("pinvaro: printer LabelPdf did not accept the job: "))
        << refused.err.toStdString();
    EXPECT_EQ(refused.err.count('\n'), 1);
    EXPECT_TRUE(refused.out.isEmpty());
    EXPECT_FALSE(pdfPrinter.nextJob(1000));

    ASSERT_TRUE(server.run("lpadmin", {"-x", "LabelPdf"}).isEmpty());
    const ProgramRun noDefault = runProgram({"--batch", PriceTag, "--data", table, "--print"});
    EXPECT_EQ(noDefault.exitCode, 1);
    EXPECT_EQ(noDefault.err, "pinvaro: there is no default printer (name one with --printer)\n");
}

} // namespace

namespace {

// A 50 x 25 mm label of 40 picture elements side by side, each 1 x 1 mm.
QByteArray fortyPictures() {
    SurfaceContent content;
    SurfaceObject marker;
    marker.id = SelectionMarkerId;
    marker.picture = selectionMarkerPicture();
    marker.visible = false;
    marker.tag = SelectionMarkerTag;
    content.objects.push_back(marker);
    for (std::int32_t i = 0; i < 40; ++i) {
        SurfaceObject element;
        element.id = i + 2;
        element.picture = QImage(10, 10, QImage::Format_RGB32);
        element.picture.fill(Qt::white);
        element.left = i * 12;
        element.tag =
            composePictureDescriptor(QStringLiteral("logo.png"), QStringLiteral("1"), QStringLiteral("1"));
        content.objects.push_back(element);
    }
    for (const SurfaceObject& object : content.objects)
        content.stacking.push_back(object.id);
    LabelGeometry geometry;
    geometry.paperWidth = 50;
    geometry.paperHeight = 25;
    return formatLabelFile(geometry, writeSurfaceState(content));
}

// The most memory any program this test started and waited for has held, in MiB.
long childrenPeakMemoryMb() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return usage.ru_maxrss / 1024;
}

// One line naming one large picture in each of its 40 picture columns holds the picture once; a line
// naming pictures that together pass the bound of a row ends the run with its line, exit status 1.
TEST_F(BatchCommandLineTest, PicturesOfALineAreHeldOnceAndWithinTheBoundOfARow) {
    const QString document = writeFile(QStringLiteral("forty.hdat"), fortyPictures());
    // A picture with bytes after its end: a file of 100 MiB that decodes at once.
    const QByteArray picture = PictureFixtures::jpeg(PictureFixtures::markedPicture(8, 8));
    writeSparseTestFile(folder, QStringLiteral("large.jpg"), picture, qint64(100) << 20);
    QStringList fields(40, QStringLiteral("large.jpg"));
    const QByteArray one = fields.join(u',').toUtf8() + "\n";
    const QString table = writeFile(QStringLiteral("one.csv"), one);
    const QString out = makeFolder(QStringLiteral("out"));
    const ProgramRun run = runProgram({"--batch", document, "--data", table, "--pictures", out});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(filesIn(out).size(), 1);
    // Forty copies would take 4 000 MiB.
    EXPECT_LT(childrenPeakMemoryMb(), 1000);

    // Three files each a third of the bound of a row, and a little more.
    for (const char* name : {"1.jpg", "2.jpg", "3.jpg"})
        writeSparseTestFile(folder, QString::fromLatin1(name), picture, MaxRowPictureBytes / 3 + 1024);
    fields[0] = QStringLiteral("1.jpg");
    fields[1] = QStringLiteral("2.jpg");
    fields[2] = QStringLiteral("3.jpg");
    const QString wide = writeFile(QStringLiteral("wide.csv"), one + fields.join(u',').toUtf8() + "\n");
    const QString second = makeFolder(QStringLiteral("second"));
    const ProgramRun refused = runProgram({"--batch", document, "--data", wide, "--pictures", second});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(QString::fromUtf8(refused.err),
              QStringLiteral("pinvaro: ") + wide +
                  ": line 2: the pictures of one line take more than 512 MiB\n");
    EXPECT_EQ(filesIn(second).size(), 1);
}

} // namespace

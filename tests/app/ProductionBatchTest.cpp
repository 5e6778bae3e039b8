// SPDX-License-Identifier: GPL-3.0-or-later
// pinvaro --batch for production runs: quantities per line, ranges of rows, columns taken by their
// header's name, and a table that comes through a pipe. Each label is told apart by the codes an
// independent decoder reads from its picture.
#include "ProgramRun.h"
#include "support/BarcodeDecoding.h"
#include "support/CodeReading.h"
#include "support/PrivateCupsServer.h"
#include "support/SocketPrinter.h"
#include "support/TestFiles.h"
#include "support/ZplGraphics.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>

#include <cups/cups.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <functional>
#include <vector>

namespace {

const QString PriceTag = QStringLiteral(PINVARO_EXAMPLES "/price-tag.hdat");

// The price tag's columns in order: two texts, the QR code's page, the barcode's article number.
QByteArray productLine(int n, const QByteArray& quantity = QByteArray()) {
    const QByteArray number = QByteArray::number(n);
    QByteArray line = "Tea " + number + ",9." + number + ",https://pinvaro.example/p/" + number +
                      ",40063813339" + number.rightJustified(2, '0');
    if (!quantity.isNull())
        line += ',' + quantity;
    return line + '\n';
}

QString article(int n) {
    return QStringLiteral("40063813339") + QString::number(n).rightJustified(2, u'0');
}

class ProductionBatchTest : public ::testing::Test {
protected:
    QString writeFile(const QString& name, const QByteArray& bytes) {
        return writeTestFile(folder, name, bytes);
    }

    QString freshFolder() {
        const QString name = QStringLiteral("out%1").arg(++folders);
        EXPECT_TRUE(QDir(folder.path()).mkdir(name));
        return folder.filePath(name);
    }

    // The article numbers of the pictures a run listed, in the order listed; "?" for a picture whose
    // barcode does not read.
    static QStringList articlesOf(const QByteArray& out) {
        QStringList articles;
        for (const QString& path : QString::fromLocal8Bit(out).split(u'\n', Qt::SkipEmptyParts)) {
            const std::optional<QString> code = decodeCode128(onWhiteLabel(QImage(path), 40));
            articles << code.value_or(QStringLiteral("?"));
        }
        return articles;
    }

    QTemporaryDir folder;
    int folders = 0;
};

TEST_F(ProductionBatchTest, AQuantityColumnPrintsEachLineThatManyTimesAndRowsChooseTheLines) {
    // Rows 1 to 4; the quantity is the last column, "份数", or the first when given by number.
    QByteArray csv = "name,price,page,article,份数\n";
    const QByteArray quantities[] = {"2", " 1 ", "", "3"};
    for (int n = 1; n <= 4; ++n)
        csv += productLine(n, quantities[n - 1]);
    const QString table = writeFile(QStringLiteral("stock.csv"), csv);
    QByteArray first = "份数,name,price,page,article\n";
    for (int n = 1; n <= 4; ++n) {
        const QByteArray line = productLine(n);
        first += quantities[n - 1].trimmed() + ',' + line;
    }
    const QString quantityFirst = writeFile(QStringLiteral("first.csv"), first);

    const QString a1 = article(1), a2 = article(2), a3 = article(3), a4 = article(4);
    struct Case {
        QStringList options;
        QStringList articles;
    };
    const Case cases[] = {
        {{"--data", table, "--header", "--quantity-column", "份数"}, {a1, a1, a2, a3, a4, a4, a4}},
        {{"--data", table, "--header", "--quantity-column", "5"}, {a1, a1, a2, a3, a4, a4, a4}},
        {{"--data", quantityFirst, "--header", "--quantity-column", "1"}, {a1, a1, a2, a3, a4, a4, a4}},
        {{"--data", table, "--header", "--quantity-column", "份数", "--rows", "2-3"}, {a2, a3}},
        {{"--data", table, "--header", "--quantity-column", "份数", "--rows", "3-"}, {a3, a4, a4, a4}},
        {{"--data", table, "--header", "--quantity-column", "份数", "--rows", "-1"}, {a1, a1}},
        {{"--data", table, "--header", "--quantity-column", "份数", "--rows", "4"}, {a4, a4, a4}},
        {{"--data", table, "--header", "--quantity-column", "份数", "--rows", "9-"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options.join(u' ').toStdString());
        const QString out = freshFolder();
        const ProgramRun run = runProgram(QStringList{"--batch", PriceTag, "--pictures", out} + c.options);
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
        EXPECT_EQ(articlesOf(run.out), c.articles);
    }
}

TEST_F(ProductionBatchTest, AQuantityThatIsNoCountLeavesItsLineOutWithOneLine) {
    QByteArray csv = "name,price,page,article,份数\n";
    csv += productLine(1, "0") + productLine(2, "2") + productLine(3, "abc") + productLine(4, "1.5") +
           productLine(5, "100001") + productLine(6, "-1") + productLine(7, "1");
    const QString table = writeFile(QStringLiteral("stock.csv"), csv);
    const QString out = freshFolder();
    const ProgramRun run = runProgram(
        {"--batch", PriceTag, "--data", table, "--header", "--quantity-column", "份数", "--pictures", out});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(articlesOf(run.out), QStringList({article(2), article(2), article(7)}));
    EXPECT_EQ(
        QString::fromUtf8(run.err),
        "pinvaro: line 2: the quantity \"0\" is no whole number from 1 to 100000; the line is left out\n"
        "pinvaro: line 4: the quantity \"abc\" is no whole number from 1 to 100000; the line is left out\n"
        "pinvaro: line 5: the quantity \"1.5\" is no whole number from 1 to 100000; the line is left out\n"
        "pinvaro: line 6: the quantity \"100001\" is no whole number from 1 to 100000; the line is left "
        "out\n"
        "pinvaro: line 7: the quantity \"-1\" is no whole number from 1 to 100000; the line is left out\n");
}

TEST_F(ProductionBatchTest, OptionsThatNameNothingAreRefusedWithOneLineBeforeAnyLabel) {
    QByteArray csv = "name,price,page,article,份数\n" + productLine(1, "1");
    const QString table = writeFile(QStringLiteral("stock.csv"), csv);
    struct Case {
        QStringList options;
        QString error;
    };
    const Case cases[] = {
        {{"--rows", "0"}, "pinvaro: --rows needs label rows from 1 as FROM-TO, FROM-, -TO or ROW: 0\n"},
        {{"--rows", "5-3"}, "pinvaro: --rows needs label rows from 1 as FROM-TO, FROM-, -TO or ROW: 5-3\n"},
        {{"--rows", "-"}, "pinvaro: --rows needs label rows from 1 as FROM-TO, FROM-, -TO or ROW: -\n"},
        {{"--rows", "1-2-3"},
         "pinvaro: --rows needs label rows from 1 as FROM-TO, FROM-, -TO or ROW: 1-2-3\n"},
        {{"--rows", "2.5"}, "pinvaro: --rows needs label rows from 1 as FROM-TO, FROM-, -TO or ROW: 2.5\n"},
        {{"--rows", " 3"}, "pinvaro: --rows needs label rows from 1 as FROM-TO, FROM-, -TO or ROW:  3\n"},
        {{"--rows", "1", "--rows", "2"}, "pinvaro: --rows is given twice\n"},
        {{"--quantity-column", "stock"},
         "pinvaro: --quantity-column stock: the table's header has no such column\n"},
        {{"--map", "9=page"}, "pinvaro: --map 9: the label has 4 columns\n"},
        {{"--map", "文本=name"},
         "pinvaro: --map 文本: 2 columns of the label are 文本; give the column's number\n"},
        {{"--map", "图片=name"},
         "pinvaro: --map 图片: the label has no such column (--columns lists them)\n"},
        {{"--map", "1=nosuch"}, "pinvaro: --map 1=nosuch: the table's header has no column nosuch\n"},
        {{"--map", "1=name", "--map", "1=price"},
         "pinvaro: --map 1=price: column 1 of the label is mapped twice\n"},
        {{"--map", "1="}, "pinvaro: --map needs ELEMENT=HEADER: 1=\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options.join(u' ').toStdString());
        const QString out = freshFolder();
        const ProgramRun run = runProgram(
            QStringList{"--batch", PriceTag, "--data", table, "--header", "--pictures", out} + c.options);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(QString::fromUtf8(run.err), c.error);
        EXPECT_TRUE(run.out.isEmpty());
        EXPECT_TRUE(QDir(out).isEmpty());
    }
    const ProgramRun noHeader =
        runProgram({"--batch", PriceTag, "--data", table, "--map", "1=name", "--columns"});
    EXPECT_EQ(noHeader.exitCode, 1);
    EXPECT_EQ(noHeader.err.count('\n'), 1) << noHeader.err.toStdString();
}

// A table whose columns come in another order, with columns the label does not use, is read by the
// header's names: each element by its number, its designed content or its kind where only it has it.
TEST_F(ProductionBatchTest, MappedElementsTakeTheColumnsOfTheirHeaders) {
    QByteArray csv = "sku,warehouse,url,title,cost\n";
    for (int n = 1; n <= 3; ++n) {
        const QByteArray number = QByteArray::number(n);
        csv += article(n).toLatin1() + ",W" + number + ",https://pinvaro.example/p/" + number + ",Tea " +
               number + ",9." + number + '\n';
    }
    const QString table = writeFile(QStringLiteral("export.csv"), csv);
    const QStringList mappings[] = {
        {"--map", "1=title", "--map", "2=cost", "--map", "3=url", "--map", "4=sku"},
        {"--map", "条形码=sku", "--map", "二维码=url", "--map", "有机绿茶 250克=title", "--map", "2=cost"},
    };
    for (const QStringList& map : mappings) {
        SCOPED_TRACE(map.join(u' ').toStdString());
        const QString out = freshFolder();
        const ProgramRun run = runProgram(
            QStringList{"--batch", PriceTag, "--data", table, "--header", "--pictures", out} + map);
        // The warehouse column is one field more than the label takes.
        EXPECT_EQ(run.exitCode, 2) << run.err.toStdString();
        EXPECT_TRUE(
            run.err.startsWith("pinvaro: line 2: 5 fields for 4 columns; the extra fields are left out\n"))
            << run.err.toStdString();
        const QStringList paths = QString::fromLocal8Bit(run.out).split(u'\n', Qt::SkipEmptyParts);
        ASSERT_EQ(paths.size(), 3);
        for (int n = 1; n <= 3; ++n) {
            const std::vector<ReadCode> expected = {
                {QStringLiteral("Code128"), article(n).toLatin1()},
                {QStringLiteral("QRCode"), "https://pinvaro.example/p/" + QByteArray::number(n)}};
            EXPECT_EQ(readEveryCode(onWhiteLabel(QImage(paths[n - 1]), 40)), expected) << n;
        }
    }
}

// "--data -" reads standard input as it comes: the first labels are out before the table has ended,
// and a line in another encoding than the lines before it is refused at its line.
TEST_F(ProductionBatchTest, ATableFromAPipeIsPrintedAsItComes) {
    const QString out = freshFolder();
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(PINVARO_TOOL), {"--batch", PriceTag, "--data", "-", "--header",
                                                 "--quantity-column", "份数", "--pictures", out});
    ASSERT_TRUE(process.waitForStarted());
    // The header's UTF-8 settles the encoding.
    process.write("name,price,page,article,份数\n" + productLine(1, "2"));
    QElapsedTimer waited;
    waited.start();
    while (QDir(out).entryList(QDir::Files).size() < 2 && waited.elapsed() < 30000)
        process.waitForFinished(100);
    EXPECT_EQ(QDir(out).entryList(QDir::Files).size(), 2) << "no label before the end of the table";
    EXPECT_EQ(process.state(), QProcess::Running);
    const QByteArray gbk("\xD3\xD0\xBB\xFA\xC2\xCC\xB2\xE8,1,https://pinvaro.example/p/9,4006381333909,1\n");
    process.write(productLine(2) + productLine(3, "1") + gbk + productLine(4));
    process.closeWriteChannel();
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 1);
    EXPECT_EQ(process.readAllStandardError(),
              "pinvaro: standard input: line 5: not UTF-8 like the lines before it; save the table as CSV or "
              "tab-separated text in UTF-8 or GB18030\n");
    EXPECT_EQ(articlesOf(process.readAllStandardOutput()),
              QStringList({article(1), article(1), article(2), article(3)}));
}

// The same bounds and faults as a file, told by their line of standard input.
TEST_F(ProductionBatchTest, ATableFromAPipeHasTheBoundsOfAFile) {
    struct Case {
        const char* what;
        QByteArray input;
        QByteArray error;
        int labels;
    };
    const QByteArray gbk =
        QByteArray("\xD3\xD0\xBB\xFA\xC2\xCC\xB2\xE8,1,https://pinvaro.example/p/1,4006381333901\n");
    const Case cases[] = {
        {"a field of more than 1 MiB", productLine(1) + QByteArray(2 << 20, 'x') + '\n',
         "pinvaro: standard input: line 2: a field is longer than 1 MiB\n", 1},
        {"a quote never closed", productLine(1) + "\"open,1,2,3\n",
         "pinvaro: standard input: line 2: a quoted field is not closed\n", 1},
        {"UTF-16", QByteArray("\xFF\xFE", 2) + QByteArray("a\0,\0b\0\n\0", 8),
         "pinvaro: standard input: is UTF-16 text; save the table as CSV or tab-separated text in UTF-8 or "
         "GB18030\n",
         0},
        {"a NUL byte", productLine(1) + QByteArray("a\0b,1,2,3\n", 10),
         "pinvaro: standard input: holds NUL bytes, which no text table has; save the table as CSV or "
         "tab-separated text in UTF-8 or GB18030\n",
         0},
        {"GB18030 alone", productLine(1) + gbk, "", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString out = freshFolder();
        const QString input = writeFile(QStringLiteral("input"), c.input);
        const ProgramRun run =
            runProgram({"--batch", PriceTag, "--data", "-", "--pictures", out}, QString(), 60000,
                       [&](QProcess& process) { process.setStandardInputFile(input); });
        EXPECT_EQ(run.exitCode, c.error.isEmpty() ? 0 : 1);
        EXPECT_EQ(run.err, c.error);
        EXPECT_EQ(QString::fromLocal8Bit(run.out).split(u'\n', Qt::SkipEmptyParts).size(), c.labels);
    }
}

// --print on a private CUPS scheduler whose queue is a 203 dpi ZPL label printer played by the test.
class OneJobPrintTest : public ProductionBatchTest {
protected:
    void SetUp() override {
        const QString failure = startWithZebraQueue(server, zebra);
        ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    }

    // The titles of the jobs the queue has had, oldest first.
    static QStringList jobTitles() {
        cups_job_t* jobs = nullptr;
        const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, "Zebra", 0, CUPS_WHICHJOBS_ALL);
        QStringList titles;
        for (int i = 0; i < count; ++i)
            titles << QString::fromUtf8(jobs[i].title);
        cupsFreeJobs(count, jobs);
        return titles;
    }

    PrivateCupsServer server;
    SocketPrinter zebra;
};

// One run is one job of a page per label, quantities and the range of rows counted; every page holds
// the codes of its own line, read from the printed dots.
TEST_F(OneJobPrintTest, ARunIsOneJobWhosePagesAreItsLabels) {
    QByteArray csv = "name,price,page,article,份数\n";
    const QByteArray quantities[] = {"1", "2", "1", "3", "1"};
    for (int n = 1; n <= 5; ++n)
        csv += productLine(n, quantities[n - 1]);
    const QString table = writeFile(QStringLiteral("stock.csv"), csv);
    const ProgramRun run = runProgram({"--batch", PriceTag, "--data", table, "--header", "--quantity-column",
                                       "份数", "--rows", "2-4", "--print", "--printer", "Zebra"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, "line 3 printed on Zebra\nline 3 printed on Zebra\nline 4 printed on Zebra\n"
                       "line 5 printed on Zebra\nline 5 printed on Zebra\nline 5 printed on Zebra\n");
    const std::optional<QByteArray> job = zebra.nextJob();
    ASSERT_TRUE(job) << server.errorLog().toStdString();
    const std::vector<QImage> pages = decodeZplGraphics(*job);
    const int expected[] = {2, 2, 3, 4, 4, 4};
    ASSERT_EQ(pages.size(), std::size(expected));
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const int n = expected[i];
        const std::vector<ReadCode> codes = {
            {QStringLiteral("Code128"), article(n).toLatin1()},
            {QStringLiteral("QRCode"), "https://pinvaro.example/p/" + QByteArray::number(n)}};
        EXPECT_EQ(readEveryCode(asSeenByAScanner(pages[i])), codes) << "page " << i + 1;
    }
    EXPECT_FALSE(zebra.nextJob(1000));
    EXPECT_EQ(jobTitles(), QStringList({"price-tag.hdat, rows 2-4"}));

    // The whole table: its rows are counted for the title.
    const ProgramRun whole = runProgram({"--batch", PriceTag, "--data", table, "--header",
                                         "--quantity-column", "份数", "--print", "--printer", "Zebra"});
    ASSERT_EQ(whole.exitCode, 0) << whole.err.toStdString();
    const std::optional<QByteArray> second = zebra.nextJob();
    ASSERT_TRUE(second);
    EXPECT_EQ(decodeZplGraphics(*second).size(), 8u);
    EXPECT_EQ(jobTitles(), QStringList({"price-tag.hdat, rows 2-4", "price-tag.hdat, rows 1-5"}));
}

// A queue that does not take the job prints none of the run, and says how many labels were in it.
TEST_F(OneJobPrintTest, AJobTheQueueRefusesIsToldWithItsLabels) {
    const QString table = writeFile(QStringLiteral("t.csv"), productLine(1) + productLine(2));
    ASSERT_TRUE(server.run("cupsreject", {"Zebra"}).isEmpty());
    const ProgramRun run =
        runProgram({"--batch", PriceTag, "--data", table, "--print", "--printer", "Zebra"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.out.isEmpty());
    const QString err = QString::fromUtf8(run.err);
    EXPECT_TRUE(err.startsWith(QStringLiteral("pinvaro: printer Zebra did not accept the job: ")))
        << err.toStdString();
    EXPECT_TRUE(err.endsWith(QStringLiteral(" (the job of 2 labels; none of them is printed)\n")))
        << err.toStdString();
    EXPECT_EQ(err.count(u'\n'), 1);
    EXPECT_FALSE(zebra.nextJob(1000));
}

// A free TCP port of 127.0.0.1 for a scheduler to listen on; 0 when there is none.
quint16 freePort() {
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

// A print server of its own on TCP, as another machine would be, beside the local scheduler: a queue
// of it is named by its address, or found through CUPS_SERVER, and the run prints there.
TEST_F(ProductionBatchTest, ARunPrintsOnAQueueOfAnotherServer) {
    ASSERT_TRUE(QFileInfo(CupsScheduler).isExecutable()) << "the CUPS scheduler is not installed";
    PrivateCupsServer remote;
    const quint16 port = freePort();
    ASSERT_NE(port, 0);
    remote.listenOnTcp(port);
    ASSERT_EQ(remote.start(), QString());
    SocketPrinter printer;
    ASSERT_TRUE(printer.listen());
    ASSERT_EQ(remote.addQueue("Shared", printer.deviceUri(), "drv:///sample.drv/zebra.ppd"), QString());
    // The local scheduler, which this process and the program are pointed at, has no such queue.
    PrivateCupsServer local;
    ASSERT_EQ(local.start(), QString());

    const QString table = writeFile(QStringLiteral("t.csv"), productLine(1) + productLine(2));
    const QString address = QStringLiteral("ipp://127.0.0.1:%1/printers/Shared").arg(port);
    const auto throughEnvironment = [&](QProcess& process) {
        QProcessEnvironment environment = process.processEnvironment();
        environment.insert(QStringLiteral("CUPS_SERVER"), remote.tcpServer());
        process.setProcessEnvironment(environment);
    };
    struct Case {
        const char* how;
        QString printer;
        std::function<void(QProcess&)> prepare;
    };
    const Case cases[] = {
        {"by its address", address, {}},
        {"through CUPS_SERVER", QStringLiteral("Shared"), throughEnvironment},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        const ProgramRun run =
            runProgram({"--batch", PriceTag, "--data", table, "--print", "--printer", c.printer}, QString(),
                       60000, c.prepare);
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_EQ(run.out, "line 1 printed on Shared\nline 2 printed on Shared\n");
        const std::optional<QByteArray> job = printer.nextJob();
        ASSERT_TRUE(job) << remote.errorLog().toStdString();
        const std::vector<QImage> pages = decodeZplGraphics(*job);
        ASSERT_EQ(pages.size(), 2u);
        for (int n = 1; n <= 2; ++n)
            EXPECT_EQ(decodeCode128(onWhiteLabel(pages[n - 1], 40)), article(n));
    }
    // A single label goes there the same way.
    const ProgramRun single = runProgram({"--print", PriceTag, "--printer", address});
    ASSERT_EQ(single.exitCode, 0) << single.err.toStdString();
    EXPECT_EQ(single.out, "copy 1 of 1 printed on Shared\n");
    const std::optional<QByteArray> singleJob = printer.nextJob();
    ASSERT_TRUE(singleJob);
    EXPECT_EQ(decodeZplGraphics(*singleJob).size(), 1u);
    // The local scheduler does not have it, and an address that names no queue is refused at once.
    const ProgramRun local1 =
        runProgram({"--batch", PriceTag, "--data", table, "--print", "--printer", "Shared"});
    EXPECT_EQ(local1.exitCode, 1);
    EXPECT_EQ(local1.err, "pinvaro: no such printer: Shared\n");
    for (const QString& bad : {QStringLiteral("ipp://127.0.0.1:631/jobs/Shared"),
                               QStringLiteral("ipp:///printers/x"), QStringLiteral("ipp://h/printers/")}) {
        const ProgramRun refused =
            runProgram({"--batch", PriceTag, "--data", table, "--print", "--printer", bad});
        EXPECT_EQ(refused.exitCode, 1);
        EXPECT_EQ(
            QString::fromUtf8(refused.err),
            QStringLiteral("pinvaro: --printer needs a queue's name or ipp://HOST:PORT/printers/QUEUE: %1\n")
                .arg(bad));
    }
    EXPECT_FALSE(printer.nextJob(1000));
}

// Where the process sleeps in the kernel; empty when it cannot be told.
QByteArray waitChannel(qint64 pid) {
    QFile file(QStringLiteral("/proc/%1/wchan").arg(pid));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Ctrl+C ends a run after the label under way instead of killing it: the labels made go out as their
// job and are told, and the run says it was interrupted.
TEST_F(OneJobPrintTest, AnInterruptedRunPrintsTheLabelsItMade) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(PINVARO_TOOL),
                  {"--batch", PriceTag, "--data", "-", "--print", "--printer", "Zebra"});
    ASSERT_TRUE(process.waitForStarted());
    process.write(productLine(1) + productLine(2) + productLine(3));
    ASSERT_TRUE(process.waitForBytesWritten(10000));
    // The three labels made, the run waits for the next line of the pipe.
    QElapsedTimer waited;
    waited.start();
    int sleeping = 0;
    while (sleeping < 3 && waited.elapsed() < 30000) {
        QThread::msleep(200);
        sleeping = waitChannel(process.processId()).contains("pipe") ? sleeping + 1 : 0;
    }
    ASSERT_EQ(sleeping, 3) << "the run never waited on its table";
    ASSERT_EQ(::kill(static_cast<pid_t>(process.processId()), SIGINT), 0);
    process.write(productLine(4));
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 1);
    EXPECT_EQ(process.readAllStandardOutput(),
              "line 1 printed on Zebra\nline 2 printed on Zebra\nline 3 printed on Zebra\n");
    EXPECT_EQ(process.readAllStandardError(),
              "pinvaro: interrupted: 3 labels made, the last of them from line 3\n");
    const std::optional<QByteArray> job = zebra.nextJob();
    ASSERT_TRUE(job) << server.errorLog().toStdString();
    EXPECT_EQ(decodeZplGraphics(*job).size(), 3u);
}

} // namespace

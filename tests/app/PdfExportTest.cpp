// SPDX-License-Identifier: GPL-3.0-or-later
// --export to PDF, read back with poppler's tools as another program reads it: one page of the
// printable area, every code scans from a render, the texts are text with their fonts embedded, and
// only pictures are pictures.
#include "app/ProgramRun.h"
#include "support/CodeReading.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A poppler tool's standard output; empty when it failed.
QByteArray popplerOutput(const QString& tool, const QStringList& arguments) {
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return QByteArray();
    return process.readAllStandardOutput();
}

// A page of the PDF (from 1) rendered at dpi dots per inch, in grey.
QImage rendered(const QString& pdf, int dpi, const QTemporaryDir& folder, int page = 1) {
    const QString prefix = folder.filePath(QStringLiteral("page-%1-%2").arg(dpi).arg(page));
    popplerOutput(QStringLiteral("pdftoppm"),
                  {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-gray"), QStringLiteral("-f"),
                   QString::number(page), QStringLiteral("-l"), QString::number(page),
                   QStringLiteral("-singlefile"), QStringLiteral("-png"), pdf, prefix});
    return QImage(prefix + QStringLiteral(".png"));
}

// The lines of pdfimages -list after its two header lines: one per picture in the file.
int pictureCount(const QString& pdf) {
    const QList<QByteArray> lines =
        popplerOutput(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}).trimmed().split('\n');
    return static_cast<int>(lines.size()) - 2;
}

TEST(PdfExportTest, ExampleLabelsScanReadAndEmbedTheirFonts) {
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        << "poppler-utils are not installed";
    QTemporaryDir folder;
    const struct {
        const char* file;
        QSize size; // the printable area in tenths of a millimetre
        std::vector<ReadCode> codes;
        QStringList texts;
        int pictures;
    } examples[] = {
        {"price-tag.hdat",
         QSize(470, 300),
         {{QStringLiteral("Code128"), "6901234567892"},
          {QStringLiteral("QRCode"), "https://pinvaro.example/p/6901234567892"}},
         {QStringLiteral("有机绿茶 250克"), QStringLiteral("¥ 39.90")},
         1}, // the barcode's digits
        {"asset-tag.hdat",
         QSize(500, 250),
         {{QStringLiteral("Code128"), "PV-000123"}},
         {},
         2}, // and the logo
        {"shipping-side.hdat",
         QSize(1000, 300),
         {{QStringLiteral("Code128"), "421337"}}, // turned 90 degrees
         {QStringLiteral("发往: 上海市浦东新区 张江路 88 号"), QStringLiteral("订单 421337")},
         1},
    };
    for (const auto& e : examples) {
        SCOPED_TRACE(e.file);
        const QString document = QStringLiteral(PINVARO_EXAMPLES "/") + QString::fromLatin1(e.file);
        const QString pdf = folder.filePath(QString::fromLatin1(e.file) + QStringLiteral(".pdf"));
        const ProgramRun run = runProgram({QStringLiteral("--export"), document, pdf});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_EQ(run.out, pdf.toUtf8() + '\n');

        // At 254 dpi one dot is a tenth of a millimetre: the page is the printable area.
        const QImage page = rendered(pdf, 254, folder);
        EXPECT_LE(std::abs(page.width() - e.size.width()), 1);
        EXPECT_LE(std::abs(page.height() - e.size.height()), 1);
        for (const int dpi : {203, 300, 600}) {
            SCOPED_TRACE(dpi);
            std::vector<ReadCode> expected = e.codes;
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(readEveryCode(asSeenByAScanner(rendered(pdf, dpi, folder), 1)), expected);
        }
        const QString text =
            QString::fromUtf8(popplerOutput(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}));
        for (const QString& line : e.texts)
            EXPECT_TRUE(text.contains(line)) << text.toStdString();
        // Codes and texts are drawn, not pasted in as pictures.
        EXPECT_EQ(pictureCount(pdf), e.pictures);
    }
    const QByteArray fonts =
        popplerOutput(QStringLiteral("pdffonts"), {folder.filePath(QStringLiteral("price-tag.hdat.pdf"))});
    const QList<QByteArray> fontLines = fonts.trimmed().split('\n');
    ASSERT_GE(fontLines.size(), 3);
    for (qsizetype i = 2; i < fontLines.size(); ++i)
        EXPECT_TRUE(fontLines[i].contains(" yes ")) << fontLines[i].toStdString(); // embedded
}

// --batch --pdf: a page per line of the table, each with its line's texts and codes.
TEST(PdfExportTest, ABatchWritesAPagePerLine) {
    QTemporaryDir folder;
    const QString table = folder.filePath(QStringLiteral("products.csv"));
    QFile file(table);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("名称,价格,网址,条码\n"
               "红茶 100克,¥ 12.50,https://pinvaro.example/p/1,6901234567892\n"
               "\n"
               "绿茶 200克,¥ 25.00,https://pinvaro.example/p/2,4006381333931\n");
    file.close();
    const QString pdf = folder.filePath(QStringLiteral("run.pdf"));
    const ProgramRun run = runProgram(
        {QStringLiteral("--batch"), QStringLiteral(PINVARO_EXAMPLES "/price-tag.hdat"),
         QStringLiteral("--data"), table, QStringLiteral("--header"), QStringLiteral("--pdf"), pdf});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, pdf.toUtf8() + '\n');
    const QByteArray info = popplerOutput(QStringLiteral("pdfinfo"), {pdf});
    EXPECT_TRUE(QString::fromUtf8(info).contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\n"))))
        << info.toStdString();
    const struct {
        const char* text;
        const char* qr;
        const char* barcode;
    } pages[] = {{"红茶 100克", "https://pinvaro.example/p/1", "6901234567892"},
                 {"绿茶 200克", "https://pinvaro.example/p/2", "4006381333931"}};
    for (int page = 1; page <= 2; ++page) {
        SCOPED_TRACE(page);
        const auto& expected = pages[page - 1];
        std::vector<ReadCode> codes{{QStringLiteral("Code128"), expected.barcode},
                                    {QStringLiteral("QRCode"), expected.qr}};
        std::sort(codes.begin(), codes.end());
        EXPECT_EQ(readEveryCode(asSeenByAScanner(rendered(pdf, 300, folder, page), 1)), codes);
        const QString text = QString::fromUtf8(popplerOutput(
            QStringLiteral("pdftotext"), {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                          QString::number(page), pdf, QStringLiteral("-")}));
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected.text))) << text.toStdString();
    }
}

TEST(PdfExportTest, ADocumentThatDoesNotOpenWritesNothing) {
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("out.pdf"));
    const QString missing = folder.filePath(QStringLiteral("missing.hdat"));
    const ProgramRun run = runProgram({QStringLiteral("--export"), missing, pdf});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.startsWith("pinvaro: ")) << run.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(pdf));
    const ProgramRun unwritable =
        runProgram({QStringLiteral("--export"), QStringLiteral(PINVARO_EXAMPLES "/price-tag.hdat"),
                    folder.filePath(QStringLiteral("no/such/folder/out.pdf"))});
    EXPECT_EQ(unwritable.exitCode, 1);
    EXPECT_TRUE(unwritable.err.contains("cannot be written")) << unwritable.err.toStdString();
}

} // namespace

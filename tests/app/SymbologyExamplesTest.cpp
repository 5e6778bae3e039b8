// SPDX-License-Identifier: GPL-3.0-or-later
// The sample labels of the retail, logistics and inventory symbologies, as a script meets them: their
// columns by kind, and every code on their exported pictures read by an independent scanner as what
// the label says.
#include "ProgramRun.h"
#include "support/BarcodeDecoding.h"
#include "support/CodeReading.h"

#include "designer/ElementDescriptor.h"
#include "documents/CheckedLabelFile.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct SymbologyExample {
    const char* file;
    QSize size;
    const char* kinds;    // the third line of --columns
    const char* codes;    // what the designed contents give: format and bytes, sorted, ';' between
    const char* batchRow; // a line of a table for the label's columns
    const char* batchCodes;
};

// Every code of the label, each read where its element stands, as a hand scanner aimed at it reads
// it: this zxing-cpp finds no Data Matrix in a picture that also holds a linear code.
QString readCodes(const QString& document, const QImage& label) {
    const std::optional<CheckedLabelFile> checked = readCheckedLabelFile(document, LabelGeometry{});
    if (!checked)
        return QStringLiteral("(unreadable)");
    QStringList codes;
    for (const SurfaceObject& object : checked->surface.objects) {
        if (parseDescriptor(object.tag).kind != ElementKind::Barcode)
            continue;
        const QRect place =
            QRect(QPoint(object.left, object.top), object.picture.size()).adjusted(-8, -8, 8, 8);
        for (const ReadCode& code :
             readEveryCode(onWhiteLabel(label.copy(place.intersected(label.rect())), 40)))
            codes << code.format + QLatin1Char(' ') + QString::fromUtf8(code.bytes);
    }
    codes.sort();
    return codes.join(u';');
}

const SymbologyExample Examples[] = {
    {"shelf-label.hdat", QSize(460, 300), "kind\ttext\ttext\tean13", "EAN-13 6901234567892",
     "红茶 100克\t¥ 19.90\t400638133393\n", "EAN-13 4006381333931"},
    {"carton-sscc.hdat", QSize(1000, 500), "kind\ttext\ttext\ttext\tgs1-datamatrix\tgs1-128",
     "Code128 00095011015000000013;DataMatrix 01095011015300031726123110ABC123",
     "物流标签\t发往 上海\t\t(01)04006381333931(17)270630(10)X9\t(00)040063810000000017\n",
     "Code128 00040063810000000017;DataMatrix 01040063813339311727063010X9"},
    {"inventory-tag.hdat", QSize(400, 200), "kind\tdatamatrix\ttext\tcode39",
     "Code39 A-0042;DataMatrix A-0042 货架 3", "B-0100 货架 9\t库存 B-0100\tB-0100\n",
     "Code39 B-0100;DataMatrix B-0100 货架 9"},
};

} // namespace

TEST(SymbologyExamples, ColumnsNameEveryCodeBySymbologyAndExportsScan) {
    QTemporaryDir folder;
    for (const SymbologyExample& e : Examples) {
        SCOPED_TRACE(e.file);
        const QString document = QStringLiteral(PINVARO_EXAMPLES "/") + QString::fromLatin1(e.file);
        const ProgramRun columns =
            runProgram({QStringLiteral("--batch"), document, QStringLiteral("--columns")});
        ASSERT_EQ(columns.exitCode, 0) << columns.err.toStdString();
        const QStringList lines = QString::fromUtf8(columns.out).split(u'\n', Qt::SkipEmptyParts);
        ASSERT_EQ(lines.size(), 3);
        EXPECT_EQ(lines[2].toStdString(), e.kinds);

        const QString picture = folder.filePath(QString::fromLatin1(e.file) + QStringLiteral(".png"));
        const ProgramRun exported = runProgram({QStringLiteral("--export"), document, picture});
        ASSERT_EQ(exported.exitCode, 0) << exported.err.toStdString();
        const QImage label(picture);
        EXPECT_EQ(label.size(), e.size);
        EXPECT_EQ(readCodes(document, label).toStdString(), e.codes);

        // A line of a table fills each code's column, checked and drawn as its symbology.
        const QString table = folder.filePath(QString::fromLatin1(e.file) + QStringLiteral(".tsv"));
        QFile tableFile(table);
        ASSERT_TRUE(tableFile.open(QIODevice::WriteOnly));
        tableFile.write(e.batchRow);
        tableFile.close();
        const QString out = folder.filePath(QString::fromLatin1(e.file) + QStringLiteral("-out"));
        ASSERT_TRUE(QDir().mkpath(out));
        const ProgramRun batch = runProgram({QStringLiteral("--batch"), document, QStringLiteral("--data"),
                                             table, QStringLiteral("--pictures"), out});
        ASSERT_EQ(batch.exitCode, 0) << batch.err.toStdString();
        EXPECT_TRUE(batch.err.isEmpty()) << batch.err.toStdString();
        EXPECT_EQ(readCodes(document, QImage(QString::fromLocal8Bit(batch.out).trimmed())).toStdString(),
                  e.batchCodes);
    }
}

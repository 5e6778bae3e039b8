// SPDX-License-Identifier: GPL-3.0-or-later
// A table file as the rows of a batch run: fields fill the columns in order, pictures come from
// paths relative to the table file, and what did not fit is counted.
#include "printing/TableRows.h"
#include "support/PictureFixtures.h"
#include "support/PromptCall.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QByteArray pngOf(QRgb colour) {
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(colour);
    return PictureFixtures::png(image);
}

class TableRowsTest : public ::testing::Test {
protected:
    TableRowsTest() {
        EXPECT_TRUE(QDir(folder.path()).mkpath("pics"));
        EXPECT_TRUE(makeFifo(folder.filePath("pics/fifo")));
        write("pics/a.png", red);
        write("b.png", blue);
        write("notes.txt", "not a picture\n");
        // The table's folder is not the working folder, so a relative path must be taken from it.
        table = write("table.csv", QByteArray("名称,图片\r\n"
                                              "苹果,pics/a.png\r\n"
                                              "梨,missing.png\r\n"
                                              "桃\r\n"
                                              "杏,") +
                                       QFile::encodeName(folder.filePath("b.png")) +
                                       ",extra\r\n"
                                       ",\r\n"
                                       "柿,pics/fifo\r\n"
                                       "李,pics\r\n"
                                       "枣,notes.txt\r\n");
    }

    QString write(const QString& name, const QByteArray& bytes) const {
        return writeTestFile(folder, name, bytes);
    }

    QTemporaryDir folder;
    const QByteArray red = pngOf(qRgb(255, 0, 0));
    const QByteArray blue = pngOf(qRgb(0, 0, 255));
    QString table;
    const std::vector<TableColumnKind> kinds = {TableColumnKind::Text, TableColumnKind::Picture};
};

TEST_F(TableRowsTest, RecordsFillTheColumnsInOrderWithPicturesFromTheTablesFolder) {
    const QString fifo = folder.filePath("pics/fifo");
    const auto rows = TableFileRows::open(table, kinds, true, nullptr);
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->count(), 8);
    const auto all = resultIfPrompt(
        [&] {
            std::vector<BatchRow> read;
            while (auto row = rows->next())
                read.push_back(*row);
            return read;
        },
        {fifo});
    ASSERT_TRUE(all.has_value()) << "reading a picture waited";
    EXPECT_TRUE(rows->error().isEmpty());

    const struct {
        QString text;
        QByteArray picture;
    } expected[] = {
        {"苹果", red}, {"梨", {}}, {"桃", {}}, {"杏", blue}, {"", {}}, {"柿", {}}, {"李", {}}, {"枣", {}},
    };
    ASSERT_EQ(all->size(), std::size(expected));
    for (std::size_t i = 0; i < all->size(); ++i) {
        SCOPED_TRACE(i);
        const BatchRow& row = (*all)[i];
        ASSERT_EQ(row.size(), 2u);
        EXPECT_FALSE(row[0].isPicture);
        EXPECT_EQ(row[0].text, expected[i].text);
        EXPECT_TRUE(row[1].isPicture);
        EXPECT_EQ(row[1].picture, expected[i].picture);
    }
    // 桃 lacks its picture field, 杏 has one too many; missing.png, the FIFO, the folder and the text
    // file are no readable pictures, while the empty field asks for none.
    EXPECT_EQ(rows->counts().missingFields, 1);
    EXPECT_EQ(rows->counts().extraFields, 1);
    EXPECT_EQ(rows->counts().picturesNotRead, 4);
}

TEST_F(TableRowsTest, WithoutAHeaderTheFirstLineIsALabel) {
    const TableImport import = importTableFile(table, kinds, false);
    EXPECT_TRUE(import.error.isEmpty()) << import.error.toStdString();
    ASSERT_EQ(import.rows.size(), 9u);
    EXPECT_EQ(import.rows[0][0].text, "名称");
    EXPECT_TRUE(import.rows[0][1].picture.isEmpty()); // "图片" names no file
    EXPECT_EQ(import.rows[1][1].picture, red);
    EXPECT_EQ(import.counts.picturesNotRead, 5);

    // Only text columns: every field is a text, the path too.
    const TableImport texts = importTableFile(table, {TableColumnKind::Text, TableColumnKind::Text}, true);
    ASSERT_EQ(texts.rows.size(), 8u);
    EXPECT_EQ(texts.rows[0][1].text, "pics/a.png");
    EXPECT_FALSE(texts.rows[0][1].isPicture);
    EXPECT_EQ(texts.counts.picturesNotRead, 0);
}

TEST_F(TableRowsTest, ARecordThatCannotBeReadEndsTheRowsAndSaysWhy) {
    const QString broken = write("broken.csv", "a,b\nc,d\n\"e\n");
    const std::vector<TableColumnKind> texts = {TableColumnKind::Text, TableColumnKind::Text};
    const auto rows = TableFileRows::open(broken, texts, false, nullptr);
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->count(), 2);
    ASSERT_TRUE(rows->next());
    ASSERT_TRUE(rows->next());
    EXPECT_FALSE(rows->next());
    EXPECT_EQ(rows->error(), broken + ": line 3: a quoted field is not closed");

    const TableImport import = importTableFile(broken, texts, false);
    EXPECT_EQ(import.rows.size(), 2u);
    EXPECT_EQ(import.error, rows->error());

    QString error;
    EXPECT_FALSE(TableFileRows::open(folder.filePath("none.csv"), texts, false, &error));
    EXPECT_TRUE(error.startsWith(folder.filePath("none.csv") + ": ")) << error.toStdString();
    EXPECT_FALSE(importTableFile(folder.filePath("none.csv"), texts, false).error.isEmpty());
}

// A range ends the rows at its last: the record after it is never read, so a fault there (or a pipe
// that has not sent it yet) cannot spoil a run of the rows asked for.
TEST_F(TableRowsTest, ARangeReadsNothingPastItsLastRow) {
    const QString broken = write("broken.csv", "a,b\nc,d\ne,f\n\"g\n");
    const std::vector<TableColumnKind> texts = {TableColumnKind::Text, TableColumnKind::Text};
    const auto rows = TableFileRows::open(broken, texts, false, nullptr);
    ASSERT_TRUE(rows);
    rows->setRowRange(*parseRowRange("2-3"));
    EXPECT_EQ(rows->count(), 2);
    const auto second = rows->next();
    ASSERT_TRUE(second);
    EXPECT_EQ((*second)[0].text, "c");
    const auto third = rows->next();
    ASSERT_TRUE(third);
    EXPECT_EQ((*third)[0].text, "e");
    EXPECT_FALSE(rows->next());
    EXPECT_TRUE(rows->error().isEmpty()) << rows->error().toStdString();
}

} // namespace

namespace {

// Every picture cell naming one file, by whatever path leads to it, holds the same copy of its bytes:
// a table of hundreds of lines naming one photograph holds it once, in the window and in a run.
TEST_F(TableRowsTest, CellsNamingOnePictureFileShareItsBytes) {
    ASSERT_TRUE(QFile::link(folder.filePath("pics/a.png"), folder.filePath("link.png")));
    const QByteArray absolute = QFile::encodeName(folder.filePath("pics/a.png"));
    QByteArray csv;
    for (int line = 0; line < 800; ++line)
        csv += "x,pics/a.png,./pics/../pics/a.png," + absolute + ",link.png\n";
    const QString many = write("many.csv", csv);
    const std::vector<TableColumnKind> five = {TableColumnKind::Text, TableColumnKind::Picture,
                                               TableColumnKind::Picture, TableColumnKind::Picture,
                                               TableColumnKind::Picture};
    const TableImport import = importTableFile(many, five, false);
    ASSERT_TRUE(import.error.isEmpty()) << import.error.toStdString();
    ASSERT_EQ(import.rows.size(), 800u);
    const char* shared = import.rows.front()[1].picture.constData();
    for (const BatchRow& row : import.rows) {
        for (std::size_t k = 1; k < row.size(); ++k) {
            ASSERT_EQ(row[k].picture, red);
            ASSERT_EQ(row[k].picture.constData(), shared);
        }
    }

    const auto rows = TableFileRows::open(many, five, false, nullptr);
    ASSERT_TRUE(rows);
    const std::optional<BatchRow> first = rows->next();
    std::optional<BatchRow> row;
    while (std::optional<BatchRow> next = rows->next())
        row = std::move(next);
    ASSERT_TRUE(first && row);
    EXPECT_EQ(first->at(1).picture.constData(), row->at(4).picture.constData());
}

// Bounds made small for the test: a row whose distinct pictures pass the row's bound, or a table whose
// pictures together pass the table's, is refused at its line and names the bound; a run, which holds
// a row or two at a time, goes through the long table but stops at the row that is too large.
TEST_F(TableRowsTest, PicturesPastTheRowOrTableBoundAreRefused) {
    // Five files of 900 KB, each decodable: a small picture with bytes after its end.
    QByteArray big = PictureFixtures::jpeg(PictureFixtures::markedPicture(8, 8));
    big.append(900 * 1024 - big.size(), '\0');
    for (const char* name : {"1.jpg", "2.jpg", "3.jpg", "4.jpg", "5.jpg"})
        write(name, big);
    const PictureByteBounds bounds{qint64(2) << 20, qint64(4) << 20};
    const std::vector<TableColumnKind> three(3, TableColumnKind::Picture);
    const QString sameFile = write("same.csv", "1.jpg,1.jpg,1.jpg\n2.jpg,2.jpg,\n3.jpg,,\n");
    const QString wideRow = write("wide.csv", "1.jpg,1.jpg,2.jpg\n2.jpg,3.jpg,4.jpg\n5.jpg,,\n");
    // 1.jpg again in line 2 is held once: the table passes its bound only at line 4.
    const QString longTable = write("long.csv", "1.jpg,2.jpg,\n3.jpg,1.jpg,1.jpg\n4.jpg,,\n5.jpg,,\n");

    const struct {
        QString table;
        TablePictureFault fault;
    } cases[] = {
        {sameFile, {}},
        {wideRow, {TablePictureFault::Kind::RowTooLarge, 2, bounds.row}},
        {longTable, {TablePictureFault::Kind::TableTooLarge, 4, bounds.table}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table.toStdString());
        const TableImport import = importTableFile(c.table, three, false, bounds);
        EXPECT_EQ(import.pictureFault.kind, c.fault.kind);
        EXPECT_EQ(import.pictureFault.line, c.fault.line);
        EXPECT_EQ(import.rows.empty(), c.fault.isFault());
        EXPECT_EQ(import.error.isEmpty(), !c.fault.isFault());
    }
    EXPECT_EQ(tablePictureFaultLine({TablePictureFault::Kind::RowTooLarge, 2, MaxRowPictureBytes}),
              "line 2: the pictures of one line take more than 512 MiB");
    EXPECT_EQ(tablePictureFaultText({TablePictureFault::Kind::TableTooLarge, 9, MaxTablePictureBytes},
                                    QStringLiteral("a.csv")),
              QStringLiteral(
                  "表格文件 a.csv 第 9 行:表格的图片文件合计超过 1024 MiB,表格未导入;请减少或缩小图片文件"));

    const auto drain = [&](const QString& path) {
        auto rows = TableFileRows::open(path, three, false, nullptr, nullptr, bounds);
        int given = 0;
        while (rows->next())
            ++given;
        return std::make_pair(given, rows->error());
    };
    EXPECT_EQ(drain(longTable), std::make_pair(4, QString()));
    EXPECT_EQ(drain(wideRow),
              std::make_pair(1, wideRow + ": line 2: the pictures of one line take more than 2 MiB"));
}

} // namespace

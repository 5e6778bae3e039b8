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

} // namespace

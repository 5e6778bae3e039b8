// SPDX-License-Identifier: GPL-3.0-or-later
// Table files as spreadsheet programs write them, read whole and record by record from a file; the
// CSV writer read back; the clipboard's tab-separated text.
#include "printing/TableFile.h"
#include "support/PromptCall.h"
#include "support/TestFiles.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>

namespace {

using Records = std::vector<QStringList>;

// Flattens records to text so that a failed comparison prints readably. The brackets keep cases
// apart that look alike: no records give an empty string, one record with one empty field gives
// [<>], and two empty fields give [<><>].
std::string shown(const Records& records) {
    std::string out;
    for (const QStringList& record : records) {
        out += "[";
        // Appended piece by piece: GCC 12 at -O3 takes "<" + string for an overlapping copy (a false
        // -Wrestrict).
        for (const QString& field : record) {
            out += '<';
            out += field.toStdString();
            out += '>';
        }
        out += "]";
    }
    return out;
}

class TableFileTest : public ::testing::Test {
protected:
    // Writes the bytes into the test's own folder and returns the path to open; a test that passes
    // the same name again reads the new content from the same path.
    QString write(const QString& name, const QByteArray& bytes) const {
        return writeTestFile(folder, name, bytes);
    }

    // Every record the reader gives, and its error after the last.
    static Records readAll(TableFileReader& reader) {
        // Starts from the reader's current place, not from the top. The loop ends both at the end
        // of the file and at a fault, so callers check error() afterwards to tell the two apart.
        Records records;
        while (auto record = reader.nextRecord())
            records.push_back(*record);
        return records;
    }

    // Removed with its files when the fixture is destroyed, so no test sees another's files.
    QTemporaryDir folder;
};

// Each case goes through both ways in, parseTable on the bytes and TableFileReader on a file
// holding them, and must give the same cells. Only the reader reports the encoding and separator
// it settled on.
TEST_F(TableFileTest, FilesOfEverySpreadsheetFormReadAsTheirCells) {
    const struct {
        const char* name;
        QByteArray bytes;
        Records expected;
        // Plain ASCII and empty input count as UTF-8; the GB18030 cases have no mark, so they must
        // be told from their bytes.
        TableEncoding encoding;
        // A tab outside quotes in the first record makes the table tab-separated, however many
        // commas there are. "Apple, red\t3,50" has two commas and one tab, yet gives the two cells
        // "Apple, red" and "3,50". Without such a tab the answer is comma, for an empty file too.
        TableSeparator separator;
    } cases[] = {
        {"crlf line ends",
         "name,qty\r\napple,5\r\n",
         {{"name", "qty"}, {"apple", "5"}},
         TableEncoding::Utf8,
         TableSeparator::Comma},
        {"lf, no final line end",
         "a,b\nc,d",
         {{"a", "b"}, {"c", "d"}},
         TableEncoding::Utf8,
         TableSeparator::Comma},
        {"quoted commas and line breaks of every kind",
         "\"Hangzhou, B-7\",\"line 1\nline 2\",\"cr\r\nlf\",\"old\rmac\"\r\nnext,row\r\n",
         {{"Hangzhou, B-7", "line 1\nline 2", "cr\r\nlf", "old\rmac"}, {"next", "row"}},
         TableEncoding::Utf8,
         TableSeparator::Comma},
        {"doubled quotes",
         "\"say \"\"hi\"\"\",\"\"\"\",\"\"\n",
         {{"say \"hi\"", "\"", ""}},
         TableEncoding::Utf8,
         TableSeparator::Comma},
        {"a stray quote in an unquoted field is a character",
         "5\" screen,a\"b\"\n",
         {{"5\" screen", "a\"b\""}},
         TableEncoding::Utf8,
         TableSeparator::Comma},
        {"text after a closing quote is kept",
         "\"ab\"cd,e\n",
         {{"abcd", "e"}},
         TableEncoding::Utf8,
         TableSeparator::Comma},
        {"utf-8 with byte-order mark",
         "\xEF\xBB\xBF品名,价格\r\n苹果,5\r\n",
         {{"品名", "价格"}, {"苹果", "5"}},
         TableEncoding::Utf8,
         TableSeparator::Comma},
        {"utf-8 without byte-order mark",
         "品名,价格\n",
         {{"品名", "价格"}},
         TableEncoding::Utf8,
         TableSeparator::Comma},
        {"gb18030",
         "\xC6\xB7\xC3\xFB,\xBC\xDB\xB8\xF1\r\n\xC6\xBB\xB9\xFB,5\r\n",
         {{"品名", "价格"}, {"苹果", "5"}},
         TableEncoding::Gb18030,
         TableSeparator::Comma},
        {"gb18030 quoted, with a four-byte character",
         "\"\xC6\xBB,\x95\x32\x82\x36\"\n",
         {{"苹,\U00020000"}},
         TableEncoding::Gb18030,
         TableSeparator::Comma},
        {"ragged records",
         "a,b,c\nd\ne,f,g,h\n",
         {{"a", "b", "c"}, {"d"}, {"e", "f", "g", "h"}},
         TableEncoding::Utf8,
         TableSeparator::Comma},
        {"empty lines are no records",
         "\n\r\na,b\n\n\r\n\rc,d\n\n",
         {{"a", "b"}, {"c", "d"}},
         TableEncoding::Utf8,
         TableSeparator::Comma},
        {"empty fields, a quoted empty line",
         ",,\na,\n\"\"\n",
         {{"", "", ""}, {"a", ""}, {""}},
         TableEncoding::Utf8,
         TableSeparator::Comma},
        {"a header line is a record like any",
         "名称,二维码\r\n苹果,https://a.example/1\r\n",
         {{"名称", "二维码"}, {"苹果", "https://a.example/1"}},
         TableEncoding::Utf8,
         TableSeparator::Comma},
        {"tabs",
         "name\tqty\n苹果\t5\n",
         {{"name", "qty"}, {"苹果", "5"}},
         TableEncoding::Utf8,
         TableSeparator::Tab},
        {"more tabs than commas: commas are characters",
         "Smith, John\tNo. 5\tx\na,b\tc\n",
         {{"Smith, John", "No. 5", "x"}, {"a,b", "c"}},
         TableEncoding::Utf8,
         TableSeparator::Tab},
        {"one tab outside quotes, more commas: commas are characters",
         "Apple, red\t3,50\nPear, green\t2,75\n",
         {{"Apple, red", "3,50"}, {"Pear, green", "2,75"}},
         TableEncoding::Utf8,
         TableSeparator::Tab},
        {"tabs inside quotes do not count",
         "\"a\tb\t\tc\",d\n",
         {{"a\tb\t\tc", "d"}},
         TableEncoding::Utf8,
         TableSeparator::Comma},
        {"commas inside quotes do not count",
         "\"a,b,c\"\td\n",
         {{"a,b,c", "d"}},
         TableEncoding::Utf8,
         TableSeparator::Tab},
        {"empty lines before the first record",
         "\n\na\tb\n",
         {{"a", "b"}},
         TableEncoding::Utf8,
         TableSeparator::Tab},
        {"empty file", "", {}, TableEncoding::Utf8, TableSeparator::Comma},
        {"byte-order mark alone", "\xEF\xBB\xBF", {}, TableEncoding::Utf8, TableSeparator::Comma},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts with text in it, so the check below also proves that a successful parse clears
        // the error.
        QString error = QStringLiteral("unset");
        EXPECT_EQ(shown(parseTable(c.bytes, &error)), shown(c.expected));
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();

        const QString path = write(QStringLiteral("table%1.csv").arg(n++), c.bytes);
        const auto reader = TableFileReader::open(path, &error);
        ASSERT_TRUE(reader) << error.toStdString();
        EXPECT_EQ(reader->encoding(), c.encoding);
        EXPECT_EQ(reader->separator(), c.separator);
        // Counted before anything is read; the full read that follows shows that counting used up
        // no records.
        EXPECT_EQ(reader->recordCount(), static_cast<int>(c.expected.size()));
        EXPECT_EQ(shown(readAll(*reader)), shown(c.expected));
        // Empty after the last record means the reader stopped at the end of the file, not at a
        // fault.
        EXPECT_TRUE(reader->error().isEmpty()) << reader->error().toStdString();
    }
}

TEST_F(TableFileTest, CountingRecordsLeavesTheReaderWhereItWas) {
    // Longer than one piece of the file, with a quoted line break in every record, so the count of
    // records is not the count of lines.
    QByteArray bytes;
    // A record is 39 bytes plus its number's digits, so 5000 of them come to 213,890 bytes, more
    // than three pieces of 64 KiB.
    for (int i = 0; i < 5000; ++i)
        bytes += QByteArray::number(i) + ",\"first\r\nsecond\"," + QByteArray(20, 'x') + "\r\n";
    const auto reader = TableFileReader::open(write("long.csv", bytes), nullptr);
    ASSERT_TRUE(reader);
    // Reads records 0 to 1233, about 52,000 bytes, so the reader stands inside the first piece
    // when counting has to run on through the later ones.
    for (int i = 0; i < 1234; ++i)
        ASSERT_TRUE(reader->nextRecord());
    // The total covers the whole file, including the 1234 records already read.
    EXPECT_EQ(reader->recordCount(), 5000);
    const auto record = reader->nextRecord();
    ASSERT_TRUE(record);
    // The next record in order: had counting moved the reader, another number or the end would
    // come here.
    EXPECT_EQ(*record, QStringList({"1234", "first\r\nsecond", QString(20, 'x')}));
    // Starts at one for the record just read above.
    int rest = 1;
    while (reader->nextRecord())
        ++rest;
    EXPECT_EQ(rest, 5000 - 1234);
    EXPECT_TRUE(reader->error().isEmpty());
}

TEST_F(TableFileTest, AFileReadInPiecesReadsAsTheWhole) {
    // The reader takes a file 64 KiB at a time. Shifted by one byte more each time, every byte of a
    // unit with quotes, a doubled quote and line ends inside and outside quotes falls on the boundary.
    const QByteArray unit = "\"a\"\"\r\nb\",c\r\n";
    QByteArray body;
    // The unit is 12 bytes, so the body ends at 5974 units, 71,688 bytes, and is sure to reach
    // past the first 64 KiB.
    while (body.size() < 70 * 1024)
        body += unit;
    // Twelve shifts, one for each byte of the unit. With shift 0 the prefix is 2 bytes, and 65,534
    // leaves 2 when divided by 12, so the second piece opens on the first quote of the doubled
    // pair. Each further shift moves the boundary one byte back through the unit, wrapping round.
    for (qsizetype shift = 0; shift < unit.size(); ++shift) {
        SCOPED_TRACE(shift);
        // The run of x's is a record of its own, which is the extra one in the count below.
        const QByteArray bytes = QByteArray(shift + 1, 'x') + "\n" + body;
        const Records whole = parseTable(bytes);
        ASSERT_EQ(whole.size(), 1 + body.size() / unit.size());
        const auto reader = TableFileReader::open(write("pieces.csv", bytes), nullptr);
        ASSERT_TRUE(reader);
        EXPECT_EQ(reader->recordCount(), static_cast<int>(whole.size()));
        EXPECT_EQ(readAll(*reader), whole);
    }
    // The loop only shows that the two ways of reading agree; this pins down what the unit means,
    // so that a mistake common to both would still be caught.
    EXPECT_EQ(parseTable(unit), Records({{"a\"\r\nb", "c"}}));
}

TEST_F(TableFileTest, AFileBeyondTheBoundsOrNotClosedIsRefusedAtItsRecordWithItsLine) {
    // One byte past the bound, the smallest field that must be refused.
    const QByteArray longField(MaxTableFieldBytes + 1, 'x');
    // As many commas as a record may have fields, which makes one field too many: 65536 commas
    // separate 65537 fields.
    QByteArray manyFields(MaxTableRecordFields, ',');
    // Seventeen fields of one MiB each: every field within its bound, the record past its own.
    QByteArray longRecord;
    for (int i = 0; i < 17; ++i)
        longRecord += QByteArray(MaxTableFieldBytes, 'y') + ',';
    const struct {
        const char* name;
        QByteArray bytes;
        // The records ahead of the fault, which are still handed out.
        Records before;
        const char* says;
    } cases[] = {
        {"quote not closed", "a,b\n\"c\nd,e\n", {{"a", "b"}}, "line 2: a quoted field is not closed"},
        {"field too long", "a\n\nb," + longField + "\n", {{"a"}}, "line 3: a field is longer than 1 MiB"},
        {"quoted field too long", "a\n\"" + longField + "\"\n", {{"a"}}, "line 2: a field is longer"},
        {"too many fields",
         "a\n" + manyFields + "\n",
         {{"a"}},
         "line 2: a record has more than 65536 fields"},
        {"record too long", "a\n" + longRecord + "\n", {{"a"}}, "line 2: a record is longer than 16 MiB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString parseError;
        // A fault does not discard what was read before it: the result holds the earlier records
        // and the error says why it stops there.
        EXPECT_EQ(shown(parseTable(c.bytes, &parseError)), shown(c.before));
        EXPECT_TRUE(parseError.startsWith(QLatin1String(c.says))) << parseError.toStdString();

        const QString path = write(QStringLiteral("bad.csv"), c.bytes);
        QString openError;
        const auto reader = TableFileReader::open(path, &openError);
        // Opening succeeds although the file is faulty; the fault comes up only when reading
        // reaches its record.
        ASSERT_TRUE(reader) << openError.toStdString();
        EXPECT_EQ(shown(readAll(*reader)), shown(c.before));
        // The same message from both ways in, with the path put before it when a file was read.
        EXPECT_EQ(reader->error().toStdString(), (path + QStringLiteral(": ") + parseError).toStdString());
        EXPECT_FALSE(reader->nextRecord()); // and stays at the fault
        // Counting stops at the fault as reading does, so the faulty record is left out of the
        // total.
        EXPECT_EQ(reader->recordCount(), static_cast<int>(c.before.size()));
    }
}

TEST_F(TableFileTest, OnlyRegularFilesOfAKnownTextFormOpen) {
    // Opening a FIFO for reading normally blocks until something opens it for writing, so the
    // reader has to refuse it without waiting.
    const QString fifo = folder.filePath("fifo");
    ASSERT_TRUE(makeFifo(fifo));
    // The length is passed because the text holds NULs, which would end a plain C string. The
    // literal is split because the letter a is a hex digit and would otherwise be taken into the
    // \xFE escape.
    const QString utf16 = write("utf16.txt", QByteArray("\xFF\xFE"
                                                        "a\0\t\0b\0",
                                                        8));
    const struct {
        QString path;
        const char* says;
    } cases[] = {
        {folder.filePath("missing.csv"), "no such file, or not a regular file"},
        {folder.path(), "no such file, or not a regular file"},
        {fifo, "no such file, or not a regular file"},
        {utf16, "is UTF-16 text"},
        // UTF-32's little-endian mark begins with UTF-16's.
        {write("utf32le.txt", QByteArray("\xFF\xFE\0\0a\0\0\0", 8)), "is UTF-32 text"},
        {write("utf32be.txt", QByteArray("\0\0\xFE\xFF\0\0\0a", 8)), "is UTF-32 text"},
        // Without a mark, UTF-16 has a NUL in every other place wherever it holds ASCII.
        {write("utf16le.csv", QByteArray("a\0,\0b\0\r\0\n\0", 10)), "is UTF-16 text"},
        {write("utf16be.csv", QByteArray("\0a\0,\x4E\x2D\0\r\0\n", 10)), "is UTF-16 text"},
        {write("nul.csv", QByteArray("a,b\r\n\0\0,c\r\n", 11)), "holds NUL bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        QString error;
        // Run through resultIfPrompt so that an open that blocks fails this case instead of
        // hanging the whole test. An empty result means the call waited; otherwise the value tells
        // whether a reader was returned.
        const auto opened =
            resultIfPrompt([&] { return TableFileReader::open(c.path, &error) != nullptr; }, {fifo});
        ASSERT_TRUE(opened.has_value()) << "opening waited";
        EXPECT_FALSE(*opened);
        // Only the beginning is compared, so the message may go on after the reason.
        EXPECT_TRUE(error.startsWith(c.path + QStringLiteral(": ") + QLatin1String(c.says)))
            << error.toStdString();
    }
    QString error;
    // Bytes in memory are held to the same rule as files. There is no path to put before the
    // message, so the check only looks for the encoding's name.
    EXPECT_TRUE(parseTable(QByteArray("\xFE\xFF\0a", 4), &error).empty());
    EXPECT_TRUE(error.contains(QLatin1String("UTF-16"))) << error.toStdString();
}

// Records are numbered as a spreadsheet numbers its rows: an empty line is a row, a line break inside
// quotes is not, and a fault names the row of its record.
TEST_F(TableFileTest, RecordsAndFaultsAreNumberedAsASpreadsheetShowsTheRows) {
    const auto reader = TableFileReader::open(
        write("rows.csv", "h1,h2\r\n\"two\r\nlines\",x\r\n\r\nnext,y\r\n\"still\nopen,z\n"), nullptr);
    ASSERT_TRUE(reader);
    std::vector<qint64> lines;
    while (reader->nextRecord())
        lines.push_back(reader->recordLine());
    EXPECT_EQ(lines, (std::vector<qint64>{1, 2, 4}));
    // The loop above ended at the fault, not at the end of the file; the kind and line are
    // available separately from the message text.
    EXPECT_EQ(reader->fault().kind, TableFault::Kind::QuoteNotClosed);
    EXPECT_EQ(reader->fault().line, 5);
    EXPECT_TRUE(reader->error().endsWith(QStringLiteral(": line 5: a quoted field is not closed")))
        << reader->error().toStdString();
}

TEST_F(TableFileTest, WrittenCsvReadsBackAsTheSameRecords) {
    // Each record holds something that would change the table if it were written without quotes or
    // not doubled: separators, line breaks of each kind, quotes, outer spaces, and a record whose
    // only field is empty.
    const Records records = {
        {"a\tb", "tab inside"}, // first: a tab must not make the file look tab-separated
        {"plain", "comma, inside", "say \"hi\"", "line\nbreak", "crlf\r\nbreak", "cr\rbreak"},
        {" leading", "trailing ", "\ttab", "", "品名"},
        {""},                   // one empty field: no empty line, which is no record
        {"\"", "\"\"", "a\"b"}, // quotes alone and a stray one
        {"", ""},
        {QString(QChar(0xFEFF)) + "starts with a byte-order mark", QString(QChar(0xFEFF))},
    };
    const QByteArray csv = writeCsv(records);
    QString error;
    EXPECT_EQ(shown(parseTable(csv, &error)), shown(records));
    EXPECT_TRUE(error.isEmpty());
    const auto reader = TableFileReader::open(write("written.csv", csv), &error);
    ASSERT_TRUE(reader);
    // The first record contains a tab, but the writer quotes it, and a quoted tab does not count
    // towards the separator.
    EXPECT_EQ(reader->separator(), TableSeparator::Comma);
    EXPECT_EQ(shown(readAll(*reader)), shown(records));

    // The form spreadsheet programs open right: a byte-order mark, CRLF, quotes only where needed.
    EXPECT_EQ(writeCsv({{"a", "b c"}, {"x,y", "say \"hi\"", " pad"}, {"苹果"}}),
              QByteArray("\xEF\xBB\xBF"
                         "a,b c\r\n\"x,y\",\"say \"\"hi\"\"\",\" pad\"\r\n苹果\r\n"));
    // An empty table is still marked as UTF-8, and a file with only that mark reads back as no
    // records.
    EXPECT_EQ(writeCsv({}), QByteArray("\xEF\xBB\xBF"));
}

// The clipboard rules differ from those for files. An empty line is a row with one empty cell, and
// quotes count only when they enclose the whole cell: "5" screen keeps both of its quotes here,
// while a file's "ab"cd loses them and becomes abcd.
TEST_F(TableFileTest, ClipboardTextSplitsAsASpreadsheetCopiedIt) {
    const struct {
        const char* name;
        QString text;
        Records expected;
    } cases[] = {
        {"cells and rows", "a\tb\nc\td\n", {{"a", "b"}, {"c", "d"}}},
        {"crlf, no final line end", "a\tb\r\nc\td", {{"a", "b"}, {"c", "d"}}},
        {"a final line end adds no record", "a\n", {{"a"}}},
        {"empty cells of one column keep their rows", "a\n\nb\n", {{"a"}, {""}, {"b"}}},
        {"empty cells at both ends", "\ta\t\n\t\n", {{"", "a", ""}, {"", ""}}},
        {"a tab at the very end", "a\t", {{"a", ""}}},
        {"quoted cell with line breaks and a tab",
         "\"x\ny\tz\"\tw\n\"r\r\ns\"\n",
         {{"x\ny\tz", "w"}, {"r\r\ns"}}},
        {"doubled quotes in a quoted cell", "\"say \"\"hi\"\"\nnow\"\n", {{"say \"hi\"\nnow"}}},
        {"quotes not around the whole cell are characters", "\"5\" screen\tb\n", {{"\"5\" screen", "b"}}},
        {"a quote left open is a character", "\"abc\tdef\nx\n", {{"\"abc", "def"}, {"x"}}},
        {"a stray quote", "5\"\tx\"y\n", {{"5\"", "x\"y"}}},
        {"nothing", "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(shown(parseTabSeparatedText(c.text)), shown(c.expected));
    }
}

// A table from a pipe comes in pieces as its writer writes them: the separator is settled by the
// whole first record, a quoted line break in it included, and each piece is read as it comes.
TEST(TableStreamTest, APipesFirstRecordSettlesItsSeparatorWhereverItsPiecesEnd) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    // Writes from a second thread so that the reader can be opened while the table is still
    // arriving. The descriptor is captured by value.
    std::thread writer([out = ends[1]] {
        const auto put = [out](const char* text) {
            const std::size_t size = std::strlen(text);
            if (::write(out, text, size) != static_cast<ssize_t>(size))
                std::abort();
            // The pause gives the reader time to take each piece by itself; written back to back,
            // they could arrive as one.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        };
        // Ends at a line break inside quotes, which must not be taken for the end of the first
        // record.
        put("\"two\n");
        // Completes the first record with one comma and one tab outside its quotes. The tab
        // settles the separator, so the comma stays in the cell, and the text after the closing
        // quote is joined on: "two\nlines,a" and "b".
        put("lines\",a\tb\n");
        put("c,d\te\n");
        ::close(out);
    });
    QString error;
    const auto reader = TableFileReader::openStream(ends[0], QStringLiteral("pipe"), &error);
    ASSERT_TRUE(reader) << error.toStdString();
    EXPECT_EQ(reader->separator(), TableSeparator::Tab);
    EXPECT_EQ(reader->nextRecord(), QStringList({"two\nlines,a", "b"}));
    EXPECT_EQ(reader->nextRecord(), QStringList({"c,d", "e"}));
    // The stream ends once the writer has closed its end of the pipe; until then the reader could
    // only wait for more.
    EXPECT_EQ(reader->nextRecord(), std::nullopt);
    EXPECT_TRUE(reader->error().isEmpty());
    // The thread must be joined before its object is destroyed, or the program terminates.
    writer.join();
    ::close(ends[0]);
}

// Read as a stream, a table gives what the same file gives: the separator counted over the whole
// first record even where its last line end comes before its first tab.
TEST(TableStreamTest, AStreamReadsAsTheSameFileReads) {
    // No expected cells are listed, since the file reader's result is the measure. The first table
    // has its only tab after a quoted line break and no final line end; the last is not valid
    // UTF-8, so the stream has to settle the encoding as well.
    const QByteArray tables[] = {
        QByteArray("a,\"b\nc\"\td"),
        QByteArray("name\tprice\n\"tea, green\"\t9.90\n"),
        QByteArray("\xEF\xBB\xBF\xE7\xBB\xBF\xE8\x8C\xB6,1\r\n"),
        QByteArray("\xC2\xCC\xB2\xE8,1\n\xBA\xEC\xB2\xE8,2\n"),
    };
    QTemporaryDir folder;
    for (const QByteArray& bytes : tables) {
        SCOPED_TRACE(bytes.toStdString());
        const QString path = writeTestFile(folder, QStringLiteral("t.csv"), bytes);
        QString error;
        const auto file = TableFileReader::open(path, &error);
        ASSERT_TRUE(file) << error.toStdString();
        Records fromFile;
        while (auto record = file->nextRecord())
            fromFile.push_back(*record);
        // Opened afresh, so this descriptor starts at the first byte, wherever the file reader has
        // got to.
        QFile input(path);
        ASSERT_TRUE(input.open(QIODevice::ReadOnly));
        // The stream reads through the QFile's descriptor, so input has to stay open until the
        // last record has been read.
        const auto stream = TableFileReader::openStream(input.handle(), QStringLiteral("stream"), &error);
        ASSERT_TRUE(stream) << error.toStdString();
        Records fromStream;
        while (auto record = stream->nextRecord())
            fromStream.push_back(*record);
        // Compared as well as the records, since a table with neither commas nor tabs in play
        // could give equal cells under either separator.
        EXPECT_EQ(stream->separator(), file->separator());
        EXPECT_EQ(fromStream, fromFile);
        EXPECT_TRUE(stream->error().isEmpty()) << stream->error().toStdString();
    }
}

} // namespace

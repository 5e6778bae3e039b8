// SPDX-License-Identifier: GPL-3.0-or-later
#include "printing/TableFile.h"

#include "base/FileInput.h"

#include <QFile>
#include <QStringDecoder>

#include <cerrno>
#include <unistd.h>

#include <algorithm>
#include <limits>

namespace {

// The separators, quotes and line ends are ASCII bytes that never occur inside a multi-byte character
// of UTF-8 or GB18030 (GB18030's second and fourth bytes are 0x30 and above), so records are split on
// the bytes and only the fields are decoded.
constexpr char Quote = '"';
constexpr char Comma = ',';
constexpr char Tab = '\t';
constexpr char Cr = '\r';
constexpr char Lf = '\n';

const QByteArray Utf8Bom = QByteArrayLiteral("\xEF\xBB\xBF");

// Where the bytes of a table come from: a file read a piece at a time, or bytes held whole.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Replaces buffer with the next bytes; false at the end or when reading failed (see failed()).
    virtual bool fill(QByteArray& buffer) = 0;
    virtual bool failed() const { return false; }
};

class FileSource : public ByteSource {
public:
    explicit FileSource(QFile& file) : file_(file) {}
    bool fill(QByteArray& buffer) override {
        buffer.resize(ChunkBytes);
        const qint64 got = file_.read(buffer.data(), ChunkBytes);
        if (got < 0)
            failed_ = true;
        buffer.resize(got > 0 ? got : 0);
        return got > 0;
    }
    bool failed() const override { return failed_; }

private:
    static constexpr qint64 ChunkBytes = 64 * 1024;
    QFile& file_;
    bool failed_ = false;
};

class BytesSource : public ByteSource {
public:
    explicit BytesSource(const QByteArray& bytes) : bytes_(bytes) {}
    bool fill(QByteArray& buffer) override {
        if (given_)
            return false;
        given_ = true;
        buffer = bytes_;
        return !buffer.isEmpty();
    }

private:
    QByteArray bytes_;
    bool given_ = false;
};

// A descriptor read as its bytes come (a pipe gives what it has), after the bytes already taken from it.
class StreamSource : public ByteSource {
public:
    StreamSource(int descriptor, QByteArray head) : descriptor_(descriptor), head_(std::move(head)) {}
    bool fill(QByteArray& buffer) override {
        if (!head_.isEmpty()) {
            buffer = std::move(head_);
            head_.clear();
            return true;
        }
        if (ended_)
            return false;
        buffer.resize(ChunkBytes);
        ssize_t got = 0;
        do {
            got = ::read(descriptor_, buffer.data(), ChunkBytes);
        } while (got < 0 && errno == EINTR);
        if (got < 0)
            failed_ = true;
        if (got <= 0)
            ended_ = true;
        buffer.resize(got > 0 ? got : 0);
        return got > 0;
    }
    bool failed() const override { return failed_; }

private:
    static constexpr qsizetype ChunkBytes = 64 * 1024;
    int descriptor_;
    QByteArray head_;
    bool ended_ = false;
    bool failed_ = false;
};

// Byte by byte over a source, with one byte of look-ahead.
class ByteCursor {
public:
    static constexpr int End = -1;

    explicit ByteCursor(ByteSource& source) : source_(source) {}

    int peek() {
        if (at_ == buffer_.size()) {
            at_ = 0;
            buffer_.clear();
            if (!source_.fill(buffer_) || buffer_.isEmpty()) {
                buffer_.clear();
                return End;
            }
        }
        return static_cast<unsigned char>(buffer_[at_]);
    }
    int get() {
        const int c = peek();
        if (c != End)
            ++at_;
        return c;
    }
    // A line end (CR, LF or CRLF) whose first byte c was just taken.
    void finishLineEnd(int c) {
        if (c == Cr && peek() == Lf)
            ++at_;
    }
    // The bytes from here up to the next of stops or the end of the piece at hand, taken at once: the
    // plain text between quotes, separators and line ends.
    QByteArrayView takeRun(char stop1, char stop2, char stop3) {
        if (peek() == End)
            return {};
        const qsizetype from = at_;
        while (at_ < buffer_.size()) {
            const char c = buffer_[at_];
            if (c == stop1 || c == stop2 || c == stop3)
                break;
            ++at_;
        }
        return QByteArrayView(buffer_).sliced(from, at_ - from);
    }
    bool failed() const { return source_.failed(); }

private:
    ByteSource& source_;
    QByteArray buffer_;
    qsizetype at_ = 0;
};

// What the first bytes of a table say about it.
struct Survey {
    // Text none of the readings here fits: UTF-16 (a byte-order mark, or NUL bytes in every other
    // place, as ASCII characters give), UTF-32 (its byte-order mark), or other NUL bytes.
    TableFault::Kind refused = TableFault::Kind::None;
    bool utf8Bom = false;
    bool validUtf8 = true;
    int commas = 0; // in the first record, outside quotes
    int tabs = 0;
    bool readFailed = false;
};

// Checks UTF-8 a byte at a time, so a character split between two pieces of a file is still judged
// whole: overlong forms, surrogates and code points past U+10FFFF are not valid.
class Utf8Check {
public:
    void take(unsigned char b) {
        if (!valid_)
            return;
        if (needed_ == 0) {
            if (b < 0x80)
                return;
            low_ = 0x80;
            high_ = 0xBF;
            if (b >= 0xC2 && b <= 0xDF) {
                needed_ = 1;
            } else if (b >= 0xE0 && b <= 0xEF) {
                needed_ = 2;
                low_ = b == 0xE0 ? 0xA0 : 0x80;
                high_ = b == 0xED ? 0x9F : 0xBF;
            } else if (b >= 0xF0 && b <= 0xF4) {
                needed_ = 3;
                low_ = b == 0xF0 ? 0x90 : 0x80;
                high_ = b == 0xF4 ? 0x8F : 0xBF;
            } else {
                valid_ = false;
            }
            return;
        }
        if (b < low_ || b > high_) {
            valid_ = false;
            return;
        }
        --needed_;
        low_ = 0x80;
        high_ = 0xBF;
    }
    bool valid() const { return valid_ && needed_ == 0; }

private:
    bool valid_ = true;
    int needed_ = 0;
    unsigned char low_ = 0x80;
    unsigned char high_ = 0xBF;
};

// Counts the separators of the first record the way the record reader splits it: a quote opens a
// quoted part only at the start of a field, and the separators inside it do not count. Either byte may
// start a field here, since the separator is still being decided.
class FirstRecordCount {
public:
    void take(int c, Survey& survey) {
        if (done_)
            return;
        if (++seen_ > MaxTableRecordBytes) {
            done_ = true; // too long a record to be the reader's anyway; it refuses it
            return;
        }
        if (inQuotes_) {
            if (quoteSeen_) {
                quoteSeen_ = false;
                if (c != Quote)
                    inQuotes_ = false; // the closing quote; c is read below as unquoted
                else
                    return;
            } else {
                if (c == Quote)
                    quoteSeen_ = true;
                return;
            }
        }
        if (c == Cr || c == Lf) {
            if (started_)
                done_ = true;
            fieldStart_ = true; // empty lines before the first record are skipped
            return;
        }
        started_ = true;
        if (c == Comma || c == Tab) {
            ++(c == Comma ? survey.commas : survey.tabs);
            fieldStart_ = true;
            return;
        }
        if (c == Quote && fieldStart_)
            inQuotes_ = true;
        fieldStart_ = false;
    }

    // Whether the first record has ended in the bytes taken (or grew past the longest a record is).
    bool ended() const { return done_; }

private:
    qsizetype seen_ = 0;
    bool done_ = false;
    bool started_ = false;
    bool fieldStart_ = true;
    bool inQuotes_ = false;
    bool quoteSeen_ = false;
};

// One pass over all bytes: whether they are UTF-8 is only known at the end.
Survey survey(ByteSource& source) {
    Survey result;
    ByteCursor cursor(source);
    QByteArray head; // the first bytes, which may be a byte-order mark
    while (head.size() < 4 && cursor.peek() != ByteCursor::End)
        head.append(static_cast<char>(cursor.get()));
    // UTF-32's little-endian mark begins with UTF-16's, so it is looked for first.
    if (head.startsWith(QByteArrayLiteral("\xFF\xFE\0\0")) ||
        head.startsWith(QByteArrayLiteral("\0\0\xFE\xFF"))) {
        result.refused = TableFault::Kind::Utf32;
        return result;
    }
    if (head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF")) {
        result.refused = TableFault::Kind::Utf16;
        return result;
    }
    result.utf8Bom = head.startsWith(Utf8Bom);
    qint64 offset = 0;
    if (result.utf8Bom) {
        head.remove(0, Utf8Bom.size());
        offset = Utf8Bom.size();
    }
    Utf8Check utf8;
    FirstRecordCount first;
    qint64 nulsAtEven = 0;
    qint64 nulsAtOdd = 0;
    const auto take = [&](int c) {
        if (c == 0)
            ++((offset & 1) == 0 ? nulsAtEven : nulsAtOdd);
        ++offset;
        utf8.take(static_cast<unsigned char>(c));
        first.take(c, result);
    };
    for (const char c : head)
        take(static_cast<unsigned char>(c));
    for (int c = cursor.get(); c != ByteCursor::End; c = cursor.get())
        take(c);
    result.validUtf8 = utf8.valid();
    result.readFailed = source.failed();
    // Read as UTF-8 such text would give labels full of NULs.
    if (nulsAtEven + nulsAtOdd > 1 && (nulsAtEven == 0 || nulsAtOdd == 0))
        result.refused = TableFault::Kind::Utf16;
    else if (nulsAtEven + nulsAtOdd > 0)
        result.refused = TableFault::Kind::NulBytes;
    return result;
}

TableEncoding encodingOf(const Survey& s) {
    // A byte-order mark says UTF-8 even where a byte is not: those become replacement characters
    // rather than turning the whole file into GB18030 nonsense.
    return s.utf8Bom || s.validUtf8 ? TableEncoding::Utf8 : TableEncoding::Gb18030;
}

// A tab outside quotes makes the file tab-separated: CSV writers quote a tab, while tab-separated
// text is full of bare commas (decimal commas, "Smith, John", addresses).
TableSeparator separatorOf(const Survey& s) {
    return s.tabs > 0 ? TableSeparator::Tab : TableSeparator::Comma;
}

// Splits records at the separator and line ends, one record at a time, holding at most the bounds.
class RecordScanner {
public:
    enum class Step { Record, End, Fault };

    RecordScanner(ByteSource& source, char separator) : cursor_(source), separator_(separator) {}

    // Skips the byte-order mark the survey found.
    void skip(qsizetype bytes) {
        for (qsizetype i = 0; i < bytes; ++i)
            cursor_.get();
    }

    // The next record's fields as bytes; with fields null it is only counted.
    Step next(std::vector<QByteArray>* fields) {
        if (fields)
            fields->clear();
        for (;;) {
            recordLine_ = line_;
            const int c = cursor_.peek();
            if (c == ByteCursor::End)
                return cursor_.failed() ? readFault() : Step::End;
            if (c != Cr && c != Lf)
                break;
            cursor_.finishLineEnd(cursor_.get()); // an empty line is no record, but a row of its own
            ++line_;
        }
        recordBytes_ = 0;
        int fieldCount = 0;
        for (;;) {
            if (++fieldCount > MaxTableRecordFields)
                return fault(TableFault::Kind::TooManyFields);
            QByteArray field;
            fieldBytes_ = 0;
            int c = cursor_.get();
            if (c == Quote) {
                for (;;) {
                    if (!append(field, fields, cursor_.takeRun(Quote, Cr, Lf)))
                        return Step::Fault;
                    c = cursor_.get();
                    if (c == ByteCursor::End)
                        return cursor_.failed() ? readFault() : fault(TableFault::Kind::QuoteNotClosed);
                    if (c == Quote) {
                        if (cursor_.peek() != Quote)
                            break;
                        cursor_.get();
                    }
                    // A line break belongs to the field as written.
                    if (!append(field, fields, c))
                        return Step::Fault;
                    if (c == Cr && cursor_.peek() == Lf) {
                        c = cursor_.get();
                        if (!append(field, fields, c))
                            return Step::Fault;
                    }
                }
                // Anything after the closing quote up to the separator is kept as written.
                c = cursor_.get();
            }
            while (c != ByteCursor::End && c != separator_ && c != Cr && c != Lf) {
                if (!append(field, fields, c) || !append(field, fields, cursor_.takeRun(separator_, Cr, Lf)))
                    return Step::Fault;
                c = cursor_.get();
            }
            if (fields)
                fields->push_back(std::move(field));
            if (c == separator_)
                continue;
            if (c == ByteCursor::End) {
                if (cursor_.failed())
                    return readFault();
            } else {
                cursor_.finishLineEnd(c);
                ++line_;
            }
            return Step::Record;
        }
    }

    QString faultText() const { return tableFaultLine(fault_); }
    TableFault faultFound() const { return fault_; }
    // The line of the record last scanned, or of the place a fault was found.
    qint64 recordLine() const { return recordLine_; }

private:
    bool append(QByteArray& field, std::vector<QByteArray>* fields, int c) {
        const char byte = static_cast<char>(c);
        return append(field, fields, QByteArrayView(&byte, 1));
    }
    bool append(QByteArray& field, std::vector<QByteArray>* fields, QByteArrayView bytes) {
        fieldBytes_ += bytes.size();
        recordBytes_ += bytes.size();
        if (fieldBytes_ > MaxTableFieldBytes) {
            fault(TableFault::Kind::FieldTooLong);
            return false;
        }
        if (recordBytes_ > MaxTableRecordBytes) {
            fault(TableFault::Kind::RecordTooLong);
            return false;
        }
        if (fields)
            field.append(bytes);
        return true;
    }

    Step fault(TableFault::Kind kind) {
        fault_ = TableFault{kind, recordLine_};
        return Step::Fault;
    }
    Step readFault() { return fault(TableFault::Kind::ReadFailed); }

    ByteCursor cursor_;
    char separator_;
    qsizetype fieldBytes_ = 0;
    qsizetype recordBytes_ = 0;
    qint64 line_ = 1;       // the row the next byte is on
    qint64 recordLine_ = 1; // the row the record being scanned begins on
    TableFault fault_;
};

// Decodes the fields of one record. GB18030 goes through a converter of its own for each field, so a
// character cut short at a field's end becomes a replacement character in that field instead of
// swallowing the start of the next. A stream's encoding may be left open until its first field that
// is not ASCII (which reads the same in both): that field settles it, and a later field that is not
// UTF-8 once UTF-8 was settled makes the record refused (see refused()).
class FieldDecoder {
public:
    explicit FieldDecoder(std::optional<TableEncoding> encoding) : encoding_(encoding) {}

    static bool gb18030Available() { return QStringDecoder("GB18030").isValid(); }

    QStringList decode(const std::vector<QByteArray>& fields) {
        QStringList record;
        record.reserve(static_cast<qsizetype>(fields.size()));
        for (const QByteArray& field : fields) {
            if (checked_)
                check(field);
            record.push_back(decodeField(field));
        }
        if (first_ && encoding_ == TableEncoding::Gb18030 && !record.isEmpty() &&
            record.front().startsWith(QChar(0xFEFF)))
            record.front().remove(0, 1); // GB18030's own byte-order mark
        first_ = false;
        return record;
    }

    // Fields are checked as they are decoded: their encoding settled where it was open, and NUL bytes
    // and fields that are not UTF-8 after UTF-8 was settled by the bytes noticed.
    void checkFields() { checked_ = true; }
    // Why the record last decoded cannot be taken; None when it can.
    TableFault::Kind refused() const { return refused_; }

private:
    void check(const QByteArray& field) {
        if (field.contains('\0')) {
            refused_ = TableFault::Kind::NulBytes;
            return;
        }
        const bool ascii = std::all_of(field.begin(), field.end(),
                                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
        if (ascii)
            return;
        Utf8Check utf8;
        for (const char c : field)
            utf8.take(static_cast<unsigned char>(c));
        if (!encoding_)
            encoding_ = utf8.valid() ? TableEncoding::Utf8 : TableEncoding::Gb18030;
        else if (*encoding_ == TableEncoding::Utf8 && !utf8.valid())
            refused_ = TableFault::Kind::MixedEncoding;
    }

    QString decodeField(const QByteArray& bytes) const {
        if (encoding_.value_or(TableEncoding::Utf8) == TableEncoding::Utf8) {
            // The file's byte-order mark is gone already; one at the start of a field is its text
            // (QString::fromUtf8 would drop it).
            QStringDecoder decoder(QStringDecoder::Utf8,
                                   QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
            return decoder.decode(bytes);
        }
        // The line end after the field flushes a character left unfinished; it is never part of one.
        QStringDecoder decoder("GB18030");
        QString text = decoder.decode(bytes + Lf);
        if (text.endsWith(QLatin1Char(Lf)))
            text.chop(1);
        return text;
    }

    std::optional<TableEncoding> encoding_;
    bool first_ = true;
    bool checked_ = false;
    TableFault::Kind refused_ = TableFault::Kind::None;
};

class FileTableReader : public TableFileReader {
public:
    FileTableReader(std::unique_ptr<QFile> file, const QString& path, TableEncoding encoding,
                    TableSeparator separator, qsizetype skipped)
        : file_(std::move(file)), path_(path), encoding_(encoding), separator_(separator), skipped_(skipped),
          source_(*file_), scanner_(source_, separatorByte()), decoder_(encoding) {
        scanner_.skip(skipped_);
    }

    TableEncoding encoding() const override { return encoding_; }
    TableSeparator separator() const override { return separator_; }

    std::optional<QStringList> nextRecord() override {
        if (!error_.isEmpty())
            return std::nullopt;
        std::vector<QByteArray> fields;
        switch (scanner_.next(&fields)) {
        case RecordScanner::Step::Record:
            return decoder_.decode(fields);
        case RecordScanner::Step::End:
            return std::nullopt;
        case RecordScanner::Step::Fault:
            fault_ = scanner_.faultFound();
            error_ = QStringLiteral("%1: %2").arg(path_, scanner_.faultText());
            return std::nullopt;
        }
        return std::nullopt;
    }

    QString error() const override { return error_; }
    TableFault fault() const override { return fault_; }
    qint64 recordLine() const override { return scanner_.recordLine(); }

    int recordCount() override {
        // The scanner reading records holds the bytes it has taken, so only the file's place needs
        // putting back after the count.
        const qint64 place = file_->pos();
        if (!file_->seek(0))
            return 0;
        FileSource source(*file_);
        RecordScanner counter(source, separatorByte());
        counter.skip(skipped_);
        int count = 0;
        while (count < std::numeric_limits<int>::max() &&
               counter.next(nullptr) == RecordScanner::Step::Record)
            ++count;
        file_->seek(place);
        return count;
    }

private:
    char separatorByte() const { return separator_ == TableSeparator::Tab ? Tab : Comma; }

    std::unique_ptr<QFile> file_;
    QString path_;
    TableEncoding encoding_;
    TableSeparator separator_;
    qsizetype skipped_;
    FileSource source_;
    RecordScanner scanner_;
    FieldDecoder decoder_;
    QString error_;
    TableFault fault_;
};

// A table read from a stream as it comes: the bytes taken to settle the separator go first, the rest
// follows from the descriptor. Nothing is read twice, so there is no count of records.
class StreamTableReader : public TableFileReader {
public:
    StreamTableReader(int descriptor, QByteArray head, const QString& name,
                      std::optional<TableEncoding> encoding, TableSeparator separator)
        : name_(name), encoding_(encoding), separator_(separator), source_(descriptor, std::move(head)),
          scanner_(source_, separator == TableSeparator::Tab ? Tab : Comma), decoder_(encoding) {
        decoder_.checkFields();
    }

    // Until the first bytes that are not ASCII the stream is read as UTF-8, which they share.
    TableEncoding encoding() const override { return encoding_.value_or(TableEncoding::Utf8); }
    TableSeparator separator() const override { return separator_; }

    std::optional<QStringList> nextRecord() override {
        if (!error_.isEmpty())
            return std::nullopt;
        std::vector<QByteArray> fields;
        switch (scanner_.next(&fields)) {
        case RecordScanner::Step::Record: {
            QStringList record = decoder_.decode(fields);
            if (decoder_.refused() != TableFault::Kind::None)
                return refuse(TableFault{decoder_.refused(), scanner_.recordLine()});
            return record;
        }
        case RecordScanner::Step::End:
            return std::nullopt;
        case RecordScanner::Step::Fault:
            return refuse(scanner_.faultFound());
        }
        return std::nullopt;
    }

    QString error() const override { return error_; }
    TableFault fault() const override { return fault_; }
    qint64 recordLine() const override { return scanner_.recordLine(); }
    int recordCount() override { return 0; }

private:
    std::nullopt_t refuse(const TableFault& fault) {
        fault_ = fault;
        error_ = QStringLiteral("%1: %2").arg(name_, tableFaultLine(fault));
        return std::nullopt;
    }

    QString name_;
    std::optional<TableEncoding> encoding_;
    TableSeparator separator_;
    StreamSource source_;
    RecordScanner scanner_;
    FieldDecoder decoder_;
    QString error_;
    TableFault fault_;
};

const QString SaveAsText = QStringLiteral("save the table as CSV or tab-separated text in UTF-8 or GB18030");
const QString SaveAsChinese = QStringLiteral("请将表格另存为 UTF-8 或 GB18030 编码的 CSV 或制表符分隔文本");

// Whether a field must be quoted to come back as it is: the separators and line ends, quotes, and
// blanks at its ends, which readers tend to trim.
bool needsQuotes(const QString& field) {
    for (const QChar c : field) {
        if (c == QLatin1Char(Comma) || c == QLatin1Char(Quote) || c == QLatin1Char(Cr) ||
            c == QLatin1Char(Lf) || c == QLatin1Char(Tab))
            return true;
    }
    const auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char(Tab); };
    return !field.isEmpty() && (blank(field.front()) || blank(field.back()));
}

} // namespace

QString tableFaultLine(const TableFault& fault) {
    const QString at = QStringLiteral("line %1: ").arg(fault.line);
    switch (fault.kind) {
    case TableFault::Kind::None:
        return QString();
    case TableFault::Kind::NoFile:
        return QStringLiteral("no such file, or not a regular file");
    case TableFault::Kind::ReadFailed:
        return fault.line > 0 ? at + QStringLiteral("the file could not be read further")
                              : QStringLiteral("the file could not be read");
    case TableFault::Kind::Utf16:
        return QStringLiteral("is UTF-16 text; ") + SaveAsText;
    case TableFault::Kind::Utf32:
        return QStringLiteral("is UTF-32 text; ") + SaveAsText;
    case TableFault::Kind::NulBytes:
        return QStringLiteral("holds NUL bytes, which no text table has; ") + SaveAsText;
    case TableFault::Kind::NoGb18030:
        return QStringLiteral("is not UTF-8, and this system cannot decode GB18030");
    case TableFault::Kind::QuoteNotClosed:
        return at + QStringLiteral("a quoted field is not closed");
    case TableFault::Kind::FieldTooLong:
        return at + QStringLiteral("a field is longer than %1 MiB").arg(MaxTableFieldBytes >> 20);
    case TableFault::Kind::RecordTooLong:
        return at + QStringLiteral("a record is longer than %1 MiB").arg(MaxTableRecordBytes >> 20);
    case TableFault::Kind::TooManyFields:
        return at + QStringLiteral("a record has more than %1 fields").arg(MaxTableRecordFields);
    case TableFault::Kind::MixedEncoding:
        return at + QStringLiteral("not UTF-8 like the lines before it; ") + SaveAsText;
    }
    return QString();
}

QString tableFaultText(const TableFault& fault, const QString& fileName) {
    const QString file = QStringLiteral("表格文件 %1").arg(fileName);
    const QString at = QStringLiteral("%1 第 %2 行:").arg(file).arg(fault.line);
    switch (fault.kind) {
    case TableFault::Kind::None:
        return QString();
    case TableFault::Kind::NoFile:
        return file + QStringLiteral(" 不存在,或不是普通文件");
    case TableFault::Kind::ReadFailed:
        return fault.line > 0 ? at + QStringLiteral("文件无法继续读取") : file + QStringLiteral(" 无法读取");
    case TableFault::Kind::Utf16:
        return file + QStringLiteral(" 是 UTF-16 编码的文本,") + SaveAsChinese;
    case TableFault::Kind::Utf32:
        return file + QStringLiteral(" 是 UTF-32 编码的文本,") + SaveAsChinese;
    case TableFault::Kind::NulBytes:
        return file + QStringLiteral(" 含有空字符(NUL),不是文本表格,") + SaveAsChinese;
    case TableFault::Kind::NoGb18030:
        return file + QStringLiteral(" 不是 UTF-8 编码,本系统又无法解码 GB18030");
    case TableFault::Kind::QuoteNotClosed:
        return at + QStringLiteral("引号中的字段没有结束引号");
    case TableFault::Kind::FieldTooLong:
        return at + QStringLiteral("字段超过 %1 MiB").arg(MaxTableFieldBytes >> 20);
    case TableFault::Kind::RecordTooLong:
        return at + QStringLiteral("记录超过 %1 MiB").arg(MaxTableRecordBytes >> 20);
    case TableFault::Kind::TooManyFields:
        return at + QStringLiteral("记录的字段超过 %1 个").arg(MaxTableRecordFields);
    case TableFault::Kind::MixedEncoding:
        return at + QStringLiteral("编码与前面各行不同(不是 UTF-8),") + SaveAsChinese;
    }
    return QString();
}

std::unique_ptr<TableFileReader> TableFileReader::open(const QString& path, QString* error,
                                                       TableFault* fault) {
    const auto refuse = [&](TableFault::Kind kind) -> std::unique_ptr<TableFileReader> {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, tableFaultLine(TableFault{kind, 0}));
        if (fault)
            *fault = TableFault{kind, 0};
        return nullptr;
    };
    std::unique_ptr<QFile> file = openInputFile(path);
    if (!file)
        return refuse(TableFault::Kind::NoFile);
    FileSource source(*file);
    const Survey found = survey(source);
    if (found.readFailed)
        return refuse(TableFault::Kind::ReadFailed);
    if (found.refused != TableFault::Kind::None)
        return refuse(found.refused);
    const TableEncoding encoding = encodingOf(found);
    if (encoding == TableEncoding::Gb18030 && !FieldDecoder::gb18030Available())
        return refuse(TableFault::Kind::NoGb18030);
    if (!file->seek(0))
        return refuse(TableFault::Kind::ReadFailed);
    if (error)
        error->clear();
    if (fault)
        *fault = TableFault{};
    return std::make_unique<FileTableReader>(std::move(file), path, encoding, separatorOf(found),
                                             found.utf8Bom ? Utf8Bom.size() : 0);
}

std::unique_ptr<TableFileReader> TableFileReader::openStream(int descriptor, const QString& name,
                                                             QString* error, TableFault* fault) {
    const auto refuse = [&](TableFault::Kind kind) -> std::unique_ptr<TableFileReader> {
        if (error)
            *error = QStringLiteral("%1: %2").arg(name, tableFaultLine(TableFault{kind, 0}));
        if (fault)
            *fault = TableFault{kind, 0};
        return nullptr;
    };
    // Enough of the stream to settle its separator and what its first bytes say: up to the end of its
    // first record, or the longest record, or its end, whichever comes first.
    // The first record is told by the same rules as the survey's count of its separators.
    StreamSource input(descriptor, QByteArray());
    QByteArray head;
    QByteArray piece;
    FirstRecordCount first;
    Survey counted;
    while (!first.ended() && head.size() <= MaxTableRecordBytes && input.fill(piece)) {
        for (const char c : piece)
            first.take(static_cast<unsigned char>(c), counted);
        head += piece;
    }
    if (input.failed())
        return refuse(TableFault::Kind::ReadFailed);
    BytesSource surveyed(head);
    Survey found = survey(surveyed);
    if (found.refused != TableFault::Kind::None)
        return refuse(found.refused);
    // Whether the bytes are UTF-8 is judged on whole characters: up to the last line end, which is no
    // part of one.
    const qsizetype lastLineEnd = head.lastIndexOf(Lf);
    const QByteArray whole = lastLineEnd < 0 ? head : head.first(lastLineEnd + 1);
    BytesSource wholeCharacters(whole);
    found.validUtf8 = survey(wholeCharacters).validUtf8;
    const bool ascii =
        std::all_of(whole.begin(), whole.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    std::optional<TableEncoding> encoding;
    if (found.utf8Bom || !ascii)
        encoding = encodingOf(found);
    if (encoding == TableEncoding::Gb18030 && !FieldDecoder::gb18030Available())
        return refuse(TableFault::Kind::NoGb18030);
    if (found.utf8Bom)
        head.remove(0, Utf8Bom.size());
    if (error)
        error->clear();
    if (fault)
        *fault = TableFault{};
    return std::make_unique<StreamTableReader>(descriptor, std::move(head), name, encoding,
                                               separatorOf(found));
}

std::vector<QStringList> parseTable(const QByteArray& bytes, QString* error) {
    if (error)
        error->clear();
    const auto refuse = [&](const QString& why) {
        if (error)
            *error = why;
        return std::vector<QStringList>();
    };
    BytesSource surveyed(bytes);
    const Survey found = survey(surveyed);
    if (found.refused != TableFault::Kind::None)
        return refuse(QStringLiteral("the table ") + tableFaultLine(TableFault{found.refused, 0}));
    const TableEncoding encoding = encodingOf(found);
    if (encoding == TableEncoding::Gb18030 && !FieldDecoder::gb18030Available())
        return refuse(QStringLiteral("the table ") +
                      tableFaultLine(TableFault{TableFault::Kind::NoGb18030, 0}));

    BytesSource source(bytes);
    RecordScanner scanner(source, separatorOf(found) == TableSeparator::Tab ? Tab : Comma);
    scanner.skip(found.utf8Bom ? Utf8Bom.size() : 0);
    FieldDecoder decoder(encoding);
    std::vector<QStringList> records;
    std::vector<QByteArray> fields;
    for (;;) {
        switch (scanner.next(&fields)) {
        case RecordScanner::Step::Record:
            records.push_back(decoder.decode(fields));
            continue;
        case RecordScanner::Step::End:
            return records;
        case RecordScanner::Step::Fault:
            if (error)
                *error = scanner.faultText();
            return records;
        }
    }
}

std::vector<QStringList> parseTabSeparatedText(const QString& text) {
    std::vector<QStringList> records;
    QStringList record;
    const qsizetype size = text.size();
    qsizetype at = 0;
    const auto lineEndAt = [&](qsizetype i) {
        return text[i] == QLatin1Char(Cr) || text[i] == QLatin1Char(Lf);
    };
    while (at < size) {
        // One field from at: quoted when it starts with a quote and the closing quote is followed by
        // the end of the field; a spreadsheet copies a cell such as "5" screen" as it is, unquoted.
        QString field;
        qsizetype end = at;
        bool quoted = false;
        if (text[at] == QLatin1Char(Quote)) {
            qsizetype i = at + 1;
            for (; i < size; ++i) {
                if (text[i] != QLatin1Char(Quote))
                    continue;
                if (i + 1 < size && text[i + 1] == QLatin1Char(Quote)) {
                    ++i;
                    continue;
                }
                break;
            }
            if (i < size && (i + 1 == size || text[i + 1] == QLatin1Char(Tab) || lineEndAt(i + 1))) {
                field = text.mid(at + 1, i - at - 1).replace(QStringLiteral("\"\""), QStringLiteral("\""));
                end = i + 1;
                quoted = true;
            }
        }
        if (!quoted) {
            while (end < size && text[end] != QLatin1Char(Tab) && !lineEndAt(end))
                ++end;
            field = text.mid(at, end - at);
        }
        record.push_back(field);
        at = end;
        if (at == size)
            break;
        if (text[at] == QLatin1Char(Tab)) {
            ++at;
            if (at == size)
                record.push_back(QString()); // a tab at the very end ends with an empty field
            continue;
        }
        // A line end: CRLF, CR or LF.
        at += text[at] == QLatin1Char(Cr) && at + 1 < size && text[at + 1] == QLatin1Char(Lf) ? 2 : 1;
        records.push_back(record);
        record.clear();
    }
    if (!record.isEmpty())
        records.push_back(record);
    return records;
}

QByteArray writeCsv(const std::vector<QStringList>& records) {
    QByteArray out = Utf8Bom;
    for (const QStringList& record : records) {
        // A record of one empty field would be an empty line, which is no record when read back.
        if (record.isEmpty() || (record.size() == 1 && record.front().isEmpty())) {
            out += "\"\"\r\n";
            continue;
        }
        for (qsizetype i = 0; i < record.size(); ++i) {
            if (i > 0)
                out += Comma;
            const QString& field = record[i];
            if (needsQuotes(field)) {
                QString doubled = field;
                doubled.replace(QLatin1Char(Quote), QStringLiteral("\"\""));
                out += Quote;
                out += doubled.toUtf8();
                out += Quote;
            } else {
                out += field.toUtf8();
            }
        }
        out += "\r\n";
    }
    return out;
}

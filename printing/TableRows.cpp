#include "printing/TableRows.h"

#include "base/FileInput.h"
#include "base/PictureDecoder.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <limits>

namespace {

// The picture file's bytes, decoded again by the element that shows them; empty, with *why set, when
// no regular file of a picture's size can be read there, or its bytes are no picture (a mistyped name,
// a text file): a cell holds only what the runs can draw, and the window tells it.
QByteArray pictureBytes(const QString& field, const QString& folder, QString* why) {
    const QString path = QDir(folder).filePath(field);
    FileInput file = readInputFile(path, MaxPictureFileBytes);
    if (file.fault != FileInputFault::None) {
        *why = file.fault == FileInputFault::TooLarge
                   ? QStringLiteral("picture file %1: larger than a picture may be").arg(field)
                   : QStringLiteral("picture file %1: no such file, or not a regular file").arg(field);
        return QByteArray();
    }
    if (decodePicture(file.bytes, PictureOrientation::Upright).fault != PictureFault::None) {
        *why = QStringLiteral("picture file %1: not a picture that can be read").arg(field);
        return QByteArray();
    }
    return std::move(file.bytes);
}

// The first line of each kind of misfit is where to look.
void countAt(int& count, int& firstLine, int line) {
    if (count++ == 0)
        firstLine = line;
}

} // namespace

bool isKindHeaderLine(const QStringList& record) {
    static const QStringList kinds{batchKindName(ElementKind::Text), batchKindName(ElementKind::Qr),
                                   batchKindName(ElementKind::Barcode), batchKindName(ElementKind::Picture)};
    bool named = false;
    for (const QString& field : record) {
        const QString name = field.trimmed();
        // A column of no kind has an empty name.
        if (name.isEmpty())
            continue;
        if (!kinds.contains(name))
            return false;
        named = true;
    }
    return named;
}

BatchRow tableRecordToRow(const QStringList& record, const std::vector<TableColumnKind>& kinds,
                          const QString& folder, TableRowCounts& counts, int line) {
    const qsizetype columns = static_cast<qsizetype>(kinds.size());
    if (record.size() < columns)
        countAt(counts.missingFields, counts.firstMissingLine, line);
    else if (record.size() > columns)
        countAt(counts.extraFields, counts.firstExtraLine, line);
    BatchRow row(kinds.size());
    for (qsizetype k = 0; k < columns; ++k) {
        BatchCell& cell = row[static_cast<std::size_t>(k)];
        const QString field = k < record.size() ? record[k] : QString();
        if (kinds[static_cast<std::size_t>(k)] == TableColumnKind::Text) {
            cell.text = field;
            continue;
        }
        cell.isPicture = true;
        if (field.isEmpty())
            continue; // no picture asked for
        cell.picture = pictureBytes(field, folder, &cell.unreadable);
        if (cell.picture.isEmpty())
            countAt(counts.picturesNotRead, counts.firstPictureLine, line);
    }
    return row;
}

TableFileRows::TableFileRows(std::unique_ptr<TableFileReader> reader, std::vector<TableColumnKind> kinds,
                             bool firstLineIsHeader, QString folder)
    : reader_(std::move(reader)), kinds_(std::move(kinds)), headerPending_(firstLineIsHeader),
      hasHeader_(firstLineIsHeader), folder_(std::move(folder)) {}

void TableFileRows::leaveOutKindHeader() {
    headerPending_ = true;
}

std::unique_ptr<TableFileRows> TableFileRows::open(const QString& path, std::vector<TableColumnKind> kinds,
                                                   bool firstLineIsHeader, QString* error,
                                                   TableFault* fault) {
    std::unique_ptr<TableFileReader> reader = TableFileReader::open(path, error, fault);
    if (!reader)
        return nullptr;
    return std::make_unique<TableFileRows>(std::move(reader), std::move(kinds), firstLineIsHeader,
                                           QFileInfo(path).absolutePath());
}

int TableFileRows::count() const {
    // Counted once, when first asked: a pass over the whole file that a run without progress skips.
    if (!count_) {
        const int records = reader_->recordCount();
        count_ = hasHeader_ && records > 0 ? records - 1 : records;
    }
    return *count_;
}

std::optional<BatchRow> TableFileRows::next() {
    std::optional<QStringList> record = reader_->nextRecord();
    if (headerPending_) {
        headerPending_ = false;
        if (record && (hasHeader_ || isKindHeaderLine(*record))) {
            headerLeftOut_ = true;
            record = reader_->nextRecord();
        }
    }
    if (!record)
        return std::nullopt;
    line_ = static_cast<int>(std::min<qint64>(reader_->recordLine(), std::numeric_limits<int>::max()));
    lastFields_ = static_cast<int>(record->size());
    return tableRecordToRow(*record, kinds_, folder_, counts_, line_);
}

TableImport importTableFile(const QString& path, const std::vector<TableColumnKind>& kinds,
                            bool firstLineIsHeader) {
    TableImport result;
    TableFault fault;
    const std::unique_ptr<TableFileRows> rows =
        TableFileRows::open(path, kinds, firstLineIsHeader, &result.error, &fault);
    if (!rows) {
        result.fault = fault;
        return result;
    }
    // A table the window wrote starts with the kinds of its columns, whatever "首行为标题" says.
    rows->leaveOutKindHeader();
    while (std::optional<BatchRow> row = rows->next())
        result.rows.push_back(std::move(*row));
    result.headerLeftOut = rows->headerLeftOut();
    result.counts = rows->counts();
    result.error = rows->error();
    result.fault = rows->fault();
    return result;
}

#include "printing/TableRows.h"

#include "base/FileInput.h"
#include "base/PictureDecoder.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The picture file's bytes, decoded again by the element that shows them; empty when no regular
// file of a picture's size can be read there, or its bytes are no picture (a mistyped name, a text
// file): a cell holds only what the runs can draw, and the window tells it.
QByteArray pictureBytes(const QString& field, const QString& folder) {
    const QString path = QDir(folder).filePath(field);
    FileInput file = readInputFile(path, MaxPictureFileBytes);
    if (file.fault != FileInputFault::None)
        return QByteArray();
    if (decodePicture(file.bytes, PictureOrientation::Upright).fault != PictureFault::None)
        return QByteArray();
    return std::move(file.bytes);
}

} // namespace

BatchRow tableRecordToRow(const QStringList& record, const std::vector<TableColumnKind>& kinds,
                          const QString& folder, TableRowCounts& counts) {
    const qsizetype columns = static_cast<qsizetype>(kinds.size());
    if (record.size() < columns)
        ++counts.missingFields;
    else if (record.size() > columns)
        ++counts.extraFields;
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
        cell.picture = pictureBytes(field, folder);
        if (cell.picture.isEmpty())
            ++counts.picturesNotRead;
    }
    return row;
}

TableFileRows::TableFileRows(std::unique_ptr<TableFileReader> reader, std::vector<TableColumnKind> kinds,
                             bool firstLineIsHeader, QString folder)
    : reader_(std::move(reader)), kinds_(std::move(kinds)), headerPending_(firstLineIsHeader),
      hasHeader_(firstLineIsHeader), folder_(std::move(folder)) {}

std::unique_ptr<TableFileRows> TableFileRows::open(const QString& path, std::vector<TableColumnKind> kinds,
                                                   bool firstLineIsHeader, QString* error) {
    std::unique_ptr<TableFileReader> reader = TableFileReader::open(path, error);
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
    if (headerPending_) {
        headerPending_ = false;
        if (!reader_->nextRecord())
            return std::nullopt;
    }
    const std::optional<QStringList> record = reader_->nextRecord();
    if (!record)
        return std::nullopt;
    return tableRecordToRow(*record, kinds_, folder_, counts_);
}

TableImport importTableFile(const QString& path, const std::vector<TableColumnKind>& kinds,
                            bool firstLineIsHeader) {
    TableImport result;
    const std::unique_ptr<TableFileRows> rows =
        TableFileRows::open(path, kinds, firstLineIsHeader, &result.error);
    if (!rows)
        return result;
    while (std::optional<BatchRow> row = rows->next())
        result.rows.push_back(std::move(*row));
    result.counts = rows->counts();
    result.error = rows->error();
    return result;
}

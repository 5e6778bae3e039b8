// SPDX-License-Identifier: GPL-3.0-or-later
#include "printing/TableRows.h"

#include "elements/ElementTypes.h"
#include "printing/LabelQuantity.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <limits>
#include <unordered_set>

namespace {

// Why a picture field gave no picture, for the line a run reports.
QString unreadableText(const QString& field, PictureFault fault) {
    switch (fault) {
    case PictureFault::None:
        break;
    case PictureFault::NoFile:
        return QStringLiteral("picture file %1: no such file, or not a regular file").arg(field);
    case PictureFault::BeyondBound:
        return QStringLiteral("picture file %1: larger than a picture may be").arg(field);
    case PictureFault::NotAPicture:
        return QStringLiteral("picture file %1: not a picture that can be read").arg(field);
    }
    return QString();
}

// The first line of each kind of misfit is where to look.
void countAt(int& count, int& firstLine, int line) {
    if (count++ == 0)
        firstLine = line;
}

} // namespace

QString tablePictureFaultLine(const TablePictureFault& fault) {
    switch (fault.kind) {
    case TablePictureFault::Kind::None:
        break;
    case TablePictureFault::Kind::RowTooLarge:
        return QStringLiteral("line %1: the pictures of one line take more than %2 MiB")
            .arg(fault.line)
            .arg(fault.bound >> 20);
    case TablePictureFault::Kind::TableTooLarge:
        return QStringLiteral("line %1: the pictures of the table take more than %2 MiB")
            .arg(fault.line)
            .arg(fault.bound >> 20);
    }
    return QString();
}

QString tablePictureFaultText(const TablePictureFault& fault, const QString& fileName) {
    const QString at = QStringLiteral("表格文件 %1 第 %2 行:").arg(fileName).arg(fault.line);
    switch (fault.kind) {
    case TablePictureFault::Kind::None:
        break;
    case TablePictureFault::Kind::RowTooLarge:
        return at + QStringLiteral("这一行的图片文件合计超过 %1 MiB,表格未导入").arg(fault.bound >> 20);
    case TablePictureFault::Kind::TableTooLarge:
        return at + QStringLiteral("表格的图片文件合计超过 %1 MiB,表格未导入;请减少或缩小图片文件")
                        .arg(fault.bound >> 20);
    }
    return QString();
}

bool isKindHeaderLine(const QStringList& record) {
    static const QStringList kinds = [] {
        QStringList names;
        for (const ElementType* type : elementTypes())
            names << type->batchColumnName();
        names << QuantityColumnName;
        return names;
    }();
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

// A picture field names a file whose bytes the element decodes again; a cell is empty when no
// regular file of a picture's size can be read there, or its bytes are no picture (a mistyped name,
// a text file): a cell holds only what the runs can draw, and the window tells it.
std::optional<BatchRow> tableRecordToRow(const QStringList& record, const std::vector<TableColumnKind>& kinds,
                                         const QString& folder, TableRowCounts& counts,
                                         PictureFileCache& pictures, int line, qint64 rowBound) {
    const qsizetype columns = static_cast<qsizetype>(kinds.size());
    if (record.size() < columns)
        countAt(counts.missingFields, counts.firstMissingLine, line);
    else if (record.size() > columns)
        countAt(counts.extraFields, counts.firstExtraLine, line);
    BatchRow row(kinds.size());
    std::unordered_set<const char*> held;
    qint64 heldBytes = 0;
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
        const PictureFileCache::Picture picture = pictures.read(QDir(folder).filePath(field));
        cell.picture = picture.bytes;
        if (cell.picture.isEmpty()) {
            cell.unreadable = unreadableText(field, picture.fault);
            countAt(counts.picturesNotRead, counts.firstPictureLine, line);
        } else if (held.insert(cell.picture.constData()).second) {
            heldBytes += cell.picture.size();
            if (heldBytes > rowBound)
                return std::nullopt;
        }
    }
    return row;
}

TableFileRows::TableFileRows(std::unique_ptr<TableFileReader> reader, std::vector<TableColumnKind> kinds,
                             bool firstLineIsHeader, QString folder, PictureByteBounds bounds)
    : reader_(std::move(reader)), kinds_(std::move(kinds)), headerPending_(firstLineIsHeader),
      hasHeader_(firstLineIsHeader), folder_(std::move(folder)), bounds_(bounds) {}

void TableFileRows::leaveOutKindHeader() {
    headerPending_ = true;
}

std::unique_ptr<TableFileRows> TableFileRows::open(const QString& path, std::vector<TableColumnKind> kinds,
                                                   bool firstLineIsHeader, QString* error, TableFault* fault,
                                                   PictureByteBounds bounds) {
    std::unique_ptr<TableFileReader> reader = TableFileReader::open(path, error, fault);
    if (!reader)
        return nullptr;
    auto rows = std::make_unique<TableFileRows>(std::move(reader), std::move(kinds), firstLineIsHeader,
                                                QFileInfo(path).absolutePath(), bounds);
    rows->path_ = path;
    return rows;
}

std::unique_ptr<TableFileRows> TableFileRows::openStandardInput(std::vector<TableColumnKind> kinds,
                                                                bool firstLineIsHeader, QString* error) {
    const QString name = QStringLiteral("standard input");
    std::unique_ptr<TableFileReader> reader = TableFileReader::openStream(0, name, error);
    if (!reader)
        return nullptr;
    auto rows = std::make_unique<TableFileRows>(std::move(reader), std::move(kinds), firstLineIsHeader,
                                                QDir::currentPath());
    rows->path_ = name;
    return rows;
}

std::optional<QStringList> TableFileRows::header() {
    if (headerPending_ && hasHeader_) {
        headerPending_ = false;
        header_ = reader_->nextRecord();
        if (header_)
            headerLeftOut_ = true;
    }
    return header_;
}

int TableFileRows::count() const {
    // Counted once, when first asked: a pass over the whole file that a run without progress skips.
    if (!count_) {
        const int records = reader_->recordCount();
        const int rows = hasHeader_ && records > 0 ? records - 1 : records;
        count_ = std::max(0, std::min(rows, range_.last) - range_.first + 1);
    }
    return *count_;
}

int TableFileRows::quantity() const {
    return labelQuantity(quantityText_).value_or(0);
}

QString TableFileRows::error() const {
    if (pictureFault_.isFault())
        return path_.isEmpty() ? tablePictureFaultLine(pictureFault_)
                               : path_ + QStringLiteral(": ") + tablePictureFaultLine(pictureFault_);
    return reader_->error();
}

std::optional<BatchRow> TableFileRows::next() {
    // Past the range's last row nothing more is read: a fault in the record after it, or a pipe
    // that has not sent it yet, is none of the run's business.
    if (pictureFault_.isFault() || labelRow_ >= range_.last)
        return std::nullopt;
    std::optional<QStringList> record = reader_->nextRecord();
    if (headerPending_) {
        headerPending_ = false;
        if (record && (hasHeader_ || isKindHeaderLine(*record))) {
            headerLeftOut_ = true;
            record = reader_->nextRecord();
        }
    }
    // Rows before the range are passed over unread.
    while (record && labelRow_ + 1 < range_.first) {
        ++labelRow_;
        record = reader_->nextRecord();
    }
    if (!record || labelRow_ >= range_.last)
        return std::nullopt;
    ++labelRow_;
    line_ = static_cast<int>(std::min<qint64>(reader_->recordLine(), std::numeric_limits<int>::max()));
    quantityText_ = layout_.quantity(*record);
    const int columns = static_cast<int>(kinds_.size());
    // The fields come arranged as the columns take them, missing ones empty; what did not fit is
    // counted by the fields the record had for the columns.
    const QStringList fields = layout_.arrange(*record, columns, &lastFields_);
    if (lastFields_ < columns)
        countAt(counts_.missingFields, counts_.firstMissingLine, line_);
    else if (lastFields_ > columns)
        countAt(counts_.extraFields, counts_.firstExtraLine, line_);
    if (pictures_.heldBytes() > bounds_.table)
        pictures_.clear();
    std::optional<BatchRow> row =
        tableRecordToRow(fields, kinds_, folder_, counts_, pictures_, line_, bounds_.row);
    if (!row)
        pictureFault_ = {TablePictureFault::Kind::RowTooLarge, line_, bounds_.row};
    return row;
}

TableImport importTableFile(const QString& path, const std::vector<TableColumnKind>& kinds,
                            bool firstLineIsHeader, PictureByteBounds bounds) {
    TableImport result;
    TableFault fault;
    const std::unique_ptr<TableFileRows> rows =
        TableFileRows::open(path, kinds, firstLineIsHeader, &result.error, &fault, bounds);
    if (!rows) {
        result.fault = fault;
        return result;
    }
    // A table the window wrote starts with the kinds of its columns, whatever "首行为标题" says.
    rows->leaveOutKindHeader();
    // Every row is held at once: each file's bytes count once, however many cells share them.
    std::unordered_set<const char*> held;
    qint64 heldBytes = 0;
    while (std::optional<BatchRow> row = rows->next()) {
        for (const BatchCell& cell : *row) {
            if (!cell.picture.isEmpty() && held.insert(cell.picture.constData()).second)
                heldBytes += cell.picture.size();
        }
        if (heldBytes > bounds.table) {
            result.pictureFault = {TablePictureFault::Kind::TableTooLarge, rows->line(), bounds.table};
            break;
        }
        result.rows.push_back(std::move(*row));
    }
    if (rows->pictureFault().isFault())
        result.pictureFault = rows->pictureFault();
    if (result.pictureFault.isFault()) {
        result.rows.clear();
        result.error = path + QStringLiteral(": ") + tablePictureFaultLine(result.pictureFault);
        return result;
    }
    result.headerLeftOut = rows->headerLeftOut();
    result.counts = rows->counts();
    result.error = rows->error();
    result.fault = rows->fault();
    return result;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "printing/BatchTable.h"

#include "printing/LabelQuantity.h"

#include "base/FileInput.h"
#include "elements/picture/PicturePanel.h"
#include "platform/Dialogs.h"
#include "platform/PictureEncoding.h"
#include "printing/PictureFileCache.h"
#include "printing/TableFile.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QUrl>

#include <unordered_map>
#include <unordered_set>

namespace {

// The bytes of a picture cell, and the picture made small enough to be painted at every repaint.
constexpr int PictureBytesRole = Qt::UserRole;
constexpr int ThumbnailRole = Qt::UserRole + 1;
// Both sides are held to this many pixels with the proportions kept: an 800 by 400 picture becomes
// 160 by 80.
constexpr int ThumbnailSide = 160;
// Rows are high enough that a picture in a cell can be recognised.
constexpr int PictureRowHeight = 48;

// Draws a picture cell's picture as large as the cell allows, in its own proportions.
class PictureCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // The base class draws the background, the selection and the focus first, so the picture
        // lies on top of them.
        QStyledItemDelegate::paint(painter, option, index);
        // A cell without a picture has no data in this role, which converts to a null image, and
        // nothing more is drawn.
        const QImage thumbnail = index.data(ThumbnailRole).value<QImage>();
        if (thumbnail.isNull())
            return;
        // The margin of two pixels leaves the selection colour visible around the picture; a cell
        // of four pixels or less in either direction has no room left.
        const QRect box = option.rect.adjusted(2, 2, -2, -2);
        if (box.isEmpty())
            return;
        // In a box of 96 by 44 a thumbnail of 160 by 80 becomes 88 by 44, the height being the
        // tighter limit. A thumbnail smaller than the box is enlarged to it.
        const QSize fitted = thumbnail.size().scaled(box.size(), Qt::KeepAspectRatio);
        QRect target(QPoint(0, 0), fitted);
        target.moveCenter(box.center());
        // The view paints its other cells with the same painter, so the render hint must not
        // outlast this one.
        painter->save();
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        painter->drawImage(target, thumbnail);
        painter->restore();
    }
};

// Bytes that cannot be decoded give a null image, which the delegate takes as nothing to draw; the
// caller decides whether the bytes themselves are kept.
QImage thumbnailOf(const QByteArray& bytes) {
    const DecodedPicture decoded = decodePicture(bytes, PictureOrientation::Upright);
    if (decoded.fault != PictureFault::None)
        return QImage();
    // A picture that already fits is kept at its own size, since enlarging it here would only cost
    // memory.
    if (decoded.picture.width() <= ThumbnailSide && decoded.picture.height() <= ThumbnailSide)
        return decoded.picture;
    return decoded.picture.scaled(ThumbnailSide, ThumbnailSide, Qt::KeepAspectRatio,
                                  Qt::SmoothTransformation);
}

// What every cell may do; itemAt adds editing for the text cells of label rows only.
constexpr Qt::ItemFlags ReadOnlyFlags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;

bool isHeaderCell(int row, int column) {
    return row < BatchTable::FirstLabelRow || column == 0;
}

} // namespace

// The limit is kept in bytes; shifting it right by 20 bits gives the megabytes shown in the
// message.
const QString BatchTable::PicturesFullText =
    QStringLiteral("表格的图片文件合计将超过%1 MB,其余的单元格未粘贴。请减少或缩小图片文件")
        .arg(MaxTablePictureBytes >> 20);

// Both menus are children of the table and go with it. The table starts without element columns:
// the heading column, the two header rows and one entry row, until setUpColumns is called with the
// design's columns.
BatchTable::BatchTable(Dialogs& dialogs, QWidget* parent)
    : QTableWidget(parent), dialogs_(dialogs), rowMenu_(new QMenu(RowMenuTitle, this)),
      cellMenu_(new QMenu(CellMenuTitle, this)) {
    setObjectName(QStringLiteral("batchTable"));
    rowMenu_->setObjectName(QStringLiteral("rowMenu"));
    // The action passes no row, so openRowMenu leaves it in rememberedRow_ before the menu
    // appears.
    rowMenu_->addAction(DeleteRowText, this, &BatchTable::deleteRememberedRow);
    cellMenu_->setObjectName(QStringLiteral("cellMenu"));
    cellMenu_->addAction(SerialFillText, this, &BatchTable::serialFillAsked);
    // Column 0 and rows 0 and 1 are the table's headers; Qt's own headers would only repeat them.
    horizontalHeader()->hide();
    verticalHeader()->hide();
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    // The table takes drops but starts no drags of its own cells.
    setDragDropMode(QAbstractItemView::DropOnly);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    // Two events can add an entry row: a change in the last row, and the current cell moving onto
    // it. Both end in keepEntryRow, which adds nothing while the last row is still empty.
    connect(this, &QTableWidget::itemChanged, this, &BatchTable::growFromEditedItem);
    connect(this, &QTableWidget::currentCellChanged, this, [this](int row, int, int, int) {
        if (row == rowCount() - 1)
            keepEntryRow();
    });
    setUpColumns(0);
}

// Starts the table over: contents, column kinds and the quantity column are all dropped, so a
// caller sets the kinds and asks for the quantity column again afterwards. Three elements give
// columns 0 to 3, column 0 holding the headings.
void BatchTable::setUpColumns(int elementColumns) {
    filling_ = true;
    quantityColumn_ = false;
    clear();
    setRowCount(0);
    setColumnCount(elementColumns + 1);
    // The kinds are indexed by table column, so the heading column has an entry too and no offset
    // is needed.
    kinds_.assign(static_cast<std::size_t>(elementColumns + 1), ColumnKind::Text);
    // Clearing the table leaves column delegates in place; without this a text column could still
    // be painted by the delegate of an earlier picture column.
    for (int column = 0; column < columnCount(); ++column)
        setItemDelegateForColumn(column, nullptr);
    setRowCount(FirstLabelRow);
    itemAt(KindRow, 0).setText(KindHeader);
    itemAt(ContentRow, 0).setText(ContentHeader);
    for (int column = 1; column < columnCount(); ++column) {
        // Called for its effect: it creates the cell with the flags and background of a header.
        itemAt(KindRow, column);
        itemAt(ContentRow, column);
    }
    filling_ = false;
    appendLabelRow();
}

// Changes how the column is edited and painted but not what its cells hold; a column outside the
// table is ignored.
void BatchTable::setColumnKind(int column, ColumnKind kind) {
    if (column < 0 || column >= columnCount())
        return;
    kinds_[static_cast<std::size_t>(column)] = kind;
    if (kind == ColumnKind::Picture) {
        // A view does not own its delegates, so the table is made the parent.
        setItemDelegateForColumn(column, new PictureCellDelegate(this));
        // The default height serves rows inserted later, the loop those already there.
        verticalHeader()->setDefaultSectionSize(PictureRowHeight);
        for (int row = 0; row < rowCount(); ++row)
            setRowHeight(row, PictureRowHeight);
    } else {
        setItemDelegateForColumn(column, nullptr);
    }
    // Picture cells are filled by a file, a drop or a paste, never by typing.
    for (int row = FirstLabelRow; row < rowCount(); ++row)
        itemAt(row, column);
}

// A column outside the table counts as text, so callers need no range check of their own.
BatchTable::ColumnKind BatchTable::columnKind(int column) const {
    if (column < 0 || column >= static_cast<int>(kinds_.size()))
        return ColumnKind::Text;
    return kinds_[static_cast<std::size_t>(column)];
}

// Creates the cell if it is absent and brings its flags in line with its place and column kind,
// which is why some callers ignore the result. The position must lie within the table, which then
// owns the item.
QTableWidgetItem& BatchTable::itemAt(int row, int column) {
    QTableWidgetItem* cellItem = item(row, column);
    if (cellItem == nullptr) {
        cellItem = new QTableWidgetItem;
        setItem(row, column, cellItem);
    }
    Qt::ItemFlags flags = ReadOnlyFlags;
    if (!isHeaderCell(row, column) && columnKind(column) == ColumnKind::Text)
        flags |= Qt::ItemIsEditable;
    // Setting flags reports the item as changed, so it is done only when they differ.
    if (cellItem->flags() != flags)
        cellItem->setFlags(flags);
    // The header cells look like the headers they stand for.
    if (isHeaderCell(row, column) && cellItem->background().style() == Qt::NoBrush)
        cellItem->setBackground(palette().brush(QPalette::Button));
    return *cellItem;
}

// A cell holds either text or a picture: the picture data goes first and the text is set last. An
// empty text therefore clears the cell.
void BatchTable::setCellText(int row, int column, const QString& text) {
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return;
    QTableWidgetItem& cellItem = itemAt(row, column);
    cellItem.setData(PictureBytesRole, QVariant());
    cellItem.setData(ThumbnailRole, QVariant());
    cellItem.setText(text);
}

void BatchTable::setCellPicture(int row, int column, const QByteArray& bytes) {
    // Empty bytes clear the picture and skip the decoding.
    setCellPicture(row, column, bytes, bytes.isEmpty() ? QImage() : thumbnailOf(bytes));
}

// Takes a ready thumbnail, so that a caller filling many cells from one file decodes it once.
void BatchTable::setCellPicture(int row, int column, const QByteArray& bytes, const QImage& thumbnail) {
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return;
    QTableWidgetItem& cellItem = itemAt(row, column);
    // One change signal for the whole value, so growth sees the picture already in place.
    const bool wasFilling = filling_;
    // The old value is restored rather than set to false, because bulk fills call this with the
    // flag already raised and must stay silent.
    filling_ = true;
    cellItem.setText(QString());
    cellItem.setData(ThumbnailRole, bytes.isEmpty() ? QVariant() : QVariant(thumbnail));
    filling_ = wasFilling;
    // Set last, with the flag restored, so a single edit in the last row reaches
    // growFromEditedItem with the picture complete.
    cellItem.setData(PictureBytesRole, bytes.isEmpty() ? QVariant() : QVariant(bytes));
}

// Whether the value is a picture follows from the column's kind, not from what the cell holds, so
// a blank picture cell is still a picture. A cell never created gives empty contents.
BatchCell BatchTable::cell(int row, int column) const {
    BatchCell value;
    value.isPicture = columnKind(column) == ColumnKind::Picture;
    if (const QTableWidgetItem* cellItem = item(row, column)) {
        value.text = cellItem->text();
        value.picture = cellItem->data(PictureBytesRole).toByteArray();
    }
    return value;
}

QString BatchTable::cellText(int row, int column) const {
    const QTableWidgetItem* cellItem = item(row, column);
    return cellItem != nullptr ? cellItem->text() : QString();
}

// The quantity column stands after the last element column, so element columns keep their numbers
// when it comes or goes. Hiding it discards the quantities typed in it.
void BatchTable::setQuantityColumn(bool shown) {
    if (shown == quantityColumn_)
        return;
    filling_ = true;
    if (shown) {
        const int column = columnCount();
        // The inserted column and the entry in kinds_ are added together, and removed together
        // below, so that the two stay equally long.
        insertColumn(column);
        kinds_.push_back(ColumnKind::Text);
        setItemDelegateForColumn(column, nullptr);
        for (int row = 0; row < rowCount(); ++row)
            itemAt(row, column);
        itemAt(KindRow, column).setText(QuantityColumnName);
        itemAt(ContentRow, column).setText(QStringLiteral("1"));
    } else {
        removeColumn(columnCount() - 1);
        kinds_.pop_back();
    }
    quantityColumn_ = shown;
    filling_ = false;
}

// Empty both when there is no quantity column and when its cell is blank.
QString BatchTable::quantityText(int row) const {
    return quantityColumn_ ? cellText(row, columnCount() - 1) : QString();
}

// Leaves out the row number and the quantity, so cell k of the result is table column k + 1. With
// three elements and a quantity column there are five columns, end is 4, and columns 1 to 3 are
// taken.
BatchRow BatchTable::labelRow(int row) const {
    BatchRow cells;
    const int end = quantityColumn_ ? columnCount() - 1 : columnCount();
    for (int column = 1; column < end; ++column)
        cells.push_back(cell(row, column));
    return cells;
}

// The row number is not looked at, but the quantity column is.
bool BatchTable::isRowEmpty(int row) const {
    for (int column = 1; column < columnCount(); ++column)
        if (!cell(row, column).isEmpty())
            return false;
    return true;
}

// The quantity column counts as a label cell; the header rows and the row numbers do not.
bool BatchTable::isLabelCell(int row, int column) const {
    return row >= FirstLabelRow && row < rowCount() && column >= 1 && column < columnCount();
}

// Adds a blank row at the end, silently and without disturbing a fill already under way. The two
// header rows make row 2 label 1, hence row - 1.
void BatchTable::appendLabelRow() {
    const bool wasFilling = filling_;
    filling_ = true;
    const int row = rowCount();
    insertRow(row);
    itemAt(row, 0).setText(QString::number(row - 1));
    for (int column = 1; column < columnCount(); ++column)
        itemAt(row, column);
    filling_ = wasFilling;
}

// Keeps the rule that the last row is an empty label row. The row count is tested first, so that a
// header row is never mistaken for the entry row.
void BatchTable::keepEntryRow() {
    if (rowCount() <= FirstLabelRow || !isRowEmpty(rowCount() - 1))
        appendLabelRow();
}

// Label n stands in row n + 1: a table of five rows has labels 1 to 3 in rows 2 to 4.
void BatchTable::renumber() {
    const bool wasFilling = filling_;
    filling_ = true;
    for (int label = 1; label <= rowCount() - 2; ++label)
        itemAt(label + 1, 0).setText(QString::number(label));
    filling_ = wasFilling;
}

// Header rows and rows outside the table are refused, which also covers the -1 that stands for no
// remembered row.
void BatchTable::deleteLabelRow(int row) {
    if (row < FirstLabelRow || row >= rowCount())
        return;
    filling_ = true;
    removeRow(row);
    // The entry row may have been the one deleted, or the only label row: the table keeps a row to
    // type the next label into, and the runs never lose the last filled row to it.
    keepEntryRow();
    // The rows below have moved up: deleting label 2 of four leaves 1, 3 and 4, which become 1, 2
    // and 3.
    renumber();
    filling_ = false;
}

// Replaces the label rows but keeps the header rows, the columns and their kinds. Cells beyond the
// last column are dropped, and columns that a short row does not reach stay blank.
void BatchTable::replaceLabelRows(const std::vector<BatchRow>& rows) {
    filling_ = true;
    setRowCount(FirstLabelRow);
    // Cells that share one file's bytes share its thumbnail too, made once.
    std::unordered_map<const char*, QImage> thumbnails;
    for (const BatchRow& cells : rows) {
        appendLabelRow();
        const int row = rowCount() - 1;
        for (std::size_t k = 0; k < cells.size() && static_cast<int>(k) + 1 < columnCount(); ++k) {
            const int column = static_cast<int>(k) + 1;
            if (columnKind(column) == ColumnKind::Picture) {
                const QByteArray& bytes = cells[k].picture;
                // The address of the bytes is the key, since copies of a QByteArray share one
                // buffer. The given rows keep those buffers alive throughout, so an address cannot
                // pass to another picture meanwhile.
                auto [thumbnail, made] = thumbnails.try_emplace(bytes.constData());
                if (made && !bytes.isEmpty())
                    thumbnail->second = thumbnailOf(bytes);
                setCellPicture(row, column, bytes, thumbnail->second);
            } else {
                setCellText(row, column, cells[k].text);
            }
        }
    }
    // Growth was held off during the fill, so the entry row is added here, also when no rows were
    // given.
    appendLabelRow();
    filling_ = false;
}

// Changes made by the table's own fills are ignored, as are those in the number column or above
// the last row; the fills see to the entry row themselves.
void BatchTable::growFromEditedItem(QTableWidgetItem* edited) {
    if (filling_ || edited == nullptr || edited->row() != rowCount() - 1 || edited->column() == 0)
        return;
    keepEntryRow();
}

bool BatchTable::openRowMenu(int row, const QPoint& globalPosition) {
    if (row < FirstLabelRow || row >= rowCount())
        return false;
    // The menu opens without waiting for an answer, so the row must be kept until the action is
    // chosen.
    rememberedRow_ = row;
    rowMenu_->popup(globalPosition);
    return true;
}

// The cell becomes current before the menu opens, so the selection shows which cell the menu is
// for. Picture cells have no such menu, while the quantity column, being text, does.
bool BatchTable::openCellMenu(int row, int column, const QPoint& globalPosition) {
    if (!isLabelCell(row, column) || columnKind(column) != ColumnKind::Text)
        return false;
    setCurrentCell(row, column);
    cellMenu_->popup(globalPosition);
    return true;
}

void BatchTable::deleteRememberedRow() {
    deleteLabelRow(rememberedRow_);
    // Forgotten after use, so that a second call deletes nothing.
    rememberedRow_ = -1;
}

void BatchTable::contextMenuEvent(QContextMenuEvent* event) {
    const QModelIndex index = indexAt(event->pos());
    // A click in the number column ends here even when openRowMenu refuses a header row; other
    // cells without a menu fall through to the base class.
    if (index.isValid() && index.column() == 0) {
        openRowMenu(index.row(), event->globalPos());
        event->accept();
        return;
    }
    if (index.isValid() && openCellMenu(index.row(), index.column(), event->globalPos())) {
        event->accept();
        return;
    }
    QTableWidget::contextMenuEvent(event);
}

// A picture cell opens the file dialog instead of reaching the base class; other cells keep the
// usual double click, which starts editing in text cells.
void BatchTable::mouseDoubleClickEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid() && isLabelCell(index.row(), index.column()) &&
        columnKind(index.column()) == ColumnKind::Picture) {
        event->accept();
        choosePicture(index.row(), index.column());
        return;
    }
    QTableWidget::mouseDoubleClickEvent(event);
}

void BatchTable::keyPressEvent(QKeyEvent* event) {
    // Taken before the base class sees the key; all other keys go on to it, including those that
    // start an edit.
    if (event->matches(QKeySequence::Paste)) {
        event->accept();
        paste();
        return;
    }
    QTableWidget::keyPressEvent(event);
}

// Only a picture beyond the size bound has a message of its own; the other faults share the
// general one.
void BatchTable::refuseLoadedPicture(PictureFault fault) {
    dialogs_.error(fault == PictureFault::BeyondBound ? PicturePanel::PictureTooLargeText
                                                      : PicturePanel::LoadFailedText);
}

void BatchTable::choosePicture(int row, int column) {
    if (!isLabelCell(row, column) || columnKind(column) != ColumnKind::Picture)
        return;
    const std::optional<QString> chosen = dialogs_.openFileName(
        PicturePanel::FileFilter, folders_ ? folders_->folderFor(RecentFolders::Kind::Pictures) : QString());
    if (!chosen)
        return;
    // The folder is remembered before the file is read, so a file that fails to load still leaves
    // the dialog in its folder next time.
    if (folders_)
        folders_->remember(RecentFolders::Kind::Pictures, *chosen);
    if (const PictureFault fault = loadPictureFile(row, column, *chosen); fault != PictureFault::None)
        refuseLoadedPicture(fault);
}

// On a fault the cell keeps what it held, and the caller gets the fault to report, since nothing
// is shown here.
PictureFault BatchTable::loadPictureFile(int row, int column, const QString& path) {
    // Checked before it is kept: a cell holds only what the runs can draw.
    PictureFileCache pictures;
    const PictureFileCache::Picture picture = pictures.read(path);
    if (picture.fault == PictureFault::None)
        setCellPicture(row, column, picture.bytes);
    return picture.fault;
}

void BatchTable::paste() {
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    if (mime == nullptr)
        return;
    // Without a current cell both numbers are -1, and the current cell may also be a header;
    // either way the paste starts at the first label row and first element column at the earliest.
    const int row = std::max(currentRow(), static_cast<int>(FirstLabelRow));
    const int column = std::max(currentColumn(), 1);
    // A table without element columns has only column 0, so column 1 is already past its end.
    if (column >= columnCount())
        return;
    // Spreadsheet programs put a picture of the copied cells beside their text: the cells are what is
    // meant, unless a single picture cell receives a copied picture.
    const std::vector<QStringList> records =
        mime->hasText() ? parseTabSeparatedText(mime->text()) : std::vector<QStringList>();
    // One record with one field is a single cell; two lines, or one line with a tab, are several
    // and are pasted as text.
    const bool severalCells = records.size() > 1 || (records.size() == 1 && records.front().size() > 1);
    const bool pictureCell = isLabelCell(row, column) && columnKind(column) == ColumnKind::Picture;
    if (mime->hasImage() && pictureCell && !severalCells) {
        const QImage picture = qvariant_cast<QImage>(mime->imageData());
        // The clipboard gives pixels while a cell keeps encoded bytes, so the picture is stored as
        // a PNG file would be. Empty bytes mean that the encoding failed.
        const QByteArray bytes = encodePicture(picture, ExportFormat::Png);
        if (bytes.isEmpty()) {
            dialogs_.error(PicturePanel::LoadFailedText);
            return;
        }
        setCellPicture(row, column, bytes);
        keepEntryRow();
        return;
    }
    // A copied picture without text, aimed at a text cell, ends here without any change.
    if (!records.empty())
        pasteRecords(row, column, records);
}

// Writes the records downwards and to the right from the given cell, adding rows as needed: three
// records at row 4 of a five-row table fill rows 4 to 6 and add two rows. Fields past the last
// column are dropped.
void BatchTable::pasteRecords(int row, int column, const std::vector<QStringList>& records) {
    if (row < FirstLabelRow || column < 1 || column >= columnCount())
        return;
    filling_ = true;
    // Every file named in the paste is read once, and its cells share its bytes and its thumbnail.
    PictureFileCache pictures;
    std::unordered_map<const char*, QImage> thumbnails;
    // The bytes the table holds, each file once, so that a paste cannot take unbounded memory.
    std::unordered_set<const char*> held;
    qint64 heldBytes = 0;
    for (int r = FirstLabelRow; r < rowCount(); ++r) {
        for (int c = 1; c < columnCount(); ++c) {
            // Cells filled from one file share its buffer, so its address is counted once however
            // many cells show it. Pictures that this paste goes on to replace stay in the sum.
            const QByteArray bytes = cell(r, c).picture;
            if (!bytes.isEmpty() && held.insert(bytes.constData()).second)
                heldBytes += bytes.size();
        }
    }
    bool full = false;
    for (std::size_t i = 0; i < records.size() && !full; ++i) {
        const int target = row + static_cast<int>(i);
        while (rowCount() <= target)
            appendLabelRow();
        const QStringList& fields = records[i];
        for (int k = 0; k < fields.size() && column + k < columnCount(); ++k) {
            const int targetColumn = column + k;
            if (columnKind(targetColumn) == ColumnKind::Picture) {
                // A spreadsheet holds a picture as the path of its file; anything else leaves the
                // picture as it was.
                if (!QFileInfo(fields[k]).isAbsolute())
                    continue;
                const PictureFileCache::Picture picture = pictures.read(fields[k]);
                // A file that cannot be used is passed over without a message, and the cell keeps
                // its picture.
                if (picture.fault != PictureFault::None)
                    continue;
                // Only bytes not yet held add to the sum. The file that would pass the limit is
                // not placed; this loop and the outer one then end, and the cells pasted before it
                // stay.
                if (held.insert(picture.bytes.constData()).second) {
                    heldBytes += picture.bytes.size();
                    if (heldBytes > MaxTablePictureBytes) {
                        full = true;
                        break;
                    }
                }
                auto [thumbnail, made] = thumbnails.try_emplace(picture.bytes.constData());
                if (made)
                    thumbnail->second = thumbnailOf(picture.bytes);
                setCellPicture(target, targetColumn, picture.bytes, thumbnail->second);
            } else {
                // An empty field clears the text cell, unlike a picture cell, which keeps its
                // contents.
                setCellText(target, targetColumn, fields[k]);
            }
        }
    }
    // The change signals were ignored during the paste, so the entry row is restored once at the
    // end.
    keepEntryRow();
    filling_ = false;
    // Told only after the table is complete and reacts to edits again, because the dialog may let
    // other events run.
    if (full)
        dialogs_.error(PicturesFullText);
}

// Gives the path of the one local file dragged over a picture cell, and an empty string for
// everything else: several files, a web address, a text cell or a header. The row and column are
// written only when a path is returned. The file is not opened here.
QString BatchTable::droppedPictureFile(const QMimeData* mime, const QPoint& position, int* row,
                                       int* column) const {
    if (mime == nullptr || !mime->hasUrls())
        return QString();
    const QModelIndex index = indexAt(position);
    if (!index.isValid() || !isLabelCell(index.row(), index.column()) ||
        columnKind(index.column()) != ColumnKind::Picture)
        return QString();
    const QList<QUrl> urls = mime->urls();
    if (urls.size() != 1 || !urls.front().isLocalFile())
        return QString();
    *row = index.row();
    *column = index.column();
    return urls.front().toLocalFile();
}

void BatchTable::dragEnterEvent(QDragEnterEvent* event) {
    // Where it may land is decided while it moves.
    if (event->mimeData() != nullptr && event->mimeData()->hasUrls())
        event->acceptProposedAction();
    else
        event->ignore();
}

void BatchTable::dragMoveEvent(QDragMoveEvent* event) {
    int row = 0;
    int column = 0;
    // The same test as in dropEvent, so the cursor shows whether a drop at this place would be
    // taken.
    if (!droppedPictureFile(event->mimeData(), event->position().toPoint(), &row, &column).isEmpty())
        event->acceptProposedAction();
    else
        event->ignore();
}

void BatchTable::dropEvent(QDropEvent* event) {
    int row = 0;
    int column = 0;
    const QString path = droppedPictureFile(event->mimeData(), event->position().toPoint(), &row, &column);
    if (path.isEmpty()) {
        event->ignore();
        return;
    }
    // The drop is accepted before the file is read, so even a file that proves unusable counts as
    // taken and is answered with an error box.
    event->acceptProposedAction();
    if (const PictureFault fault = loadPictureFile(row, column, path); fault != PictureFault::None) {
        refuseLoadedPicture(fault);
        return;
    }
    keepEntryRow();
}

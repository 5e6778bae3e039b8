// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/PictureDecoder.h"
#include "platform/RecentFolders.h"
#include "printing/BatchRun.h"

#include <QByteArray>
#include <QString>
#include <QTableWidget>

#include <optional>
#include <vector>

class Dialogs;
class QMenu;

// The table of a batch: rows 0 and 1 are headers (the elements' kind names and their designed
// contents), every further row one label, numbered in column 0, and the last row the empty entry row
// in which the next label is typed. Column k >= 1 belongs to the k-th batch element; a picture
// element's column holds pictures, kept as the bytes of their files.
class BatchTable : public QTableWidget {
    Q_OBJECT

public:
    enum class ColumnKind { Text, Picture };

    static inline const QString KindHeader = QStringLiteral("类型");
    static inline const QString ContentHeader = QStringLiteral("原始数据");
    static inline const QString RowMenuTitle = QStringLiteral("表头右键");
    static inline const QString DeleteRowText = QStringLiteral("删除行");
    static inline const QString CellMenuTitle = QStringLiteral("单元格右键");
    static inline const QString SerialFillText = QStringLiteral("填充序列");
    // A paste stops at the picture that would make the table's pictures pass their bound.
    static const QString PicturesFullText;

    static constexpr int KindRow = 0;
    static constexpr int ContentRow = 1;
    static constexpr int FirstLabelRow = 2;

    explicit BatchTable(Dialogs& dialogs, QWidget* parent = nullptr);
    // Picture cells are then chosen from the folder pictures were last chosen in.
    void setRecentFolders(RecentFolders folders) { folders_ = folders; }

    // The two header rows and one empty entry row numbered "1", for columns element columns.
    void setUpColumns(int elementColumns);

    void setColumnKind(int column, ColumnKind kind);
    ColumnKind columnKind(int column) const;

    // A text value; in a picture column the text stands where the picture would.
    void setCellText(int row, int column, const QString& text);
    // A picture value: the bytes of a picture file. Shown scaled into the cell; bytes that are no
    // picture show nothing.
    void setCellPicture(int row, int column, const QByteArray& bytes);
    BatchCell cell(int row, int column) const;
    QString cellText(int row, int column) const;

    // The column "份数" after the elements' columns, which says how many labels each row prints; a row
    // whose cell is empty prints one. Off by default: every column is then an element's.
    void setQuantityColumn(bool shown);
    // Its index, or -1 while it is not shown.
    int quantityColumn() const { return quantityColumn_ ? columnCount() - 1 : -1; }
    // The quantity cell of the row, as typed; empty without the column.
    QString quantityText(int row) const;

    // The label rows a run visits: every row between the header rows and the entry row.
    int labelRowCount() const { return std::max(0, rowCount() - FirstLabelRow - 1); }
    // The cells of the elements' columns.
    BatchRow labelRow(int row) const;
    // Whether every cell of columns 1 ... n of the row is empty.
    bool isRowEmpty(int row) const;

    // Appends a row whose column 0 is the next label number.
    void appendLabelRow();
    // Removes label row r (r >= 2), numbers the rows 1, 2, ... again and keeps an empty entry row at
    // the bottom.
    void deleteLabelRow(int row);
    // The rows after the headers numbered 1, 2, ... without gaps.
    void renumber();
    // An empty row at the bottom, appended when the last one holds anything.
    void keepEntryRow();

    // Replaces the label rows by records: record i fills row i + 2, field k column k + 1 (a picture
    // column's field is a picture file's bytes as loaded by the caller, or its text). Then an empty
    // entry row follows.
    void replaceLabelRows(const std::vector<BatchRow>& rows);

    // A right-click on the header of row r: rows 0 and 1 have no menu. True when the menu opened.
    bool openRowMenu(int row, const QPoint& globalPosition);
    QMenu& rowMenu() const { return *rowMenu_; }
    // A right-click on a label cell of a text column: the cell becomes the current one and its menu
    // (填充序列) opens. True when the menu opened.
    bool openCellMenu(int row, int column, const QPoint& globalPosition);
    QMenu& cellMenu() const { return *cellMenu_; }
    int rememberedRow() const { return rememberedRow_; }
    void deleteRememberedRow();

    // Asks for a picture file and puts it into the cell; a file that is no picture is refused with a
    // box and changes nothing.
    void choosePicture(int row, int column);
    // Puts the picture file into the cell; the reason, and the cell unchanged, when it is no picture.
    PictureFault loadPictureFile(int row, int column, const QString& path);
    // Ctrl+V: a picture on the clipboard fills the current picture cell; text is taken as the tab-
    // separated cells a spreadsheet copies, pasted from the current cell on, rows added as needed.
    void paste();
    // Tab-separated records put into the cells from (row, column) on; rows appended where needed.
    void pasteRecords(int row, int column, const std::vector<QStringList>& records);

    // Whether the cell can be edited by the user: label rows, columns 1 ... n.
    bool isLabelCell(int row, int column) const;

signals:
    // 填充序列 was chosen for the current cell.
    void serialFillAsked();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QTableWidgetItem& itemAt(int row, int column);
    void setCellPicture(int row, int column, const QByteArray& bytes, const QImage& thumbnail);
    void growFromEditedItem(QTableWidgetItem* item);
    void refuseLoadedPicture(PictureFault fault);
    // The local picture file a drag carries when it lies over a picture cell, else an empty path.
    QString droppedPictureFile(const QMimeData* mime, const QPoint& position, int* row, int* column) const;

    Dialogs& dialogs_;
    std::optional<RecentFolders> folders_;
    std::vector<ColumnKind> kinds_;
    QMenu* rowMenu_;
    QMenu* cellMenu_;
    int rememberedRow_ = -1;
    bool quantityColumn_ = false;
    bool filling_ = false; // rows are being filled by the program: no growth until the end
};

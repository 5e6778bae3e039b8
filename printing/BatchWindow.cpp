// SPDX-License-Identifier: GPL-3.0-or-later
#include "printing/BatchWindow.h"

#include "platform/RecentFolders.h"

#include "base/FileOutput.h"
#include "designer/DesignSurface.h"
#include "designer/LabelSession.h"
#include "designer/ProgramServices.h"
#include "elements/ElementTypes.h"
#include "elements/text/TextElement.h"
#include "platform/Dialogs.h"
#include "platform/PictureEncoding.h"
#include "printing/BatchProgressDialog.h"
#include "printing/BatchTable.h"
#include "printing/LabelQuantity.h"
#include "printing/PreviewPrinters.h"
#include "printing/PrintPreviewDialog.h"
#include "printing/SerialFillDialog.h"
#include "printing/TableFile.h"
#include "printing/TableRows.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <algorithm>
#include <memory>

namespace {

constexpr QSize WindowSize(774, 517);
// The capture of a picture element for row 1 paints white where the element leaves the label bare.
constexpr std::uint32_t White = 0xFFFFFFu;

QLabel* placedLabel(const QString& text, QPoint place, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->move(place);
    label->adjustSize();
    return label;
}

// The label rows of the table as they stand when the run starts: rows 2 ... row count - 2. The entry
// row at the bottom is empty by the table's own rule, so nothing typed is left out.
class TableRows : public BatchRows {
public:
    // The rows from first to one before end (within the label rows).
    TableRows(const BatchTable& table, int first, int end)
        : table_(table), first_(first), end_(std::min(end, table.rowCount() - 1)), row_(first) {}

    int count() const override { return std::max(0, end_ - first_); }
    std::optional<BatchRow> next() override {
        if (row_ >= end_ || row_ >= table_.rowCount())
            return std::nullopt;
        return table_.labelRow(row_++);
    }
    // The label number the table shows beside the row.
    int line() const override { return row_ - BatchTable::FirstLabelRow; }
    // The window checks every quantity before a run starts.
    int quantity() const override { return labelQuantity(table_.quantityText(row_ - 1)).value_or(0); }

private:
    const BatchTable& table_;
    const int first_;
    const int end_;
    int row_;
};

// A label number typed into a box of "打印范围": 0 for an empty box, -1 for anything but a whole
// number from 1 on.
int labelNumber(const QLineEdit& box) {
    const QString text = box.text().trimmed();
    if (text.isEmpty())
        return 0;
    bool ok = false;
    const int number = text.toInt(&ok);
    return ok && number >= 1 ? number : -1;
}

template <typename Widget> Widget* placed(Widget* widget, const QRect& place) {
    widget->setGeometry(place);
    return widget;
}

// What an import tells when records did not fit the columns, with the file and the first line of each
// misfit to look at; empty when everything fitted.
QString importNotice(const TableRowCounts& counts, const QString& fileName) {
    QStringList lines;
    if (counts.missingFields > 0)
        lines << QStringLiteral("%1 条记录字段不足(第一条在第 %2 行),缺少的单元格为空")
                     .arg(counts.missingFields)
                     .arg(counts.firstMissingLine);
    if (counts.extraFields > 0)
        lines << QStringLiteral("%1 条记录字段多余(第一条在第 %2 行),多余的字段未导入")
                     .arg(counts.extraFields)
                     .arg(counts.firstExtraLine);
    if (counts.picturesNotRead > 0)
        lines << QStringLiteral("%1 个图片文件无法读取(第一个在第 %2 行),单元格为空")
                     .arg(counts.picturesNotRead)
                     .arg(counts.firstPictureLine);
    if (lines.isEmpty())
        return QString();
    lines.prepend(QStringLiteral("表格文件 %1:").arg(fileName));
    return lines.join(QStringLiteral("\r\n"));
}

// Whether the table file starts with the line of kinds that 导出表格 writes for columns element
// columns and the quantity after them.
bool namesQuantityLast(const QString& path, int columns) {
    const std::unique_ptr<TableFileReader> reader = TableFileReader::open(path, nullptr);
    if (!reader)
        return false;
    const std::optional<QStringList> first = reader->nextRecord();
    return first && first->size() == columns + 1 && first->constLast().trimmed() == QuantityColumnName &&
           isKindHeaderLine(*first);
}

} // namespace

BatchWindow::BatchWindow(LabelSession& session, const ProgramServices& services, ElementPanelOpener* panels,
                         QWidget* parent)
    : QDialog(parent), session_(session), services_(services), panels_(panels),
      progressDelayMs_(BatchProgressDialog::DefaultDelayMs) {
    setWindowTitle(Title);
    setFixedSize(WindowSize);
    setModal(true);
    buildControls();
    hideNonElements();
    fillHeaderRows();
    showCurrentCell(table_->currentRow(), table_->currentColumn());
}

BatchWindow::~BatchWindow() {
    showHiddenObjects();
}

void BatchWindow::buildControls() {
    table_ = placed(new BatchTable(services_.dialogs, this), QRect(0, 0, 640, 488));
    table_->setRecentFolders(RecentFolders(services_.settings));
    cellEditor_ = placed(new QPlainTextEdit(this), QRect(640, 0, 128, 88));
    editCell_ = placed(new QPushButton(EditCellText, this), QRect(644, 91, 120, 24));

    // Table files, in the room between the cell editor and the run settings.
    import_ = placed(new QPushButton(ImportText, this), QRect(640, 130, 128, 24));
    headerLine_ = placed(new QCheckBox(HeaderLineText, this), QRect(640, 158, 128, 24));
    export_ = placed(new QPushButton(ExportText, this), QRect(640, 196, 128, 24));
    quantity_ = placed(new QCheckBox(QuantityText, this), QRect(640, 226, 128, 24));

    placedLabel(QStringLiteral("空白间隙:"), QPoint(640, 264), this);
    blankGap_ = placed(new QLineEdit(this), QRect(640, 288, 96, 20));
    placedLabel(QStringLiteral("毫米"), QPoint(738, 285), this);
    placedLabel(QStringLiteral("打印延时:"), QPoint(640, 312), this);
    printDelay_ = placed(new QLineEdit(this), QRect(640, 336, 96, 20));
    placedLabel(QStringLiteral("秒"), QPoint(738, 333), this);
    autoPrint_ = placed(new QCheckBox(AutoPrintText, this), QRect(640, 360, 128, 24));
    printFirst_ = placed(new QCheckBox(PrintFirstText, this), QRect(640, 384, 128, 24));
    print_ = placed(new QPushButton(PrintText, this), QRect(640, 410, 128, 24));
    pictures_ = placed(new QPushButton(PicturesText, this), QRect(640, 440, 128, 24));
    placedLabel(RangeText, QPoint(640, 468), this);
    rangeFrom_ = placed(new QLineEdit(this), QRect(640, 488, 56, 20));
    rangeFrom_->setPlaceholderText(QStringLiteral("首张"));
    placedLabel(QStringLiteral("至"), QPoint(700, 490), this);
    rangeTo_ = placed(new QLineEdit(this), QRect(712, 488, 56, 20));
    rangeTo_->setPlaceholderText(QStringLiteral("末张"));
    preview_ = placed(new QPushButton(PreviewText, this), QRect(706, 260, 62, 24));

    // A button of a dialog would otherwise take Enter typed into a cell or a box as its click.
    for (QPushButton* button : {editCell_, import_, export_, print_, pictures_, preview_}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }

    connect(editCell_, &QPushButton::clicked, this, &BatchWindow::writeCellEditor);
    connect(import_, &QPushButton::clicked, this, &BatchWindow::importTable);
    connect(export_, &QPushButton::clicked, this, &BatchWindow::exportTable);
    connect(quantity_, &QCheckBox::toggled, table_, &BatchTable::setQuantityColumn);
    connect(table_, &BatchTable::serialFillAsked, this, &BatchWindow::fillSerialNumbers);
    connect(print_, &QPushButton::clicked, this, &BatchWindow::startPrinting);
    connect(pictures_, &QPushButton::clicked, this, &BatchWindow::startPictures);
    connect(preview_, &QPushButton::clicked, this, &BatchWindow::showPreview);
    connect(table_, &QTableWidget::currentCellChanged, this,
            [this](int row, int column, int, int) { showCurrentCell(row, column); });
}

void BatchWindow::hideNonElements() {
    // The runs substitute into the same list, column k into its k-th element.
    elements_ = batchElements(session_);
    // Out of every capture of the runs; remembered so that closing shows them again.
    hidden_ = hideAllButElements(session_.surface, elements_);
}

void BatchWindow::showHiddenObjects() {
    for (const std::int32_t id : hidden_)
        session_.surface.setVisible(id, true);
    hidden_.clear();
}

void BatchWindow::done(int result) {
    showHiddenObjects();
    QDialog::done(result);
}

void BatchWindow::fillHeaderRows() {
    const DesignSurface& surface = session_.surface;
    table_->setUpColumns(static_cast<int>(elements_.size()));
    types_.clear();
    for (std::size_t k = 0; k < elements_.size(); ++k) {
        const std::int32_t id = elements_[k];
        const int column = static_cast<int>(k) + 1;
        const ElementDescriptor descriptor = parseDescriptor(surface.getTag(id));
        const ElementType* type = elementType(descriptor.kind);
        types_.push_back(type);
        if (type == nullptr)
            continue;
        table_->setCellText(BatchTable::KindRow, column, type->batchColumnName());
        if (!type->takesPictureCells()) {
            table_->setCellText(BatchTable::ContentRow, column, type->designedContent(descriptor));
            continue;
        }
        // A picture column shows the picture as the label shows it.
        table_->setColumnKind(column, BatchTable::ColumnKind::Picture);
        const QImage shown = surface.captureRegion(surface.objectLeft(id), surface.objectTop(id),
                                                   surface.objectWidth(id), surface.objectHeight(id), White);
        table_->setCellPicture(BatchTable::ContentRow, column, encodePicture(shown, ExportFormat::Png));
    }
}

bool BatchWindow::isTextElementColumn(int column) const {
    if (column < 1 || column > static_cast<int>(types_.size()))
        return false;
    const ElementType* type = types_[static_cast<std::size_t>(column - 1)];
    return type != nullptr && type->hasContentLines();
}

void BatchWindow::showCurrentCell(int row, int column) {
    if (row < 0 || column < 0 || table_->columnKind(column) != BatchTable::ColumnKind::Text) {
        cellEditor_->clear();
        return;
    }
    QString text = table_->cellText(row, column);
    // A text element keeps its lines apart as its descriptor does; the editor shows them as lines.
    if (isTextElementColumn(column))
        text.replace(TextLineBreak, QStringLiteral("\n"));
    cellEditor_->setPlainText(text);
}

void BatchWindow::writeCellEditor() {
    const int row = table_->currentRow();
    const int column = table_->currentColumn();
    // Text goes into text cells only: in a picture cell it would stand for a picture no run can draw.
    if (!table_->isLabelCell(row, column) || table_->columnKind(column) != BatchTable::ColumnKind::Text)
        return;
    QString text = cellEditor_->toPlainText();
    if (isTextElementColumn(column))
        text.replace(QLatin1Char('\n'), TextLineBreak);
    table_->setCellText(row, column, text);
}

bool BatchWindow::printFirst() const {
    return printFirst_->isChecked();
}

bool BatchWindow::autoPrint() const {
    return autoPrint_->isChecked();
}

int BatchWindow::printDelaySeconds() const {
    // Whole seconds; anything else, a negative number among it, is no pause. The run waits that many
    // thousand milliseconds, which must stay a number a timer takes.
    bool ok = false;
    const qlonglong seconds = printDelay_->text().trimmed().toLongLong(&ok);
    if (!ok || seconds <= 0)
        return 0;
    return static_cast<int>(std::min<qlonglong>(seconds, MaxPrintDelaySeconds));
}

double BatchWindow::blankGapMm() const {
    bool ok = false;
    const double gap = blankGap_->text().trimmed().toDouble(&ok);
    return ok ? gap : 0.0;
}

BatchContext BatchWindow::runContext() {
    return BatchContext{session_, services_.dialogs, services_.qrGenerator, panels_};
}

std::optional<std::pair<int, int>> BatchWindow::rangeRows() {
    const int from = labelNumber(*rangeFrom_);
    const int to = labelNumber(*rangeTo_);
    if (from < 0 || to < 0 || (from > 0 && to > 0 && from > to)) {
        services_.dialogs.error(RangeRefusedText);
        return std::nullopt;
    }
    const int labels = table_->labelRowCount();
    const int first = from > 0 ? from : 1;
    const int last = to > 0 ? std::min(to, labels) : labels;
    // Without a range the run takes the table as it is, rows or none (the designed label alone).
    if (first > last && (from > 0 || to > 0)) {
        services_.dialogs.error(RangeEmptyText);
        return std::nullopt;
    }
    return std::pair{BatchTable::FirstLabelRow + first - 1, BatchTable::FirstLabelRow + last};
}

bool BatchWindow::quantitiesAreCounts() {
    for (int row = BatchTable::FirstLabelRow; row < table_->rowCount() - 1; ++row) {
        if (table_->isRowEmpty(row) || labelQuantity(table_->quantityText(row)))
            continue;
        services_.dialogs.error(QStringLiteral("第 %1 行的份数“%2”不是 1 到 %3 之间的整数,请改正后再打印")
                                    .arg(row - BatchTable::FirstLabelRow + 1)
                                    .arg(table_->quantityText(row))
                                    .arg(MaxLabelQuantity));
        return false;
    }
    return true;
}

void BatchWindow::startPrinting() {
    // Half a run is worse than none: a wrong count is put right before any label prints.
    if (!quantitiesAreCounts())
        return;
    const std::optional<std::pair<int, int>> range = rangeRows();
    if (!range)
        return;
    BatchContext context = runContext();
    TableRows rows(*table_, range->first, range->second);
    BatchProgressDialog progress(this, progressDelayMs_);
    BatchOutcome outcome = runBatchPrint(context, services_.printDevice, *this, rows, &progress);
    progress.finish();
    tellOutcome(std::move(outcome));
}

std::vector<QImage> BatchWindow::previewPages(const PrinterRaster& raster) {
    // The labels of the range the run would print.
    const std::optional<std::pair<int, int>> range = rangeRows();
    if (!range)
        return {};
    BatchContext context = runContext();
    TableRows rows(*table_, range->first, range->second);
    return previewBatchLabels(context, *this, rows, PreviewLabels, raster);
}

void BatchWindow::showPreview() {
    const PreviewPrinters printers = cupsPreviewPrinters(services_.settings);
    PrintPreviewDialog preview([this](const PrinterRaster& raster) { return previewPages(raster); },
                               printers.rasterOf, printers.names, printers.chosen, this);
    preview.exec();
}

void BatchWindow::startPictures() {
    if (!quantitiesAreCounts())
        return;
    const std::optional<std::pair<int, int>> range = rangeRows();
    if (!range)
        return;
    const std::optional<QString> folder = services_.dialogs.folderName(FolderTitle);
    // Without a folder there is nowhere to write to: nothing is written.
    if (!folder)
        return;
    BatchContext context = runContext();
    TableRows rows(*table_, range->first, range->second);
    BatchProgressDialog progress(this, progressDelayMs_);
    BatchOutcome outcome = runBatchPictures(context, *this, rows, *folder, &progress);
    progress.finish();
    tellOutcome(std::move(outcome));
}

void BatchWindow::tellOutcome(BatchOutcome outcome) {
    if (!outcome.error.isEmpty())
        services_.dialogs.error(outcome.error);
    // The boxes during the run say what failed once; how many labels lack an element is told at the
    // end, with the first place to look.
    if (outcome.skipped > 0) {
        const int column = outcome.firstSkippedColumn;
        const ElementType* type = column >= 1 && column <= static_cast<int>(types_.size())
                                      ? types_[static_cast<std::size_t>(column - 1)]
                                      : nullptr;
        const QString kind = type ? type->batchColumnName() : QString();
        services_.dialogs.information(
            QStringLiteral(
                "有 %1 个元素无法绘制,相应的标签已输出,但缺少这些元素。\r\n第一个在第 %2 行第 %3 列%4。")
                .arg(outcome.skipped)
                .arg(outcome.firstSkippedLine)
                .arg(column)
                .arg(kind.isEmpty() ? QString() : QStringLiteral("(%1)").arg(kind)));
    }
    lastOutcome_ = std::move(outcome);
}

void BatchWindow::importTable() {
    const RecentFolders folders(services_.settings);
    const std::optional<QString> path =
        services_.dialogs.openFileName(TableFilter, folders.folderFor(RecentFolders::Kind::Tables));
    if (!path)
        return;
    folders.remember(RecentFolders::Kind::Tables, *path);
    // A table exported with its quantities brings the column back.
    if (table_->quantityColumn() < 0 && namesQuantityLast(*path, static_cast<int>(elements_.size())))
        quantity_->setChecked(true);
    std::vector<TableColumnKind> kinds;
    for (int column = 1; column < table_->columnCount(); ++column)
        kinds.push_back(table_->columnKind(column) == BatchTable::ColumnKind::Picture
                            ? TableColumnKind::Picture
                            : TableColumnKind::Text);
    const TableImport imported = importTableFile(*path, kinds, headerLine_->isChecked());
    const QString fileName = QFileInfo(*path).fileName();
    if (imported.pictureFault.isFault()) {
        services_.dialogs.error(tablePictureFaultText(imported.pictureFault, fileName));
        return;
    }
    // A table read only in part would pass for the whole one: the rows typed so far stay instead.
    if (!imported.error.isEmpty()) {
        services_.dialogs.error(imported.fault.isFault() ? tableFaultText(imported.fault, fileName)
                                                         : imported.error);
        return;
    }
    table_->replaceLabelRows(imported.rows);
    // A table that starts with the kinds of its columns was left out as the header it is; the box
    // says so, for the next import too.
    if (imported.headerLeftOut)
        headerLine_->setChecked(true);
    if (const QString notice = importNotice(imported.counts, fileName); !notice.isEmpty())
        services_.dialogs.information(notice);
}

void BatchWindow::exportTable() {
    const RecentFolders folders(services_.settings);
    const std::optional<QString> path =
        services_.dialogs.saveFileName(CsvFilter, folders.folderFor(RecentFolders::Kind::Tables));
    if (!path)
        return;
    folders.remember(RecentFolders::Kind::Tables, *path);
    // The kinds of the columns first, so that the file says what each column is and an import takes
    // that line for the header it is.
    QStringList kinds;
    for (const ElementType* type : types_)
        kinds << (type ? type->batchColumnName() : QString());
    if (table_->quantityColumn() >= 0)
        kinds << QuantityColumnName;
    std::vector<QStringList> records;
    if (!kinds.isEmpty())
        records.push_back(kinds);
    for (int row = BatchTable::FirstLabelRow; row < table_->rowCount() - 1; ++row) {
        QStringList fields;
        // A picture has no text form a spreadsheet could keep.
        for (const BatchCell& cell : table_->labelRow(row))
            fields << (cell.isPicture ? QString() : cell.text);
        if (table_->quantityColumn() >= 0)
            fields << table_->quantityText(row);
        records.push_back(fields);
    }
    QString reason;
    if (!writeOutputFile(*path, writeCsv(records), &reason))
        services_.dialogs.error(ExportFailedText + QStringLiteral("\r\n") + reason);
}

void BatchWindow::fillSerialNumbers() {
    const int column = table_->currentColumn();
    const bool codeOrText = column >= 1 && column <= static_cast<int>(types_.size()) &&
                            types_[static_cast<std::size_t>(column - 1)] != nullptr &&
                            table_->columnKind(column) == BatchTable::ColumnKind::Text;
    if (!codeOrText) {
        services_.dialogs.error(SerialColumnText);
        return;
    }
    // From the current label row down; from the first when a header row is current.
    const int first = std::max(table_->currentRow(), static_cast<int>(BatchTable::FirstLabelRow));
    // The rows there are down to the entry row, or one when there are none yet.
    const int rows = std::max(1, table_->rowCount() - 1 - first);
    auto* dialog = new SerialFillDialog(services_.dialogs, rows, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    serialDialog_ = dialog;
    connect(dialog, &QDialog::accepted, this, [this, dialog, first, column] {
        std::vector<QStringList> records;
        for (const QString& text : dialog->texts())
            records.push_back(QStringList{text});
        table_->pasteRecords(first, column, records);
        table_->keepEntryRow();
        showCurrentCell(table_->currentRow(), table_->currentColumn());
    });
    dialog->open();
}

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "designer/ElementDescriptor.h"
#include "elements/ElementType.h"
#include "printing/BatchRun.h"
#include "printing/SerialFillDialog.h"

#include <QDialog>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <vector>

class BatchTable;
class ElementPanelOpener;
class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
struct LabelSession;
struct ProgramServices;

// "批量打印": the table of a batch beside the run settings. One column per element of the label; the
// rows are filled by typing, pasting, dropping pictures or importing a table file, and printed or
// written as pictures one label a row. While the window is open the selection marker and the objects
// that are no element are hidden, so no run shows them; closing it shows them again as they were.
class BatchWindow : public QDialog, private BatchControls {
    Q_OBJECT

public:
    static inline const QString Title = QStringLiteral("批量打印");
    static inline const QString EditCellText = QStringLiteral("修改");
    static inline const QString ImportText = QStringLiteral("导入表格");
    static inline const QString HeaderLineText = QStringLiteral("首行为标题");
    static inline const QString ExportText = QStringLiteral("导出表格");
    static inline const QString PrintText = QStringLiteral("开始打印");
    static inline const QString PicturesText = QStringLiteral("生成图片");
    static inline const QString PreviewText = QStringLiteral("打印预览");
    // How many labels of the table the preview shows.
    static constexpr int PreviewLabels = 3;
    static inline const QString AutoPrintText = QStringLiteral("自动打印");
    static inline const QString PrintFirstText = QStringLiteral("打印首张");
    static inline const QString QuantityText = QStringLiteral("份数列");
    static inline const QString FolderTitle = QStringLiteral("请选择保持目录");
    static inline const QString TableFilter = QStringLiteral("表格文件|*.csv;*.tsv;*.txt|所有文件|*");
    static inline const QString CsvFilter = QStringLiteral("CSV 表格|*.csv");
    static inline const QString ExportFailedText = QStringLiteral("表格导出失败");
    static inline const QString SerialText = QStringLiteral("填充序列");
    static inline const QString RangeText = QStringLiteral("打印范围:");
    static inline const QString RangeRefusedText =
        QStringLiteral("打印范围无效:请填写从第几张到第几张(从 1 "
                       "起的整数,前一个不大于后一个),留空表示从第一张或到最后一张。");
    static inline const QString RangeEmptyText = QStringLiteral("打印范围内没有标签");
    static inline const QString SerialColumnText =
        QStringLiteral("请先选中文本、二维码或条形码列中的一个单元格,序号从该行开始填充。");

    BatchWindow(LabelSession& session, const ProgramServices& services, ElementPanelOpener* panels,
                QWidget* parent = nullptr);
    ~BatchWindow() override;

    void done(int result) override;

    BatchTable& table() const { return *table_; }
    QPlainTextEdit& cellEditor() const { return *cellEditor_; }
    QPushButton& editCellButton() const { return *editCell_; }
    QLineEdit& blankGapBox() const { return *blankGap_; }
    QLineEdit& printDelayBox() const { return *printDelay_; }
    QCheckBox& autoPrintBox() const { return *autoPrint_; }
    QCheckBox& printFirstBox() const { return *printFirst_; }
    QCheckBox& headerLineBox() const { return *headerLine_; }
    // "份数列": the table's column "份数", how many labels each row prints.
    QCheckBox& quantityBox() const { return *quantity_; }
    QPushButton& printButton() const { return *print_; }
    QPushButton& picturesButton() const { return *pictures_; }
    QPushButton& previewButton() const { return *preview_; }
    // The first labels of a print run in the dots of that raster, as the preview shows them.
    std::vector<QImage> previewPages(const PrinterRaster& raster);
    QPushButton& importButton() const { return *import_; }
    QPushButton& exportButton() const { return *export_; }
    QLineEdit& rangeFromBox() const { return *rangeFrom_; }
    QLineEdit& rangeToBox() const { return *rangeTo_; }
    // The dialog of "填充序列" while it is open, else null.
    SerialFillDialog* serialDialog() const { return serialDialog_; }

    // The ids of the elements that have a column, column k the k-th.
    const std::vector<std::int32_t>& elements() const { return elements_; }

    // "开始打印" and "生成图片": one label per filled row of the table within "打印范围" (label numbers
    // from and to, both counted; an empty box is the first or the last), the designed one first when
    // "打印首张" says so. A range that is no range is refused with a box and nothing is run. A run that fails
    // tells why in an error box; the table keeps its rows.
    void startPrinting();
    void startPictures();
    // How long a run lasts before its progress shows, in milliseconds.
    void setProgressDelay(int milliseconds) { progressDelayMs_ = milliseconds; }
    const BatchOutcome& lastOutcome() const { return lastOutcome_; }
    // What the run settings say, as a run reads them.
    const BatchControls& controls() const { return *this; }
    // The longest pause after a label: a day. Anything longer is taken for a typing error.
    static constexpr int MaxPrintDelaySeconds = 24 * 60 * 60;

    // "导入表格": the label rows replaced by the records of a table file (CSV or tab-separated), the
    // first line left out when "首行为标题" is set; records that did not fit the columns are told.
    void importTable();
    // "导出表格": the label rows as a CSV file, a picture cell as an empty field.
    void exportTable();

    // "填充序列" (a label cell's right-click menu): numbers that count up, from the current row down, in
    // the current column of a text or code element; the dialog opens without blocking and fills the
    // rows when it is accepted, rows added below as needed.
    void fillSerialNumbers();

    // "修改": the cell editor's text into the current label cell of a text column.
    void writeCellEditor();
    void showCurrentCell(int row, int column);

private:
    bool printFirst() const override;
    bool autoPrint() const override;
    int printDelaySeconds() const override;
    double blankGapMm() const override;

    void buildControls();
    BatchContext runContext();
    // The table rows of "打印范围", first and one past the last; std::nullopt (with the box shown) when
    // the range is refused or holds no label.
    std::optional<std::pair<int, int>> rangeRows();
    void tellOutcome(BatchOutcome outcome);
    void hideNonElements();
    void showHiddenObjects();
    void fillHeaderRows();
    bool isTextElementColumn(int column) const;
    // Every filled row's quantity is a count; false, after an error box naming the first row that has
    // none, when one is not.
    bool quantitiesAreCounts();

    LabelSession& session_;
    const ProgramServices& services_;
    ElementPanelOpener* panels_;
    std::vector<std::int32_t> elements_;
    std::vector<std::int32_t> hidden_;      // visible before the window hid them
    std::vector<const ElementType*> types_; // of each element column, null for none

    BatchTable* table_;
    QPlainTextEdit* cellEditor_;
    QPushButton* editCell_;
    QPushButton* import_;
    QCheckBox* headerLine_;
    QCheckBox* quantity_;
    QPushButton* export_;
    QLineEdit* rangeFrom_;
    QLineEdit* rangeTo_;
    QPointer<SerialFillDialog> serialDialog_;
    QLineEdit* blankGap_;
    QLineEdit* printDelay_;
    QCheckBox* autoPrint_;
    QCheckBox* printFirst_;
    QPushButton* print_;
    QPushButton* pictures_;
    QPushButton* preview_;
    void showPreview();
    int progressDelayMs_;
    BatchOutcome lastOutcome_;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/PrintRaster.h"

#include <QDialog>
#include <QImage>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

// "打印预览": the pages a printer would get, in its own dots, for the printer chosen in the box: one dot
// a screen pixel ("1:1"), or each page fitted into the window ("适应窗口") without smoothing, so that
// every dot stays a sharp square. Above them the printer's name, its resolution and the page's size
// in dots.
class PrintPreviewDialog : public QDialog {
    Q_OBJECT

public:
    static inline const QString Title = QStringLiteral("打印预览");
    static inline const QString NoPrinterText = QStringLiteral("没有可用的打印机,按 %1 dpi 显示");
    // Where no printer says its resolution, the preview shows a label printer's.
    static constexpr int FallbackDotsPerInch = 203;

    // The pages for a printer's raster: the label, or the first labels of a batch.
    using PagesFor = std::function<std::vector<QImage>(const PrinterRaster& raster)>;
    // A printer's raster as its jobs are drawn (calibration included); std::nullopt for none.
    using RasterOf = std::function<std::optional<PrinterRaster>(const QString& printer)>;

    PrintPreviewDialog(PagesFor pages, RasterOf rasterOf, const QStringList& printers, const QString& chosen,
                       QWidget* parent = nullptr);

    const std::vector<QImage>& pages() const { return pages_; }
    PrinterRaster raster() const { return raster_; }
    bool fitted() const { return fitted_; }
    void setFitted(bool fitted);

    QComboBox& printerBox() const { return *printerBox_; }
    QLabel& infoLine() const { return *info_; }
    QPushButton& actualSizeButton() const { return *actualSize_; }
    QPushButton& fitButton() const { return *fit_; }
    // The shown picture of each page, in order.
    std::vector<QLabel*> pageLabels() const { return pageLabels_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void showPrinter();
    void showPages();

    PagesFor pagesFor_;
    RasterOf rasterOf_;
    std::vector<QImage> pages_;
    PrinterRaster raster_;
    bool fitted_ = true;
    QComboBox* printerBox_;
    QLabel* info_;
    QPushButton* actualSize_;
    QPushButton* fit_;
    QScrollArea* scroll_;
    QVBoxLayout* pageColumn_;
    std::vector<QLabel*> pageLabels_;
};

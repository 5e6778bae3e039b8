// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "designer/ElementDescriptor.h"
#include "elements/ElementPanel.h"
#include "elements/barcode/BarcodeFields.h"

#include <QSize>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

class CopySerialButton;
class Dialogs;
class PrintDevice;
class QComboBox;
class QLabel;
class QLineEdit;
struct LabelSession;

// "插入条形码": inserts and edits barcode elements. The preview at the top shows the content's barcode
// as it is typed, and the size its modules get on the label printer; 码制 chooses the symbology
// (CODE-128 first and the default); OK draws it in the box the two sizes give (a 2-D code's one side)
// and puts it on the label, where its modules are at least two of that printer's dots.
class BarcodePanel : public ElementPanel {
    Q_OBJECT

public:
    static inline const QString Title = QStringLiteral("插入条形码");
    static inline const QString SizeMissingText = QStringLiteral("请输入条形码尺寸");
    static inline const QString ContentMissingText =
        QStringLiteral("请输入条形码内容,建议不要超过20个字节,不含英文");
    static inline const QString SideCaption = QStringLiteral("边长:");
    static inline const QString WidthCaption = QStringLiteral("宽度:");
    // The preview leaves a row for 码制 below it.
    static constexpr QSize PreviewSize{198, 59};
    // The barcode's box in the preview; under it, the line of the module's size on the label printer.
    static constexpr QSize PreviewBarcodeSize{198, 45};

    BarcodePanel(LabelSession& session, Dialogs& dialogs, PrintDevice& printDevice, QWidget* parent);

    // Toolbar "插入条形码": content, preview and both sizes emptied; the content box takes the keys.
    void openForNewElement() override;
    // A click on a barcode element: the boxes from its descriptor, OK caption "修改".
    void openForEditing(std::int32_t id, const ElementDescriptor& descriptor) override;
    void fillFrom(const ElementDescriptor& descriptor);

    QString descriptor() const;
    // OK, and Enter in any of the three boxes: checks the boxes, renders, inserts or replaces. Whatever
    // is refused is said in an error box; the panel then stays open and the label is unchanged.
    void confirm();

    QLineEdit& contentBox() const { return *contentBox_; }
    CopySerialButton& copySerialButton() const { return *copySerialButton_; }
    QLineEdit& widthBox() const { return *widthBox_; }
    QLineEdit& heightBox() const { return *heightBox_; }
    QComboBox& symbologyBox() const { return *symbologyBox_; }
    Symbology symbology() const;
    void setSymbology(Symbology symbology);
    QLabel& preview() const { return *preview_; }
    // The module's size in millimetres and in the label printer's dots, for the boxes' barcode; empty
    // while they give none.
    QLabel& moduleLine() const { return *moduleLine_; }

private:
    void buildFields();
    void showPreview(const QString& content);
    // A 2-D code is sized by one side, as a QR code: the height row steps aside.
    void showSizeFieldsOfSymbology();
    void showModuleSize();
    std::optional<QSize> typedWindow() const;

    LabelSession& session_;
    Dialogs& dialogs_;
    PrintDevice& printDevice_;
    QLabel* preview_ = nullptr;
    QLabel* moduleLine_ = nullptr;
    QLineEdit* contentBox_ = nullptr;
    CopySerialButton* copySerialButton_ = nullptr;
    QLineEdit* widthBox_ = nullptr;
    QLineEdit* heightBox_ = nullptr;
    QComboBox* symbologyBox_ = nullptr;
    QLabel* widthCaption_ = nullptr;
    std::vector<QWidget*> heightRow_;
};

// A barcode size box's text in design pixels: a number of at least 1 mm (after truncation to whole
// millimetres), std::nullopt for anything else.
std::optional<std::int32_t> barcodeSizePixels(const QString& text);

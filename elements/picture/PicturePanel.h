// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "elements/ElementPanel.h"
#include "elements/picture/PictureElement.h"
#include "platform/RecentFolders.h"

#include <QString>

#include <cstdint>
#include <optional>

class Dialogs;
class QImage;
class QLabel;
class QLineEdit;
struct LabelSession;

// "插入图片": inserts and edits picture elements, a picture file stretched to a width and height in
// millimetres. A double-click on the preview (or Enter or Space while it has the focus) chooses the file,
// whose own size is then proposed; OK reads the file again, so the element shows the file as it is now.
class PicturePanel : public ElementPanel {
    Q_OBJECT

public:
    static inline const QString Title = QStringLiteral("插入图片");
    static inline const QString HintText = QStringLiteral("双击\r\n选图");
    static inline const QString FileFilter =
        QStringLiteral("图片文件(*.jpg;*.jpeg;*.bmp;*.png;*.gif)|*.jpg;*.jpeg;*.bmp;*.png;*.gif");
    static inline const QString LoadFailedText = QStringLiteral("图片载入失败");
    static inline const QString SizeMissingText = QStringLiteral("请输入图片尺寸");
    static inline const QString ControlCharacterText =
        QStringLiteral("图片文件的路径不能包含控制字符 0x03、0x05 或 0x06,请重命名文件或将其移到其他文件夹");
    static const QString SizeTooLargeText;
    static const QString PictureTooLargeText;

    PicturePanel(LabelSession& session, Dialogs& dialogs, QWidget* parent);

    // Where the picture dialog starts and what it remembers.
    void setRecentFolders(RecentFolders folders) { folders_ = folders; }

    // Toolbar "插入图片": no file, empty sizes, the hint over an empty preview of the whole preview area,
    // which takes the keys. A click on a picture element: its file, shown in the preview as it is now
    // (empty when it no longer loads) at the preview's current place, and its sizes; OK caption "修改".
    void openForNewElement() override;
    void openForEditing(std::int32_t id, const ElementDescriptor& descriptor) override;

    // Asks for a picture file. A file that loads proposes its size and is previewed; one that does not
    // is refused with a message and changes nothing, as does cancelling the dialog.
    void chooseFile();
    void confirm();

    QString rememberedPath() const { return path_; }
    QLabel& preview() const { return *preview_; }
    QLabel& hint() const { return *hint_; }
    QLineEdit& widthBox() const { return *widthBox_; }
    QLineEdit& heightBox() const { return *heightBox_; }

private:
    void showInPreview(const QImage& picture);

    LabelSession& session_;
    Dialogs& dialogs_;
    std::optional<RecentFolders> folders_;
    QLabel* preview_;
    QLabel* hint_;
    QLineEdit* widthBox_;
    QLineEdit* heightBox_;
    QString path_; // the file chosen or being edited; empty for none
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>

#include <cstdint>

class CanvasEditor;
class Clipboard;
class Dialogs;
struct LabelSession;
struct SurfaceContent;

// "剪切", "复制", "粘贴" and "创建副本" of the selected elements. The clipboard carries them in a type of
// the program's own, so they can be pasted into another label or another window of the program, and as
// a picture for other programs. Pasted and duplicated elements land 2 mm right of and below where they
// were copied from (a further 2 mm with each further paste of the same copy), on top of the label,
// selected; each paste is one undo step.
class ClipboardCommands : public QObject {
    Q_OBJECT

public:
    static constexpr std::int32_t PasteOffset = 20; // design pixels: 2 mm
    static inline const QString UnreadableText = QStringLiteral("剪贴板中的内容无法粘贴到标签上");

    ClipboardCommands(LabelSession& session, CanvasEditor& editor, Clipboard& clipboard, Dialogs& dialogs,
                      QObject* parent = nullptr);

    void setClipboard(Clipboard& clipboard);

    void cut();
    void copy();
    // Does nothing when the clipboard holds no elements; says so when it holds a block that is not one.
    void paste();
    void duplicate();

    // Whether the clipboard holds elements of the program's type.
    bool canPaste() const;

private:
    bool copySelection();
    void place(const SurfaceContent& elements, std::int64_t offset);

    LabelSession& session_;
    CanvasEditor& editor_;
    Clipboard* clipboard_;
    Dialogs& dialogs_;
    int pastes_ = 0; // since the last copy of this window
};

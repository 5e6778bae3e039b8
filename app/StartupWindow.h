// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "elements/barcode/BarcodeElement.h"

#include <QWidget>

#include <functional>

class Dialogs;

// "正在启动": the small window shown while the program checks its components and builds the main window.
class StartupWindow : public QWidget {
    Q_OBJECT

public:
    static inline const QString Caption = QStringLiteral("正在启动");
    static inline const QString Message = QStringLiteral("正在检测组件,请稍等...\r\n");
    static inline const QString ComponentFailureText =
        QStringLiteral("组件注册失败，请检查是否被杀毒软件拦截");

    explicit StartupWindow(QWidget* parent = nullptr);

    // The check of the barcode component before the main window exists: the renderer must pass its
    // self-test. Then this window hides, loadMainWindow runs and this window closes, and the result is
    // true. Otherwise the error box says so and nothing is loaded; false.
    bool ensureBarcodeControl(const BarcodeRenderer& renderer, Dialogs& dialogs,
                              const std::function<void()>& loadMainWindow);

    // The program's run after the window is shown, and its exit status: the check as above, then
    // runEventLoop and what it returns. A failed check is exit status 1 once the error box is closed,
    // and the event loop never runs, so a script or a session manager sees that the program did not
    // start.
    int runAfterBarcodeCheck(const BarcodeRenderer& renderer, Dialogs& dialogs,
                             const std::function<void()>& loadMainWindow,
                             const std::function<int()>& runEventLoop);
};

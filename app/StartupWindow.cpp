// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/StartupWindow.h"

#include "elements/barcode/BarcodeSelfTest.h"
#include "platform/Dialogs.h"

#include <QLabel>
#include <QVBoxLayout>

// Shows a small fixed-size dialog while the barcode renderer is tested, then passes control to the
// main window's loader and the event loop, both handed in as callbacks. A failed test ends the
// chain before either callback runs.
StartupWindow::StartupWindow(QWidget* parent) : QWidget(parent, Qt::Dialog) {
    setWindowTitle(Caption);
    setFixedSize(160, 66);
    auto* message = new QLabel(Message, this);
    message->setObjectName(QStringLiteral("startupMessage"));
    message->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(message);
}

bool StartupWindow::ensureBarcodeControl(const BarcodeRenderer& renderer, Dialogs& dialogs,
                                         const std::function<void()>& loadMainWindow) {
    if (!barcodeRendererPassesSelfTest(renderer)) {
        dialogs.error(ComponentFailureText);
        return false;
    }
    hide();
    // Calling an empty std::function throws std::bad_function_call, so a missing loader is
    // skipped. runEventLoop is called without such a check and must hold a function.
    if (loadMainWindow) {
        loadMainWindow();
    }
    close();
    return true;
}

int StartupWindow::runAfterBarcodeCheck(const BarcodeRenderer& renderer, Dialogs& dialogs,
                                        const std::function<void()>& loadMainWindow,
                                        const std::function<int()>& runEventLoop) {
    if (!ensureBarcodeControl(renderer, dialogs, loadMainWindow))
        return 1;
    return runEventLoop();
}

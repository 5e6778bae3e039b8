// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CommandLine.h"
#include "app/MainWindow.h"
#include "app/ProgramIcon.h"
#include "app/StartupWindow.h"
#include "designer/LabelSession.h"
#include "designer/ProgramServices.h"
#include "elements/barcode/BarcodeElement.h"
#include "platform/CupsPaperForms.h"
#include "platform/DesktopUrlOpener.h"
#include "platform/PrinterCalibration.h"
#include "platform/ProgramDirectory.h"
#include "platform/QtDialogs.h"
#include "platform/QtPrintDevice.h"
#include "platform/SettingsFile.h"
#include "platform/WebAddresses.h"
#include "qr/QrGenerator.h"

#include <QApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>

namespace {

// Qt's own dialogs (file and print dialogs, message box buttons) speak the interface's language.
void installQtTranslations(QApplication& application, QTranslator& translator) {
    if (translator.load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        application.installTranslator(&translator);
}

} // namespace

int main(int argc, char** argv) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const CommandLine command = parseCommandLine(arguments);
    if (command.mode != CommandLine::Mode::Designer)
        return runHeadless(command, argc, argv);

    QApplication application(argc, argv);
    QTranslator qtTranslator;
    installQtTranslations(application, qtTranslator);
    installProgramIcon();

    // The one QR engine of the run, built before any window that draws QR codes.
    QrGenerator qrGenerator;

    StartupWindow startup;
    startup.show();
    QApplication::processEvents();

    // The records and services of the whole run, destroyed when the process ends.
    const SettingsFile settings(ProgramDirectory::settingsFilePath());
    const WebAddresses addresses = loadWebAddresses(settings);
    LabelSession session;
    QtDialogs dialogs(nullptr);
    DesktopUrlOpener urls;
    CupsPaperForms paperForms;
    QtPrintDevice printDevice;
    printDevice.setCalibrations(calibrationsIn(settings));

    const ProgramServices services{dialogs, urls, paperForms, settings, addresses, qrGenerator, printDevice};

    // The main window opens only once the barcode renderer has passed its self-test.
    std::unique_ptr<MainWindow> window;
    return startup.runAfterBarcodeCheck(
        renderBarcode, dialogs,
        [&] {
            window = std::make_unique<MainWindow>(session, services);
            dialogs.setParentWidget(window.get());
            printDevice.setParentWidget(window.get());
            // Returns once the first new label has been chosen or the gallery was closed, or once the
            // document named on the command line was opened or refused.
            window->initialise(command.document.isEmpty() ? QString()
                                                          : QFileInfo(command.document).absoluteFilePath());
        },
        [] { return QApplication::exec(); });
}

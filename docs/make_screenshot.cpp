// SPDX-License-Identifier: GPL-3.0-or-later
// Takes the software centre's screenshot of the designer from the program itself: the real main
// window with DOCUMENT open, drawn offscreen at its own size and written as PNG:
//     pinvaro_screenshot examples/price-tag.hdat docs/main-window.png
// It runs in a settings folder of its own, with no update check and no desktop-shortcut offer, so
// neither the user's settings nor the network play a part.
#include "app/MainWindow.h"
#include "app/ProgramIcon.h"
#include "designer/LabelSession.h"
#include "designer/ProgramServices.h"
#include "platform/CupsPaperForms.h"
#include "platform/DesktopUrlOpener.h"
#include "platform/ProgramDirectory.h"
#include "platform/QtPrintDevice.h"
#include "platform/SettingsFile.h"
#include "platform/UnansweredDialogs.h"
#include "platform/WebAddresses.h"
#include "qr/QrGenerator.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLibraryInfo>
#include <QTemporaryDir>
#include <QTranslator>

#include <cstdio>

namespace {

// A box would wait for a click that never comes offscreen: every message is printed instead and makes
// the run fail, and every question is declined.
class ConsoleDialogs : public UnansweredDialogs {
public:
    bool failed = false;

    void information(const QString& text) override { report(text); }
    void plainMessage(const QString& text) override { report(text); }
    void error(const QString& text) override { report(text); }
    bool question(const QString& text, QuestionIcon) override {
        report(text);
        return false;
    }

private:
    void report(const QString& text) {
        std::fprintf(stderr, "pinvaro_screenshot: %s\n", text.toUtf8().constData());
        failed = true;
    }
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: pinvaro_screenshot DOCUMENT OUT.png\n");
        return 2;
    }
    // Opened by its name from its own folder, so the status bar shows the name and not where the
    // build tree happens to lie.
    const QFileInfo documentFile(QString::fromLocal8Bit(argv[1]));
    const QString document = documentFile.fileName();
    const QString documentFolder = documentFile.absolutePath();
    const QString out = QFileInfo(QString::fromLocal8Bit(argv[2])).absoluteFilePath();
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    qputenv("PINVARO_HOME", QFile::encodeName(home.path()));
    qputenv("QT_QPA_PLATFORM", "offscreen");
    {
        QFile boot(home.filePath(QStringLiteral("boot.ini")));
        if (!boot.open(QIODevice::WriteOnly) || boot.write("[Pinvaro]\nUpdateCheck=0\n") < 0)
            return 1;
    }

    QApplication application(argc, argv);
    QTranslator qtTranslator;
    if (qtTranslator.load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTranslator);
    installProgramIcon();

    QrGenerator qrGenerator;
    const SettingsFile settings(ProgramDirectory::settingsFilePath());
    const WebAddresses addresses = loadWebAddresses(settings);
    LabelSession session;
    ConsoleDialogs dialogs;
    DesktopUrlOpener urls;
    CupsPaperForms paperForms;
    QtPrintDevice printDevice;
    const ProgramServices services{dialogs, urls, paperForms, settings, addresses, qrGenerator, printDevice};
    if (!QDir::setCurrent(documentFolder))
        return 1;
    MainWindow window(session, services);
    window.setBackgroundWorkEnabled(false);
    window.initialise(document);
    QApplication::processEvents();
    if (dialogs.failed || !session.document.labelDefined)
        return 1;
    const QImage shot = window.grab().toImage();
    if (shot.isNull() || !shot.save(out, "PNG")) {
        std::fprintf(stderr, "pinvaro_screenshot: cannot write %s\n", argv[2]);
        return 1;
    }
    std::printf("%s\n", argv[2]);
    return 0;
}

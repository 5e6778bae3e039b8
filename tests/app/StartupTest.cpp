// SPDX-License-Identifier: GPL-3.0-or-later
#include "ShellFixture.h"

#include "app/StartupWindow.h"
#include "app/WorkArea.h"
#include "designer/DesignSurfaceView.h"
#include "designer/SelectionMarker.h"
#include "elements/barcode/BarcodeElement.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QToolBar>

namespace {

// Picks the blank label in the gallery and confirms the preset paper in the paper size dialog.
void chooseBlankPresetLabel() {
    whenModalDialogOpens([](QWidget& gallery) {
        auto* blankBox = gallery.findChild<QWidget*>(QStringLiteral("blankLabelBox"));
        ASSERT_NE(blankBox, nullptr);
        whenModalDialogOpens([](QWidget& paperDialog) {
            auto* ok = paperDialog.findChild<QPushButton*>(QStringLiteral("okButton"));
            ASSERT_NE(ok, nullptr);
            QTest::mouseClick(ok, Qt::LeftButton);
        });
        QTest::mouseClick(blankBox, Qt::LeftButton);
        if (gallery.isVisible())
            gallery.close(); // the paper size dialog failed; never leave the gallery hanging
    });
}

} // namespace

TEST(StartupWindow, ShowsItsCaptionAndMessage) {
    StartupWindow startup;
    EXPECT_EQ(startup.windowTitle(), QStringLiteral("正在启动"));
    EXPECT_EQ(startup.size(), QSize(160, 66));
    auto* message = startup.findChild<QLabel*>();
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->text(), QStringLiteral("正在检测组件,请稍等...\r\n"));
}

TEST_F(ShellTest, StartupPreparesTheSurfaceAndLeavesItHiddenWithoutAChoice) {
    initialiseClosingGallery();
    MainWindow& w = window();
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(QDir(home.filePath("m")).exists());

    ASSERT_EQ(session.surface.objectCount(), 1);
    EXPECT_EQ(session.surface.objectAt(0), SelectionMarkerId);
    EXPECT_EQ(session.surface.getTag(SelectionMarkerId), SelectionMarkerTag);
    EXPECT_EQ(session.surface.objectLeft(SelectionMarkerId), -20);
    EXPECT_TRUE(session.surface.isVisible(SelectionMarkerId));
    EXPECT_GT(session.geometry.fontCalibration, 0);
    EXPECT_EQ(session.emptySurfaceState, session.surface.saveState());

    EXPECT_FALSE(session.document.labelDefined);
    EXPECT_FALSE(w.surfaceView().isVisible());
    EXPECT_FALSE(w.workArea().horizontalRuler().pixmap().isNull());
}

TEST_F(ShellTest, BlankLabelFromTheGalleryShowsAWhiteSurface) {
    chooseBlankPresetLabel();
    window().initialise();
    MainWindow& w = window();

    ASSERT_TRUE(session.document.labelDefined);
    DesignSurfaceView& view = w.surfaceView();
    EXPECT_TRUE(view.isVisible());
    EXPECT_EQ(QRect(view.mapTo(&w.clientArea(), QPoint(0, 0)), view.size()), QRect(24, 80, 470, 300));
    const QImage shown = view.grab().toImage();
    EXPECT_EQ(shown.pixel(235, 150) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(w.workArea().horizontalScrollBar().maximum(), 46);
    EXPECT_EQ(w.workArea().verticalScrollBar().maximum(), 29);

    // With a label shown, the save buttons act.
    const QString path = home.filePath("label.hdat");
    dialogs.fileAnswers = {path};
    w.dispatchToolbarButton(MainWindow::SaveAsButton);
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(w.statusSection(1).text(), path);

    // Another message in section 1 is not where the next save goes.
    w.showStatusMessage(QStringLiteral("已更新到最新版本"));
    EXPECT_EQ(w.statusSection(1).text(), QStringLiteral("已更新到最新版本"));
    EXPECT_EQ(session.document.documentPath, path);
}

TEST_F(ShellTest, SettingsAreReadAtStartup) {
    struct Case {
        QByteArray file;
        bool multiCopy;
        int spacing;
    };
    const Case cases[] = {
        {"[Pinvaro]\r\n多份打印模式=1\r\n间距=12.7\r\n", true, 12},
        {"[Pinvaro]\r\n多份打印模式=2\r\n间距=abc\r\n", false, 0},
        {"[Pinvaro]\r\n多份打印模式=true\r\n", false, 0},
        {"", false, 0},
        {"[Pinvaro]\r\n间距=-2147483648\r\n", false, 0}, // would move copies over the previous ones
        {"[Pinvaro]\r\n间距=-3\r\n", false, 0},
        {"[Pinvaro]\r\n间距=1638.9\r\n", false, 1638},
        {"[Pinvaro]\r\n间距=5000\r\n", false, 1638}, // longer than any label
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        writeSettings(c.file);
        LabelSession runSession;
        const SettingsFile settings(settingsPath());
        const WebAddresses addresses = loadWebAddresses(settings);
        const ProgramServices services{dialogs,   urls,        paperForms, settings,
                                       addresses, qrGenerator, printDevice};
        MainWindow w(runSession, services);
        whenModalDialogOpens([](QWidget& gallery) { gallery.close(); });
        w.initialise();
        EXPECT_EQ(w.multiCopyPrintMode(), c.multiCopy);
        EXPECT_EQ(runSession.geometry.paperSpacing, c.spacing);
    }
}

// The start-up check renders a sample through the barcode renderer: with the program's renderer the
// main window is loaded and the start-up window goes; with a broken one the fixed error box is shown,
// nothing is loaded, the event loop never runs and the program's exit status is 1.
TEST_F(ShellTest, BarcodeCheckLoadsTheMainWindowOnlyWhenTheRendererWorks) {
    struct Case {
        const char* name;
        BarcodeRenderer renderer;
        bool works;
    };
    const Case cases[] = {
        {"the program's renderer", renderBarcode, true},
        {"an encoder that fails",
         [](const QString&, double, double, bool) {
             return BarcodeResult{{}, BarcodeFailure::RenderingFailed, 0};
         },
         false},
        {"wrong bars",
         [](const QString&, double w, double h, bool e) {
             return renderBarcode(QStringLiteral("Pinvaro1"), w, h, e);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.shown.clear();
        StartupWindow startup;
        startup.show();
        ScriptedServices services;
        LabelSession runSession;
        std::unique_ptr<MainWindow> mainWindow;
        bool startupShownWhileLoading = true;
        bool eventLoopRan = false;
        const int exitStatus = startup.runAfterBarcodeCheck(
            c.renderer, dialogs,
            [&] {
                startupShownWhileLoading = startup.isVisible();
                mainWindow = std::make_unique<MainWindow>(runSession, services.services);
            },
            [&] {
                eventLoopRan = true;
                return 5; // what the event loop ends with is the program's status
            });
        EXPECT_EQ(exitStatus, c.works ? 5 : 1);
        EXPECT_EQ(eventLoopRan, c.works);
        EXPECT_EQ(mainWindow != nullptr, c.works);
        if (c.works) {
            EXPECT_FALSE(startupShownWhileLoading);
            EXPECT_FALSE(startup.isVisible());
            EXPECT_EQ(dialogs.textsOf("error"), QStringList());
        } else {
            EXPECT_EQ(dialogs.textsOf("error"),
                      QStringList{QStringLiteral("组件注册失败，请检查是否被杀毒软件拦截")});
        }
    }
}

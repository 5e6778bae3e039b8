// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/MainWindow.h"
#include "designer/LabelSession.h"
#include "designer/ProgramServices.h"
#include "platform/PaperFormsSource.h"
#include "platform/SettingsFile.h"
#include "platform/UrlOpener.h"
#include "platform/WebAddresses.h"
#include "qr/QrGenerator.h"
#include "support/ScriptedDialogs.h"
#include "support/ScriptedServices.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// Runs action on the next modal dialog once it is open; gives up after a few seconds so that a dialog
// that never comes fails the test instead of hanging it.
inline void whenModalDialogOpens(std::function<void(QWidget&)> action, int attemptsLeft = 300) {
    QTimer::singleShot(10, [action = std::move(action), attemptsLeft]() mutable {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            action(*modal);
        } else if (attemptsLeft > 0) {
            whenModalDialogOpens(std::move(action), attemptsLeft - 1);
        }
    });
}

// A main window with scripted services; the program directory is a fresh folder of its own.
// The 57 x 30 mm preset label with 5 mm left and right margins, defined and shown.
inline void defineDefaultLabel(LabelSession& session) {
    session.geometry.paperWidth = 57;
    session.geometry.paperHeight = 30;
    session.geometry.leftMargin = 5;
    session.geometry.rightMargin = 5;
    session.document.labelDefined = true;
    session.surface.setSize(QSize(470, 300));
    session.surface.setShown(true);
}

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        qputenv("PINVARO_HOME", home.path().toUtf8());
    }
    void TearDown() override { qunsetenv("PINVARO_HOME"); }

    QString settingsPath() const { return home.filePath(QStringLiteral("boot.ini")); }

    void writeSettings(const QByteArray& text) {
        QFile file(settingsPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    MainWindow& window() {
        if (!window_) {
            settings_.emplace(settingsPath());
            addresses_ = loadWebAddresses(*settings_);
            services_.emplace(
                ProgramServices{dialogs, urls, paperForms, *settings_, addresses_, qrGenerator, printDevice});
            window_ = std::make_unique<MainWindow>(session, *services_);
            window_->setExitFunction([this](int code) { exitCodes.push_back(code); });
            // No test reaches the network or the user's desktop unless it asks to.
            window_->setBackgroundWorkEnabled(false);
        }
        return *window_;
    }
    const WebAddresses& addresses() {
        window();
        return addresses_;
    }

    // Start-up with the first gallery closed without a choice.
    void initialiseClosingGallery() {
        QString galleryClass;
        whenModalDialogOpens([&galleryClass](QWidget& gallery) {
            galleryClass = QString::fromLatin1(gallery.metaObject()->className());
            gallery.close();
        });
        window().initialise();
        EXPECT_EQ(galleryClass, QStringLiteral("TemplateGallery"));
    }

    QTemporaryDir home;
    LabelSession session;
    ScriptedDialogs dialogs;
    RecordingUrlOpener urls;
    NoPaperForms paperForms;
    std::vector<int> exitCodes;
    QrGenerator qrGenerator;
    ScriptedPrintDevice printDevice;

private:
    std::optional<SettingsFile> settings_;
    WebAddresses addresses_;
    std::optional<ProgramServices> services_;
    std::unique_ptr<MainWindow> window_;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "designer/LabelSession.h"
#include "designer/SelectionMarker.h"
#include "documents/DocumentCommands.h"
#include "platform/PaperFormsSource.h"
#include "support/ScriptedDialogs.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <optional>

// A session as the main window leaves it after start-up, with the default 57 x 30 mm label defined,
// its own program directory, and document commands driven by scripted dialogs.
class DocumentsTest : public ::testing::Test {
protected:
    DocumentsTest() : systemDataFolders_(qgetenv("XDG_DATA_DIRS")) {
        qputenv("PINVARO_HOME", home.path().toUtf8());
        // Templates of an installed Pinvaro are no part of a test's gallery.
        qputenv("XDG_DATA_DIRS", home.filePath(QStringLiteral("no-system-data")).toUtf8());
        session.surface.createObject(selectionMarkerPicture(), -20, -20, true, SelectionMarkerTag);
        session.emptySurfaceState = session.surface.saveState();
        defineLabel(session, 57, 30, 5, 5, 0, 0);
        commands.setPanelCloser([this] { ++panelClosings; });
    }
    ~DocumentsTest() override {
        qunsetenv("PINVARO_HOME");
        qputenv("XDG_DATA_DIRS", systemDataFolders_);
    }

    static void defineLabel(LabelSession& s, double width, double height, double left, double right,
                            double top, double bottom) {
        s.geometry.paperWidth = width;
        s.geometry.paperHeight = height;
        s.geometry.leftMargin = left;
        s.geometry.rightMargin = right;
        s.geometry.topMargin = top;
        s.geometry.bottomMargin = bottom;
        s.document.labelDefined = true;
        s.surface.setSize(QSize(surfaceWidthPixels(s.geometry), surfaceHeightPixels(s.geometry)));
        s.surface.setShown(true);
    }

    static QImage filled(int width, int height, QRgb colour) {
        QImage picture(width, height, QImage::Format_ARGB32);
        picture.fill(colour);
        return picture;
    }

    QString pathInHome(const QString& name) const { return home.filePath(name); }

    static std::optional<QByteArray> fileBytes(const QString& path) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        return file.readAll();
    }

    static bool writeBytes(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }

    QTemporaryDir home;
    QByteArray systemDataFolders_; // as the test found it, given back at the end
    LabelSession session;
    ScriptedDialogs dialogs;
    DocumentCommands commands{session, dialogs};
    int panelClosings = 0;
};

// The printer's forms as a test sets them.
class ScriptedPaperForms : public PaperFormsSource {
public:
    std::vector<PaperForm> forms;
    std::vector<PaperForm> paperForms() override { return forms; }
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "designer/CanvasEditor.h"
#include "designer/DesignSurfaceView.h"
#include "designer/ElementDescriptor.h"
#include "designer/LabelSession.h"
#include "designer/SelectionMarker.h"
#include "elements/ElementPanel.h"
#include "elements/ElementPanels.h"
#include "elements/barcode/BarcodePanel.h"
#include "elements/text/TextFields.h"
#include "elements/text/TextPanel.h"
#include "support/ScriptedDialogs.h"
#include "support/ScriptedServices.h"

#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

// Notches of the mouse wheel over the view at a point of it, each a separate event as a wheel sends.
inline void turnWheel(QWidget& view, QPoint at, int notches,
                      Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    const int delta = notches > 0 ? 120 : -120;
    for (int i = 0; i < std::abs(notches); ++i) {
        QWheelEvent event(at, view.mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(&view, &event);
    }
}

// A client area laid out like the main window's: the surface at 24,80 with the panels, the editor and
// the marker as start-up leaves them, and a 470 x 300 label.
class EditingFixture : public ::testing::Test {
protected:
    void SetUp() override {
        clientArea = std::make_unique<QWidget>();
        clientArea->resize(984, 700);
        session.surface.createObject(selectionMarkerPicture(), -20, -20, true, SelectionMarkerTag);
        session.geometry.fontCalibration = measureFontCalibration(session.canvas);
        session.surface.setSize(QSize(470, 300));
        session.surface.setShown(true);
        view = new DesignSurfaceView(session.surface, clientArea.get());
        view->move(CanvasEditor::SurfaceLeft, CanvasEditor::SurfaceTop);
        panels = std::make_unique<ElementPanels>(session, scripted.services, *clientArea);
        editor = new CanvasEditor(session, *view, *panels, dialogs, *clientArea);
        clientArea->show();
        view->setFocus();
    }

    // A plain coloured block tagged as a text element.
    std::int32_t addElement(int left, int top, QSize size = QSize(80, 30), QColor colour = Qt::darkBlue,
                            const QString& text = QStringLiteral("AB")) {
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(colour);
        const QString tag = composeTextDescriptor(false, false, false, 1, QStringLiteral("DejaVu Sans"),
                                                  QStringLiteral("10"), 0, text);
        return session.surface.createObject(picture, left, top, true, tag);
    }

    void click(QPoint at, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mouseClick(view, button, {}, at);
    }

    QPoint markerPosition() const {
        return {session.surface.objectLeft(SelectionMarkerId), session.surface.objectTop(SelectionMarkerId)};
    }

    ScriptedServices scripted;
    ScriptedDialogs& dialogs = scripted.dialogs;
    LabelSession session;
    std::unique_ptr<QWidget> clientArea; // owns the view, the panels' widgets, the menu and the slider
    DesignSurfaceView* view = nullptr;
    std::unique_ptr<ElementPanels> panels;
    CanvasEditor* editor = nullptr;
};

// SPDX-License-Identifier: GPL-3.0-or-later
// A label with every element kind, made through the panels, saved and opened again: the same tags,
// pictures, places and stacking, and each code still scans.
#include "designer/EditingFixture.h"

#include "documents/DocumentCommands.h"
#include "elements/barcode/BarcodePanel.h"
#include "elements/picture/PictureFields.h"
#include "elements/qr/QrPanel.h"
#include "elements/shape/ShapePanel.h"
#include "qr/DecodeHelpers.h"
#include "support/BarcodeDecoding.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>

namespace {

using AllKindsRoundTrip = EditingFixture;

// Builds the label in the fixture's session, saves it, opens the file in a second, independent
// session and compares the two object by object, then as a whole state, and last by scanning the
// codes.
TEST_F(AllKindsRoundTrip, EveryKindSurvivesSaveAndOpen) {
    // Leaves 57 - 5 - 5 = 47 units between the margins. At ten pixels per unit that is the 470 x
    // 300 area captured at the end, so every element has to be placed inside it.
    session.geometry.paperWidth = 57;
    session.geometry.paperHeight = 30;
    session.geometry.leftMargin = 5;
    session.geometry.rightMargin = 5;
    session.document.labelDefined = true;

    TextPanel& text = panels->text();
    text.openForNewElement();
    text.fontBox().setEditText(QStringLiteral("WenQuanYi Zen Hei"));
    text.sizeBox().setEditText(QStringLiteral("8"));
    // Non-Latin characters and a line break both have to survive in the saved tag.
    text.textBox().setPlainText(QStringLiteral("标签\nLabel"));
    text.confirm();

    QrPanel& qr = panels->qr();
    qr.openForNewElement();
    qr.contentBox().setPlainText(QStringLiteral("https://pinvaro.example/"));
    qr.sizeBox().setText(QStringLiteral("12"));
    qr.confirm();
    const std::int32_t qrId = session.editing.currentElement;
    // Positions are in pixels, while the panels take label units: 12 units are about 120 pixels,
    // so the code spans roughly 330 to 450 of 470.
    session.surface.moveObject(qrId, 330, 10);

    BarcodePanel& barcode = panels->barcode();
    barcode.openForNewElement();
    barcode.contentBox().setText(QStringLiteral("PV-000123"));
    barcode.widthBox().setText(QStringLiteral("40"));
    barcode.heightBox().setText(QStringLiteral("10"));
    barcode.confirm();
    const std::int32_t barcodeId = session.editing.currentElement;
    session.surface.moveObject(barcodeId, 10, 150);

    QImage logo(30, 20, QImage::Format_ARGB32);
    logo.fill(qRgba(200, 30, 30, 255));
    // The logo goes straight to placement, not through a panel. Its 30 x 20 pixels match the 3 x 2
    // units in the descriptor.
    session.placement.place(0, logo,
                            composePictureDescriptor(QStringLiteral("/pictures/logo.png"),
                                                     QStringLiteral("3"), QStringLiteral("2")));
    // Without a layer change the stacking could simply follow the order of creation, and comparing
    // it later would prove little.
    session.surface.setLayer(session.editing.currentElement, 1);

    ShapePanel& shape = panels->shape();
    shape.openForNewElement();
    shape.widthBox().setText(QStringLiteral("15"));
    shape.radiusBox().setText(QStringLiteral("1.5"));
    shape.confirm();
    session.surface.moveObject(session.editing.currentElement, 150, 20);
    shape.openForNewElement();
    shape.formBox().setCurrentIndex(shape.formBox().findText(QStringLiteral("直线")));
    shape.widthBox().setText(QStringLiteral("40"));
    // A line of zero height is the edge case here: it must still become an object and come back.
    shape.heightBox().setText(QStringLiteral("0"));
    shape.confirm();
    session.surface.moveObject(session.editing.currentElement, 10, 270);
    // Six elements (text, QR code, barcode, logo and two shapes) plus the selection marker.
    ASSERT_EQ(session.surface.objectCount(), 7);
    ASSERT_TRUE(dialogs.textsOf("error").isEmpty()) << dialogs.textsOf("error").join('|').toStdString();

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("all.hdat"));
    DocumentCommands commands(session, dialogs);
    dialogs.fileAnswers = {path};
    commands.saveDocumentAs();
    const QByteArray saved = session.surface.saveState();

    LabelSession opened;
    // This session is not set up by the fixture, so it needs its own marker before opening for the
    // counts and ids to match.
    opened.surface.createObject(selectionMarkerPicture(), -20, -20, true, SelectionMarkerTag);
    DocumentCommands openCommands(opened, dialogs);
    dialogs.fileAnswers = {path};
    openCommands.openDocument();
    ASSERT_TRUE(dialogs.textsOf("error").isEmpty());

    // Fatal on a mismatch, because the loop uses the same index on both surfaces.
    ASSERT_EQ(opened.surface.objectCount(), session.surface.objectCount());
    EXPECT_EQ(opened.surface.stackingOrder(), session.surface.stackingOrder());
    for (std::int32_t i = 0; i < session.surface.objectCount(); ++i) {
        const std::int32_t id = session.surface.objectAt(i);
        ASSERT_EQ(opened.surface.objectAt(i), id);
        EXPECT_EQ(opened.surface.getTag(id), session.surface.getTag(id)) << id;
        // QImage equality also compares the pixel format, so both sides are converted to one
        // format first.
        EXPECT_EQ(opened.surface.picture(id).convertToFormat(QImage::Format_ARGB32),
                  session.surface.picture(id).convertToFormat(QImage::Format_ARGB32))
            << id;
        EXPECT_EQ(opened.surface.objectLeft(id), session.surface.objectLeft(id)) << id;
        EXPECT_EQ(opened.surface.objectTop(id), session.surface.objectTop(id)) << id;
    }
    // Saved hidden, opened shown: only the marker differs.
    EXPECT_TRUE(opened.surface.isVisible(SelectionMarkerId));
    hideSelectionMarker(opened.surface);
    EXPECT_EQ(opened.surface.saveState(), saved);

    // Scanning the captured label, not the single pictures, also shows that no other element
    // covers a code.
    const QImage label = opened.surface.captureRegion(0, 0, 470, 300);
    EXPECT_EQ(decodeQr(onWhiteLabel(label, 40)), QByteArray("https://pinvaro.example/"));
    EXPECT_EQ(decodeCode128(onWhiteLabel(label, 40)), QStringLiteral("PV-000123"));
}

} // namespace

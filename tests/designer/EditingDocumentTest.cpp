// SPDX-License-Identifier: GPL-3.0-or-later
#include "EditingFixture.h"

#include "documents/DocumentCommands.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QTemporaryDir>

namespace {

// Sends two texts through a whole save and open, and checks that a click on each brings its fields
// back into the text panel. The texts are entered through the panel, saved to a temporary file,
// and the surface is replaced by an empty label before the file is opened. The panel and
// session.textPanel are shared by both texts, so the expected values are kept here, apart from
// them.
struct TypedText {
    QString text; // as in the text box
    QString font;
    QString size;
    bool bold;
    bool italic;
    bool underline;
    std::int16_t alignment;
    std::uint32_t colour;
};

} // namespace

// What a saved label keeps of its texts must be enough to edit every one of them again after opening.
TEST_F(EditingFixture, TextElementsOfAnOpenedDocumentAreEditableAgain) {
    session.geometry.paperWidth = 57;
    session.geometry.paperHeight = 30;
    session.geometry.leftMargin = 5;
    session.geometry.rightMargin = 5;
    session.document.labelDefined = true;
    // Built in a session of its own, so the label under test is not touched; it holds just the
    // marker.
    const QByteArray emptyState = [] {
        LabelSession fresh;
        fresh.surface.createObject(selectionMarkerPicture(), -20, -20, true, SelectionMarkerTag);
        return fresh.surface.saveState();
    }();

    TextPanel& panel = panels->text();
    const std::vector<std::pair<TypedText, QPoint>> elements{
        {{"品名\n规格", "DejaVu Sans", "10", true, false, true, 2, 0x0000FF}, {10, 10}},
        {{"No. 42", "Nimbus Mono PS", "6", false, true, false, 3, 0x123456}, {200, 150}},
    };
    for (const auto& [fields, place] : elements) {
        panel.showForInsert();
        panel.textBox().setPlainText(fields.text);
        panel.fontBox().setEditText(fields.font);
        panel.sizeBox().setEditText(fields.size);
        session.textPanel.bold = fields.bold;
        session.textPanel.italic = fields.italic;
        session.textPanel.underline = fields.underline;
        panel.setAlignment(fields.alignment);
        panel.setColour(fields.colour);
        panel.confirm();
        // Confirming leaves the new element current, which is how its id is found here.
        session.surface.moveObject(session.editing.currentElement, place.x(), place.y());
    }

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("label.hdat"));
    DocumentCommands commands(session, dialogs);
    commands.setPanelCloser([this] { panels->hideAll(); });
    // One answer is for saving, the other for opening.
    dialogs.fileAnswers = {path, path};
    commands.saveDocumentAs();
    ASSERT_TRUE(QFile::exists(path));

    // Another label in between, and panel fields that belong to none of the saved texts.
    ASSERT_TRUE(session.surface.loadState(emptyState));
    // Bold, italic and underline still hold the second text's values, the opposite of the first's,
    // so each click below has to change all three.
    panel.fontBox().setEditText(QStringLiteral("DejaVu Serif"));
    panel.sizeBox().setEditText(QStringLiteral("8"));
    panel.setColour(0);
    commands.openDocument();
    ASSERT_EQ(dialogs.textsOf("error"), QStringList());
    // The marker and the two texts.
    ASSERT_EQ(session.surface.objectCount(), 3);

    for (const auto& [fields, place] : elements) {
        SCOPED_TRACE(fields.text.toStdString());
        click(place + QPoint(3, 3));
        ASSERT_TRUE(panel.isVisible());
        EXPECT_TRUE(panel.isEditing());
        EXPECT_EQ(panel.textBox().toPlainText(), fields.text);
        EXPECT_EQ(panel.fontBox().currentText(), fields.font);
        EXPECT_EQ(panel.sizeBox().currentText(), fields.size);
        EXPECT_EQ(session.textPanel.bold, fields.bold);
        EXPECT_EQ(session.textPanel.italic, fields.italic);
        EXPECT_EQ(session.textPanel.underline, fields.underline);
        EXPECT_EQ(session.textPanel.textAlignment, fields.alignment);
        EXPECT_EQ(panel.colour(), fields.colour);
    }
}

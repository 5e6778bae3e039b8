// SPDX-License-Identifier: GPL-3.0-or-later
#include "designer/EditingFixture.h"
#include "elements/text/TextFields.h"

#include "elements/text/FontFamilies.h"
#include "elements/text/TextElement.h"
#include "elements/text/TextPanelPictures.h"

#include <QApplication>
#include <QComboBox>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <algorithm>
#include <array>
#include <variant>
#include <vector>

namespace {

// Drives the text panel through clicks, key presses and direct calls, and checks where the results
// end up: in the panel's fields, in session.textPanel and on session.surface. OK renders the text
// and stores it as an object whose tag is the descriptor; clicking such an object fills the panel
// from that tag again. Style flags and alignment live in the session, and they stay set from one
// insertion to the next. The dialogs object supplies prepared answers and records what was shown,
// so messages can be checked without a user. Tests that depend on keyboard focus wait for an
// active window first.
class TextPanelFixture : public EditingFixture {
protected:
    TextPanel& panel() { return panels->text(); }

    // Writes into the edit fields directly, so values outside the lists, such as size 999, are
    // possible. A later openForNewElement keeps the font and size but empties the text, which then
    // has to be set again.
    void fill(const QString& font, const QString& size, const QString& text) {
        panel().fontBox().setEditText(font);
        panel().sizeBox().setEditText(size);
        panel().textBox().setPlainText(text);
    }

    // Opens the panel with showForInsert, which keeps the text already filled in. The returned id
    // stands for a new element only if OK accepted the input; after a refusal, compare objectCount
    // instead.
    std::int32_t insert() {
        panel().showForInsert();
        QTest::mouseClick(&panel().okButton(), Qt::LeftButton);
        return session.editing.currentElement;
    }
};

} // namespace

TEST_F(TextPanelFixture, HasItsFieldsUnderTheirOwnNames) {
    EXPECT_EQ(panel().title(), QStringLiteral("添加文字"));
    // findChild goes by object name and type, so a widget that is renamed or gets another type is
    // no longer found and the comparison fails.
    EXPECT_EQ(panel().findChild<QComboBox*>("组合框1"), &panel().fontBox());
    EXPECT_EQ(panel().findChild<QComboBox*>("组合框2"), &panel().sizeBox());
    EXPECT_EQ(panel().findChild<QPushButton*>("颜色选择器1"), &panel().colourButton());
    EXPECT_EQ(panel().findChild<QPlainTextEdit*>("编辑框1"), &panel().textBox());
    EXPECT_EQ(panel().findChild<QPushButton*>("按钮5"), &panel().okButton());

    QStringList sizes;
    for (int i = 0; i < panel().sizeBox().count(); ++i) {
        sizes << panel().sizeBox().itemText(i);
    }
    EXPECT_EQ(sizes, QStringList({"4", "6", "8", "10"}));
    EXPECT_EQ(panel().sizeBox().currentText(), QStringLiteral("4"));
    // Plain family names, each once; without "宋体" a face that writes Chinese is preselected.
    QStringList fonts;
    for (int i = 0; i < panel().fontBox().count(); ++i) {
        fonts << panel().fontBox().itemText(i);
    }
    EXPECT_EQ(fonts, plainFamilyNames(QFontDatabase::families()));
    // removeDuplicates returns how many entries it took out, so 0 proves that each name occurs
    // once.
    EXPECT_EQ(fonts.removeDuplicates(), 0);
    const QString chosen = panel().fontBox().currentText();
    // Which branch runs depends on the fonts installed on the machine, so both have to hold.
    if (QFontDatabase::families().contains(TextPanel::PreferredFont)) {
        EXPECT_EQ(chosen, TextPanel::PreferredFont);
    } else {
        EXPECT_TRUE(QFontDatabase::writingSystems(chosen).contains(QFontDatabase::SimplifiedChinese))
            << chosen.toStdString();
    }
}

TEST(FontFamilies, FoundrySuffixesAndDuplicatesGo) {
    // A bracketed part is cut only at the end of a name. Both C059 entries then become the same
    // name and merge into the first one's place, while brackets inside a name stay.
    EXPECT_EQ(plainFamilyNames({"C059 [UKWN]", "C059 [urw]", "DejaVu Sans", "Noto Sans [GOOG]", "DejaVu Sans",
                                "Name [with] inside"}),
              QStringList({"C059", "DejaVu Sans", "Noto Sans", "Name [with] inside"}));
    EXPECT_EQ(defaultTextFont({"A", "宋体"}, QStringLiteral("宋体")), QStringLiteral("宋体"));
    // With no families to choose from the result is empty; the preferred name is not returned when
    // it is not in the list.
    EXPECT_EQ(defaultTextFont({}, QStringLiteral("宋体")), QString());
}

// This test never gives the box the focus, unlike the typing tests below, and here a text that is
// no size is replaced by 12 immediately.
TEST_F(TextPanelFixture, SizeThatIsNoNumberBecomesTwelveAtOnce) {
    QLineEdit& edit = *panel().sizeBox().lineEdit();
    edit.clear();
    EXPECT_EQ(panel().sizeBox().currentText(), QStringLiteral("12"));
    edit.selectAll();
    // The first key replaces the selected 12 by 1, which is a size; the x then makes it 1x, which
    // is not, so 12 comes back.
    QTest::keyClicks(&edit, "1x");
    EXPECT_EQ(panel().sizeBox().currentText(), QStringLiteral("12"));

    panel().sizeBox().setCurrentIndex(3);
    EXPECT_EQ(panel().sizeBox().currentText(), QStringLiteral("10"));

    // A size is one to three plain digits, with spaces allowed around them. Signs, fractions and a
    // fourth digit are refused, and so are full-width digits, although Unicode counts those as
    // digits too.
    const std::vector<std::pair<QString, bool>> cases{
        {"4", true},   {"10", true},  {" 8 ", true},  {"123", true},   {"", false},    {"  ", false},
        {"1x", false}, {"-3", false}, {"1.5", false}, {"1234", false}, {"１２", false}};
    for (const auto& [text, accepted] : cases) {
        EXPECT_EQ(isTextSize(text), accepted) << text.toStdString();
    }
}

// A size is typed digit by digit; the list's entries must not complete it into another one ("1"
// into "10").
TEST_F(TextPanelFixture, ATypedSizeIsTakenAsTyped) {
    clientArea->activateWindow();
    // Without an active window the box would not really get the focus, and the test would not show
    // what happens while a user types.
    ASSERT_TRUE(QTest::qWaitForWindowActive(clientArea.get()));
    panel().openForNewElement();
    QLineEdit& edit = *panel().sizeBox().lineEdit();
    edit.setFocus();
    // 1 is the beginning of the entry 10, 6 is itself an entry, and 12 is not in the list at all.
    for (const QString& typed : {QStringLiteral("1"), QStringLiteral("6"), QStringLiteral("12")}) {
        edit.selectAll();
        QTest::keyClicks(&edit, typed);
        EXPECT_EQ(panel().sizeBox().currentText(), typed);
    }
}

// While the user types in the size box, it holds exactly what was typed, empty or half-typed; OK then
// refuses what is no size, keeps the panel open and adds nothing.
TEST_F(TextPanelFixture, TypingInTheSizeBoxGivesTheTypedSizeAndOkChecksIt) {
    clientArea->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(clientArea.get()));
    panel().fontBox().setEditText(QStringLiteral("DejaVu Sans"));
    panel().openForNewElement();
    // Has to follow openForNewElement, which empties the text box.
    panel().textBox().setPlainText(QStringLiteral("AB"));
    QLineEdit& edit = *panel().sizeBox().lineEdit();
    // One round of typing: a string in keys is typed character by character, a Qt::Key is pressed
    // as a single key. The shown text is what the box must hold afterwards, and accepted tells
    // whether OK then adds an element.
    struct Typing {
        std::vector<std::variant<const char*, Qt::Key>> keys;
        QString shown;
        bool accepted;
    };
    // The first round passes through an empty box: 10, two Backspaces, then 8. Had the empty box
    // turned into 12 on the way, the result could not be a plain 8. In the last round the spaces
    // stay visible, yet the size is accepted.
    const Typing typings[] = {
        {{"10", Qt::Key_Backspace, Qt::Key_Backspace, "8"}, "8", true},
        {{"10.5"}, "10.5", false},
        {{"99999"}, "99999", false},
        {{"0"}, "0", false},
        {{"12", Qt::Key_Backspace, Qt::Key_Backspace}, "", false},
        {{" 6 "}, " 6 ", true},
    };
    for (const Typing& t : typings) {
        // The previous round ended with a click on OK and a reopened panel, so the focus has to be
        // brought back before typing.
        edit.setFocus();
        edit.selectAll();
        QTest::keyClick(&edit, Qt::Key_Delete);
        for (const auto& key : t.keys) {
            if (std::holds_alternative<Qt::Key>(key)) {
                QTest::keyClick(&edit, std::get<Qt::Key>(key));
            } else {
                QTest::keyClicks(&edit, QString::fromLatin1(std::get<const char*>(key)));
            }
        }
        EXPECT_EQ(panel().sizeBox().currentText(), t.shown) << t.shown.toStdString();

        const std::int32_t count = session.surface.objectCount();
        // Forgets the messages of earlier rounds, so that the error list below belongs to this
        // click alone.
        dialogs.shown.clear();
        QTest::mouseClick(&panel().okButton(), Qt::LeftButton);
        EXPECT_EQ(session.surface.objectCount(), count + (t.accepted ? 1 : 0)) << t.shown.toStdString();
        EXPECT_EQ(dialogs.textsOf("error"),
                  t.accepted ? QStringList() : QStringList{QStringLiteral("字号无效,请输入1到999之间的整数")})
            << t.shown.toStdString();
        EXPECT_EQ(panel().isVisible(), !t.accepted);
        // An accepted round has closed the panel, so it is opened again for the next one, with
        // fresh text because opening empties the box.
        panel().openForNewElement();
        panel().textBox().setPlainText(QStringLiteral("AB"));
    }
}

// The preview is a picture over the label that does not print: it goes when its panel is closed.
TEST_F(TextPanelFixture, ClosingThePanelTakesThePreviewAway) {
    fill(QStringLiteral("DejaVu Sans"), QStringLiteral("10"), QStringLiteral("AB"));
    panel().openForNewElement();
    panel().textBox().setPlainText(QStringLiteral("AB"));
    QTest::mouseClick(&panel().previewButton(), Qt::LeftButton);
    ASSERT_NE(panel().previewLabel(), nullptr);
    // The preview must be seen first; otherwise finding it hidden at the end would prove nothing
    // about closing.
    ASSERT_TRUE(panel().previewLabel()->isVisible());
    QTest::mouseClick(&panel().closeButton(), Qt::LeftButton);
    EXPECT_FALSE(panel().isVisible());
    // Closing only hides the label, so previewLabel still gives an object that can be asked.
    EXPECT_FALSE(panel().previewLabel()->isVisible());
}

TEST_F(TextPanelFixture, SizeTenAtTheReferenceCalibrationIsATwentySixPointFont) {
    session.geometry.fontCalibration = 2.6458;
    panel().sizeBox().setEditText(QStringLiteral("10"));
    EXPECT_EQ(panel().fontFromPanel().pointSize, 26);
    panel().sizeBox().setEditText(QStringLiteral("4"));
    // 4 * 2.6458 = 10.5832 gives 10, so the fraction is cut off; rounding would give 11. For size
    // 10 both ways lead to 26.
    EXPECT_EQ(panel().fontFromPanel().pointSize, 10);
}

TEST_F(TextPanelFixture, StyleButtonsToggleTheirFlagAndPicture) {
    PictureButton& bold = panel().boldButton();
    const QImage plain = textPanelPicture(TextPanelPicture::Bold, false);
    EXPECT_EQ(bold.picture(), plain);

    QTest::mouseClick(&bold, Qt::LeftButton);
    EXPECT_TRUE(session.textPanel.bold);
    // The picture is 24 pixels square, so (0, 0) and (23, 23) are opposite corners of the
    // highlight frame.
    EXPECT_EQ(bold.picture().pixelColor(0, 0), HighlightFrameColour);
    EXPECT_EQ(bold.picture().pixelColor(23, 23), HighlightFrameColour);
    // The frame is one pixel wide: the 22 by 22 pixels inside it must be the same as in the plain
    // picture.
    EXPECT_EQ(bold.picture().copy(1, 1, 22, 22), plain.copy(1, 1, 22, 22));

    QTest::mouseClick(&bold, Qt::LeftButton);
    EXPECT_FALSE(session.textPanel.bold);
    EXPECT_EQ(bold.picture(), plain);
    EXPECT_FALSE(panel().italicButton().isHighlighted());
}

// Tab reaches the six picture buttons in their rows and Space works them as a click does.
TEST_F(TextPanelFixture, TabReachesThePictureButtonsAndSpaceWorksThem) {
    panel().showForInsert();
    ASSERT_TRUE(QTest::qWaitForWindowActive(panel().window()));
    panel().fontBox().setFocus();
    const std::array<QWidget*, 6> buttons = {&panel().boldButton(),       &panel().italicButton(),
                                             &panel().underlineButton(),  &panel().alignmentButton(1),
                                             &panel().alignmentButton(2), &panel().alignmentButton(3)};
    QList<QWidget*> reached;
    // Other widgets may take the focus between the buttons, so up to 12 presses are allowed for
    // the six. The limit also ends the loop if a button cannot be reached.
    for (int i = 0; i < 12 && reached.size() < 6; ++i) {
        // Each Tab goes to the widget that has the focus at that moment, because the previous one
        // moved it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        if (std::find(buttons.begin(), buttons.end(), QApplication::focusWidget()) != buttons.end())
            reached << QApplication::focusWidget();
    }
    // Comparing the lists checks the order as well: the three styles first, then alignments 1 to
    // 3.
    EXPECT_EQ(reached, QList<QWidget*>(buttons.begin(), buttons.end()));

    panel().italicButton().setFocus();
    QTest::keyClick(&panel().italicButton(), Qt::Key_Space);
    EXPECT_TRUE(session.textPanel.italic);
    EXPECT_TRUE(panel().italicButton().isHighlighted());
    QTest::keyClick(&panel().italicButton(), Qt::Key_Space);
    EXPECT_FALSE(session.textPanel.italic);

    panel().alignmentButton(2).setFocus();
    QTest::keyClick(&panel().alignmentButton(2), Qt::Key_Space);
    EXPECT_EQ(session.textPanel.textAlignment, 2);
    EXPECT_TRUE(panel().alignmentButton(2).isHighlighted());
}

// The focus mark sits inside the picture: the highlight frame on the edge keeps its exact colour.
TEST_F(TextPanelFixture, FocusMarkLeavesTheHighlightFrameAsItIs) {
    panel().showForInsert();
    ASSERT_TRUE(QTest::qWaitForWindowActive(panel().window()));
    PictureButton& bold = panel().boldButton();
    QTest::mouseClick(&bold, Qt::LeftButton);
    ASSERT_TRUE(bold.isHighlighted());
    // Takes the focus away from the button, so that the first grab shows it highlighted but
    // without a focus mark.
    panel().textBox().setFocus();
    // grab gives the button as drawn on screen, whereas picture() is only its image. Both are
    // converted to one format so that the comparison is about pixels.
    const QImage unfocused = bold.grab().toImage().convertToFormat(QImage::Format_RGB32);
    bold.setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(bold.hasFocus());
    const QImage focused = bold.grab().toImage().convertToFormat(QImage::Format_RGB32);

    EXPECT_EQ(unfocused, bold.picture().convertToFormat(QImage::Format_RGB32));
    EXPECT_NE(focused, unfocused);
    // Walks along all four edges at once: k runs over the side, and 0 and 23 are its first and
    // last pixel.
    for (int k = 0; k < PictureButtonSide; ++k) {
        for (const QPoint p : {QPoint(k, 0), QPoint(k, 23), QPoint(0, k), QPoint(23, k)})
            EXPECT_EQ(focused.pixelColor(p), HighlightFrameColour) << p.x() << "," << p.y();
    }
    EXPECT_EQ(focused.copy(1, 1, 22, 1), unfocused.copy(1, 1, 22, 1)); // a clear line inside the frame
}

// Ctrl+B, Ctrl+I and Ctrl+U toggle the styles from anywhere in the panel, the text box too.
TEST_F(TextPanelFixture, StyleKeysToggleTheStylesWhileThePanelHasTheFocus) {
    panel().showForInsert();
    ASSERT_TRUE(QTest::qWaitForWindowActive(panel().window()));
    // Pointers to members let one loop check all three styles: style picks the flag in the
    // session, button the getter of the matching picture button.
    const struct {
        Qt::Key key;
        bool TextPanelState::*style;
        PictureButton& (TextPanel::*button)() const;
    } cases[] = {{Qt::Key_B, &TextPanelState::bold, &TextPanel::boldButton},
                 {Qt::Key_I, &TextPanelState::italic, &TextPanel::italicButton},
                 {Qt::Key_U, &TextPanelState::underline, &TextPanel::underlineButton}};
    for (const auto& c : cases) {
        // Both are fields that take typed keys themselves, so the shortcut must work even where a
        // key press would normally edit text.
        for (QWidget* focused :
             {static_cast<QWidget*>(&panel().textBox()), static_cast<QWidget*>(&panel().sizeBox())}) {
            focused->setFocus();
            QTest::keyClick(QApplication::focusWidget(), c.key, Qt::ControlModifier);
            EXPECT_TRUE(session.textPanel.*c.style) << c.key;
            EXPECT_TRUE((panel().*c.button)().isHighlighted()) << c.key;
            // The second press switches the style off again, so each round starts from the same
            // state.
            QTest::keyClick(QApplication::focusWidget(), c.key, Qt::ControlModifier);
            EXPECT_FALSE(session.textPanel.*c.style) << c.key;
        }
    }
    EXPECT_TRUE(panel().textBox().toPlainText().isEmpty()); // the keys typed nothing

    panel().hide(); // outside the panel the keys are not its own
    clientArea->setFocus();
    QTest::keyClick(clientArea.get(), Qt::Key_B, Qt::ControlModifier);
    // The loop left bold off, so a true here could only come from the key pressed outside the
    // panel.
    EXPECT_FALSE(session.textPanel.bold);
}

TEST_F(TextPanelFixture, ExactlyTheCurrentAlignmentIsHighlighted) {
    // Going from 3 down to 1 means each later click must also take the highlight from the button
    // clicked before.
    for (std::int16_t clicked : {3, 2, 1}) {
        QTest::mouseClick(&panel().alignmentButton(clicked), Qt::LeftButton);
        EXPECT_EQ(session.textPanel.textAlignment, clicked);
        for (std::int16_t a : {1, 2, 3}) {
            EXPECT_EQ(panel().alignmentButton(a).isHighlighted(), a == clicked);
        }
    }
}

TEST_F(TextPanelFixture, ColourComesFromTheColourDialog) {
    // The answers are used in order: the first click gets blue, the second an empty answer, which
    // stands for cancelling.
    dialogs.colourAnswers = {QColor(0, 0, 255), std::nullopt};
    QTest::mouseClick(&panel().colourButton(), Qt::LeftButton);
    // Blue sits in the high byte, so QColor(0, 0, 255) becomes 0xFF0000; cancelling afterwards
    // must leave it alone.
    EXPECT_EQ(panel().colour(), 0xFF0000u);
    QTest::mouseClick(&panel().colourButton(), Qt::LeftButton); // cancelled
    EXPECT_EQ(panel().colour(), 0xFF0000u);
    EXPECT_EQ(dialogs.textsOf("colour").size(), 2);
}

TEST_F(TextPanelFixture, InsertingMakesTheWorkedExampleDescriptor) {
    fill(QStringLiteral("宋体"), QStringLiteral("10"), QStringLiteral("AB\n12"));
    panel().setColour(255);
    panel().toggleBold();
    panel().setAlignment(2);
    const std::int32_t id = insert();

    ASSERT_GT(id, SelectionMarkerId);
    // In 1002 the digits are bold on, italic off, underline off and alignment 2. Character 0x03
    // separates font, size and the colour as a decimal number, and 0x06 comes before the text,
    // whose line break is stored as \r\n.
    const QString expected = QStringLiteral("w") + QChar(0x05) + QStringLiteral("1002") + QChar(0x03) +
                             QStringLiteral("宋体") + QChar(0x03) + QStringLiteral("10") + QChar(0x03) +
                             QStringLiteral("255") + QChar(0x06) + QStringLiteral("AB\r\n12");
    EXPECT_EQ(session.surface.getTag(id), expected);
    EXPECT_EQ(session.surface.objectLeft(id), 0);
    EXPECT_EQ(session.surface.objectTop(id), 0);
    EXPECT_TRUE(session.surface.isVisible(id));
    // The selection marker has to stay last in the stacking order, behind which no new element may
    // be placed.
    EXPECT_EQ(session.surface.stackingOrder().back(), SelectionMarkerId);
    EXPECT_FALSE(panel().isVisible());
}

TEST_F(TextPanelFixture, RightAlignmentDrawsLikeLeftAndOnlyTheDescriptorDiffers) {
    // The lines differ in length, so an alignment that shifted them would change the picture.
    fill(QStringLiteral("DejaVu Sans"), QStringLiteral("8"), QStringLiteral("短\n长一些的行"));
    panel().setAlignment(1);
    const std::int32_t left = insert();
    panel().setAlignment(3);
    const std::int32_t right = insert();

    EXPECT_EQ(session.surface.picture(left), session.surface.picture(right));
    QString leftTag = session.surface.getTag(left);
    const QString rightTag = session.surface.getTag(right);
    // Position 5 is the alignment digit: w, the 0x05 character and three style digits come before
    // it.
    EXPECT_EQ(leftTag[5], QLatin1Char('1'));
    EXPECT_EQ(rightTag[5], QLatin1Char('3'));
    // With that one digit exchanged the two tags must be equal, so nothing else may depend on the
    // alignment.
    EXPECT_EQ(leftTag.replace(5, 1, QLatin1Char('3')), rightTag);
}

TEST_F(TextPanelFixture, EditingALongerTextGrowsToTheRightFromTheCorner) {
    fill(QStringLiteral("DejaVu Sans"), QStringLiteral("8"), QStringLiteral("AB"));
    const std::int32_t id = insert();
    // Moved away from (0, 0), where insertion puts it, so that a position reset by editing would
    // be noticed.
    session.surface.moveObject(id, 120, 90);
    const int width = session.surface.objectWidth(id);
    const int height = session.surface.objectHeight(id);

    // The point lies 2 pixels inside the element's corner; clicking it opens the panel for editing
    // that element.
    click(QPoint(122, 92));
    ASSERT_TRUE(panel().isEditing());
    panel().textBox().setPlainText(QStringLiteral("ABABAB"));
    const std::int32_t before = session.surface.objectCount();
    QTest::mouseClick(&panel().okButton(), Qt::LeftButton);

    // The count and the id stay the same: editing replaces the picture and tag of the existing
    // object. The text is still one line, so only its width may grow.
    EXPECT_EQ(session.surface.objectCount(), before);
    EXPECT_EQ(session.surface.objectLeft(id), 120);
    EXPECT_EQ(session.surface.objectTop(id), 90);
    EXPECT_GT(session.surface.objectWidth(id), width);
    EXPECT_EQ(session.surface.objectHeight(id), height);
    EXPECT_TRUE(TextFields::of(parseDescriptor(session.surface.getTag(id))).text == QStringLiteral("ABABAB"));
}

TEST_F(TextPanelFixture, EditingReplacesTheElementThePanelShowsNotALaterRightClickedOne) {
    fill(QStringLiteral("DejaVu Sans"), QStringLiteral("8"), QStringLiteral("first"));
    const std::int32_t first = insert();
    session.surface.moveObject(first, 10, 10);
    const std::int32_t other = addElement(200, 150);
    const QString otherTag = session.surface.getTag(other);

    click(QPoint(12, 12));
    click(QPoint(210, 160), Qt::RightButton); // another element becomes current; the panel stays open
    editor->popupMenu().hide();
    // The case needs the current element and the edited one to differ; if they were the same, the
    // checks below would prove nothing.
    ASSERT_EQ(session.editing.currentElement, other);
    panel().textBox().setPlainText(QStringLiteral("changed"));
    QTest::mouseClick(&panel().okButton(), Qt::LeftButton);

    // OK writes to the element the panel was opened for, whatever session.editing.currentElement
    // says by then.
    EXPECT_EQ(TextFields::of(parseDescriptor(session.surface.getTag(first))).text, QStringLiteral("changed"));
    EXPECT_EQ(session.surface.getTag(other), otherTag);
}

TEST_F(TextPanelFixture, ClickingATextElementFillsEveryField) {
    QImage picture(50, 20, QImage::Format_RGB32);
    picture.fill(Qt::gray);
    const QString tag = composeTextDescriptor(false, true, true, 3, QStringLiteral("Nimbus Sans"),
                                              QStringLiteral("6"), 0x00FF00, QStringLiteral("x\r\ny"));
    // The picture is plain grey and has nothing to do with the tag, so what the panel shows can
    // only come from the descriptor.
    const std::int32_t id = session.surface.createObject(picture, 30, 30, true, tag);
    // Switched on beforehand, so that finding bold off later shows that a click also clears flags
    // and does not merely set them.
    panel().toggleBold();

    click(QPoint(35, 35));

    EXPECT_EQ(panel().editedElement(), id);
    EXPECT_EQ(panel().textBox().toPlainText(), QStringLiteral("x\ny"));
    EXPECT_FALSE(session.textPanel.bold);
    EXPECT_TRUE(session.textPanel.italic && session.textPanel.underline);
    EXPECT_FALSE(panel().boldButton().isHighlighted());
    EXPECT_TRUE(panel().italicButton().isHighlighted() && panel().underlineButton().isHighlighted());
    EXPECT_EQ(session.textPanel.textAlignment, 3);
    EXPECT_TRUE(panel().alignmentButton(3).isHighlighted());
    EXPECT_FALSE(panel().alignmentButton(1).isHighlighted());
    EXPECT_EQ(panel().fontBox().currentText(), QStringLiteral("Nimbus Sans"));
    EXPECT_EQ(panel().sizeBox().currentText(), QStringLiteral("6"));
    EXPECT_EQ(panel().colour(), 0x00FF00u);
    // Reading the fields back must give the identical tag, including \r\n, although the text box
    // itself holds only \n.
    EXPECT_EQ(panel().descriptor(), tag);
}

TEST_F(TextPanelFixture, NewTextEmptiesOnlyTheTextBox) {
    fill(QStringLiteral("DejaVu Serif"), QStringLiteral("8"), QStringLiteral("old"));
    panel().toggleItalic();
    // Puts the panel into editing first, so that openForNewElement has to bring back the button
    // text for a new element.
    panel().showForEdit(5);

    panel().openForNewElement();

    EXPECT_EQ(panel().okButton().text(), QStringLiteral("确定"));
    EXPECT_TRUE(panel().textBox().toPlainText().isEmpty());
    EXPECT_EQ(panel().fontBox().currentText(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(panel().sizeBox().currentText(), QStringLiteral("8"));
    EXPECT_TRUE(session.textPanel.italic);
}

TEST_F(TextPanelFixture, PreviewShowsTheTextAsOneLineUntilTheNextRendering) {
    fill(QStringLiteral("DejaVu Sans"), QStringLiteral("10"), QStringLiteral("AB\nCD"));
    panel().openForNewElement();
    panel().textBox().setPlainText(QStringLiteral("AB\nCD"));
    QTest::mouseClick(&panel().previewButton(), Qt::LeftButton);

    QLabel* preview = panel().previewLabel();
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(preview->isVisible());
    EXPECT_EQ(preview->pos(), QPoint(25, 81));
    EXPECT_EQ(preview->parentWidget(), clientArea.get());
    const QImage shown = preview->pixmap().toImage();
    // The expected picture is rendered from the \r\n form, since the panel converts the box's line
    // breaks first. Only sizes are compared, so the colour plays no part.
    EXPECT_EQ(
        shown.size(),
        renderTextPreview(session.canvas, QStringLiteral("AB\r\nCD"), panel().fontFromPanel(), 0).size());
    EXPECT_TRUE(panel().isVisible());
    // It only shows the text: a press where it lies still reaches the label beneath.
    const QPoint overPreview = preview->geometry().center();
    // childAt passes over widgets that are transparent to the mouse, so it finds view although the
    // preview lies on top.
    EXPECT_EQ(clientArea->childAt(overPreview), view);

    QTest::mouseClick(&panel().okButton(), Qt::LeftButton);
    EXPECT_FALSE(preview->isVisible());
}

TEST_F(TextPanelFixture, TooLargeATextIsRefusedWithAnErrorAndNothingIsAdded) {
    // 999 is still an accepted size, so the refusal must come from the rendered picture being too
    // large, not from the size check.
    fill(QStringLiteral("DejaVu Sans"), QStringLiteral("999"), QStringLiteral("WWWWWWWWWWWWWWWWWWWW"));
    const std::int32_t before = session.surface.objectCount();
    insert();
    EXPECT_EQ(session.surface.objectCount(), before);
    EXPECT_EQ(dialogs.textsOf("error").size(), 1);
}

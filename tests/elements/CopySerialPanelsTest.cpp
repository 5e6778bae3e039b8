// SPDX-License-Identifier: GPL-3.0-or-later
// "每份递增" in the text, barcode and QR panels: the form sets the numbering, the button shows it, OK
// stores it in the element, editing brings it back, and the element on the label shows its first number.
#include "designer/CopySerial.h"
#include "elements/CopySerialButton.h"
#include "elements/qr/QrPanel.h"

#include "designer/EditingFixture.h"
#include "support/CodeReading.h"

#include <QLineEdit>
#include <QPlainTextEdit>

#include <functional>

namespace {

// Drives the panels as a user would: answerForm queues what the numbering form will be given, a
// click on a panel's serial button uses that answer, and confirm presses OK. Results are then read
// from the tag on the label, so a test sees what was stored and not just what the panel holds.
class CopySerialPanelsTest : public EditingFixture {
protected:
    // The form answered: on, prefix, start, step, digits, suffix.
    void answerForm(const QStringList& values) { dialogs.formAnswers.push_back(values); }

    // Returns whichever element is current after the click. If OK is refused that is the earlier
    // one, so callers compare the result with the id from before or with 0.
    std::int32_t confirm(ElementPanel& panel) {
        QTest::mouseClick(&panel.okButton(), Qt::LeftButton);
        return session.editing.currentElement;
    }

    // Empty when the tag carries no numbering.
    std::optional<SerialNumbering> numberingOf(std::int32_t id) const {
        return copySerialOf(parseDescriptor(session.surface.getTag(id)));
    }
};

// In the order of answerForm: on, prefix LOT-, start 7, step 1, four digits, no suffix. The copies
// read LOT-0007, LOT-0008 and so on, the same numbering as the pattern LOT-{7,1,4}.
const QStringList LotNumbers{QStringLiteral("true"), QStringLiteral("LOT-"), QStringLiteral("7"),
                             QStringLiteral("1"),    QStringLiteral("4"),    QString()};

TEST_F(CopySerialPanelsTest, EachPanelStoresShowsAndBringsBackItsNumbering) {
    TextPanel& text = panels->text();
    BarcodePanel& barcode = panels->barcode();
    QrPanel& qr = panels->qr();
    struct Kind {
        ElementPanel* panel;
        CopySerialButton* button;
        std::function<void()> fill; // after opening, which empties the boxes
    };
    const std::vector<Kind> kinds{
        {&text, &text.copySerialButton(), [&] { text.textBox().setPlainText(QStringLiteral("No. {序号}")); }},
        {&barcode, &barcode.copySerialButton(),
         [&] {
             barcode.contentBox().setText(QStringLiteral("0000")); // the number is the whole content
             barcode.widthBox().setText(QStringLiteral("45"));
             barcode.heightBox().setText(QStringLiteral("10"));
         }},
        {&qr, &qr.copySerialButton(), [&] {
             qr.contentBox().setPlainText(QStringLiteral("https://pinvaro.example/{序号}"));
             qr.sizeBox().setText(QStringLiteral("20"));
         }}};

    // The panels go through one script, so they must agree on when the button is checked and what
    // is stored.
    for (const auto& [panel, button, fill] : kinds) {
        SCOPED_TRACE(panel->title().toStdString());
        panel->openForNewElement();
        fill();
        EXPECT_FALSE(button->isChecked());
        // A button reaching past the panel's edge would be cut off on screen.
        EXPECT_TRUE(panel->rect().contains(button->geometry()));
        // The answer has to be queued before the click, since the click opens the form and takes
        // its answer at once.
        answerForm(LotNumbers);
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_TRUE(button->isChecked());
        EXPECT_TRUE(button->toolTip().contains(QStringLiteral("LOT-0007、LOT-0008")));
        // Kept to tell a newly made element from the one that was current before OK.
        const std::int32_t before = session.editing.currentElement;
        const std::int32_t id = confirm(*panel);
        ASSERT_NE(id, before);
        EXPECT_EQ(numberingOf(id), parseSerialPattern(QStringLiteral("LOT-{7,1,4}")));

        // A new element starts without; editing this one shows its numbering again.
        panel->openForNewElement();
        EXPECT_FALSE(button->isChecked());
        panel->openForEditing(id, parseDescriptor(session.surface.getTag(id)));
        EXPECT_TRUE(button->isChecked());
        EXPECT_EQ(button->numbering(), numberingOf(id));

        // Turned off in the form, the element counts no more.
        QStringList off = LotNumbers;
        // The other values stay filled in, so the switch alone must be enough to drop the
        // numbering from the stored tag.
        off[0] = QStringLiteral("false");
        answerForm(off);
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_FALSE(button->isChecked());
        EXPECT_FALSE(numberingOf(confirm(*panel)));
    }
}

TEST_F(CopySerialPanelsTest, TheCodeOnTheLabelShowsTheFirstNumber) {
    BarcodePanel& barcode = panels->barcode();
    barcode.openForNewElement();
    barcode.contentBox().setText(QStringLiteral("A{序号}"));
    barcode.widthBox().setText(QStringLiteral("45"));
    barcode.heightBox().setText(QStringLiteral("10"));
    answerForm(LotNumbers);
    QTest::mouseClick(&barcode.copySerialButton(), Qt::LeftButton);
    const std::int32_t id = confirm(barcode);
    // The last dialog's text is fetched for the message only when the assertion fails; on success
    // nothing may have been shown.
    ASSERT_NE(id, 0) << dialogs.shown.back().text.toStdString();
    // The placeholder gives way to the first number: A followed by LOT-0007.
    EXPECT_EQ(readEveryCode(asSeenByAScanner(session.surface.picture(id), 2)),
              (std::vector<ReadCode>{{QStringLiteral("Code128"), QByteArray("ALOT-0007")}}));
    // The number goes into the picture alone. The stored content keeps its placeholder, which
    // further copies need for their own numbers.
    EXPECT_EQ(BarcodeFields::of(parseDescriptor(session.surface.getTag(id))).content,
              QStringLiteral("A{序号}"));
}

TEST_F(CopySerialPanelsTest, ARefusedNumberSaysSoAndKeepsTheNumbering) {
    CopySerialButton& button = panels->text().copySerialButton();
    // A valid numbering is set first, so there is something for the refused answers to leave
    // untouched.
    answerForm(LotNumbers);
    QTest::mouseClick(&button, Qt::LeftButton);
    // Each pair is a position in the form and a bad value for it: a start that is no number, a
    // step of 10 to the 15th, then digit counts above and below what is accepted.
    for (const auto& [field, typed] :
         std::vector<std::pair<int, QString>>{{2, QStringLiteral("seven")},
                                              {3, QStringLiteral("1000000000000000")},
                                              {4, QStringLiteral("16")},
                                              {4, QStringLiteral("-1")}}) {
        SCOPED_TRACE(typed.toStdString());
        // Dropping earlier messages lets the check below demand exactly one error for this click.
        dialogs.shown.clear();
        QStringList values = LotNumbers;
        // A valid but different start goes in beside the bad step or digits. If the form were
        // taken in part, the numbering would begin at 9 and no longer equal LOT-{7,1,4}.
        values[2] = QStringLiteral("9");
        values[field] = typed;
        answerForm(values);
        QTest::mouseClick(&button, Qt::LeftButton);
        EXPECT_EQ(dialogs.textsOf(QStringLiteral("error")),
                  QStringList{CopySerialButton::NumbersRefusedText});
        EXPECT_EQ(button.numbering(), parseSerialPattern(QStringLiteral("LOT-{7,1,4}")));
        EXPECT_TRUE(button.isChecked());
    }
    // Cancel leaves it as it was too.
    QTest::mouseClick(&button, Qt::LeftButton);
    // No answer was queued for this last click, which is how the form comes to be cancelled.
    EXPECT_TRUE(button.isChecked());
}

} // namespace

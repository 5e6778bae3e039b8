// SPDX-License-Identifier: GPL-3.0-or-later
#include "DocumentsFixture.h"

#include "documents/PaperSizeDialog.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

class PaperSizeDialogTest : public DocumentsTest {
protected:
    PaperSizeDialogTest() {
        session.geometry = LabelGeometry{};
        session.document.labelDefined = false;
        dialog.show();
    }

    void type(const char* field, const QString& text) {
        auto* edit = dialog.findChild<QLineEdit*>(QString::fromLatin1(field));
        ASSERT_NE(edit, nullptr) << field;
        edit->setText(text);
    }
    void click(const char* button) {
        auto* b = dialog.findChild<QPushButton*>(QString::fromLatin1(button));
        ASSERT_NE(b, nullptr) << button;
        QTest::mouseClick(b, Qt::LeftButton);
    }

    ScriptedPaperForms forms;
    PaperSizeDialog dialog{session, dialogs, forms};
};

const QString NoFormQuestion = QStringLiteral("打印机没有对应纸张尺寸,是否添加自定义纸张？");

TEST_F(PaperSizeDialogTest, PresetValuesMatchingAPrinterFormAskNothing) {
    forms.forms = {{"A4", 210, 297, 0, 0, 0, 0}, {"Label", 57, 30, 0, 0, 5, 5}};
    click("okButton");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(session.document.labelDefined);
    EXPECT_EQ(surfaceWidthPixels(session.geometry), 470);
    EXPECT_EQ(surfaceHeightPixels(session.geometry), 300);
    EXPECT_EQ(session.geometry.firstMargin, 0);
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(PaperSizeDialogTest, SizesWithoutAFormAskTheQuestionAndGoOnWhateverTheAnswer) {
    forms.forms = {{"Label", 57, 30, 0, 0, 5, 5}};
    for (const bool answer : {true, false}) {
        session.document.labelDefined = false;
        dialogs.shown.clear();
        dialogs.questionAnswers = {answer};
        type("paperWidthEdit", "57.5");
        type("firstMarginEdit", "2.5");
        type("bottomMarginEdit", "no number");
        click("okButton");
        EXPECT_EQ(dialogs.textsOf("question"), QStringList{NoFormQuestion});
        EXPECT_TRUE(session.document.labelDefined);
        EXPECT_EQ(session.geometry.paperWidth, 57.5);
        EXPECT_EQ(session.geometry.firstMargin, 2.5);
        EXPECT_EQ(session.geometry.bottomMargin, 0);
    }
}

TEST_F(PaperSizeDialogTest, CancelStoresNothing) {
    session.geometry.paperWidth = 11;
    type("paperWidthEdit", "80");
    click("cancelButton");
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(session.geometry.paperWidth, 11);
    EXPECT_FALSE(session.document.labelDefined);
}

TEST_F(PaperSizeDialogTest, APrintableAreaThatCannotBecomeAPictureIsRefusedAndTheDialogStaysOpen) {
    const struct {
        const char* width;
        const char* height;
        const char* left;
        const char* right = "5";
        const char* top = "0";
        const char* first = "0";
    } refused[] = {
        {"2000", "30", "5"},             // 1990 mm: wider than 16 384 pixels
        {"57", "1700", "5"},             // higher
        {"1000", "1000", "0"},           // 10 000 x 10 000 pixels, more than 64 million
        {"0", "30", "0"},                // nothing to print
        {"57", "30", "60"},              // margins wider than the paper
        {"abc", "30", "0"},              // no number counts as 0
        {"1e999", "30", "0"},            // not a finite number
        {"57", "0.05", "5"},             // less than one pixel high
        {"1e300", "30", "1e300", "-50"}, // an impossible paper whose margins cancel out
        {"57", "30", "-100"},            // a negative margin that widens the printable area
        {"57", "30", "5", "-1"},
        {"57", "30", "5", "5", "-10"},
        {"57", "30", "5", "5", "0", "-1"}, // the first copy moved above the paper
        {"57", "30", "5", "5", "0", "2000"},
        {"1638.5", "30", "100", "100"}, // printable 1438.5 mm, but the paper is longer than a picture
        {"57", "1700", "5", "5", "200"},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.width + std::string(" x ") + r.height);
        dialogs.shown.clear();
        type("paperWidthEdit", r.width);
        type("paperHeightEdit", r.height);
        type("leftMarginEdit", r.left);
        type("rightMarginEdit", r.right);
        type("topMarginEdit", r.top);
        type("firstMarginEdit", r.first);
        click("okButton");
        EXPECT_EQ(dialogs.textsOf("error"), QStringList{PaperSizeDialog::paperSizeRefusedText()});
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_FALSE(session.document.labelDefined);
        EXPECT_EQ(session.geometry.paperWidth, 0);
    }
    // The largest sizes still fit.
    type("paperWidthEdit", "1000");
    type("paperHeightEdit", "640");
    type("leftMarginEdit", "0");
    type("rightMarginEdit", "0");
    type("topMarginEdit", "0");
    dialogs.questionAnswers = {true};
    click("okButton");
    EXPECT_TRUE(session.document.labelDefined);
    EXPECT_EQ(static_cast<long>(surfaceWidthPixels(session.geometry)) * surfaceHeightPixels(session.geometry),
              64'000'000L);
    // So does the longest paper side.
    session.document.labelDefined = false;
    type("paperWidthEdit", "1638.4");
    type("paperHeightEdit", "30");
    type("leftMarginEdit", "100");
    type("rightMarginEdit", "100");
    dialogs.questionAnswers = {true};
    click("okButton");
    EXPECT_TRUE(session.document.labelDefined);
    EXPECT_EQ(surfaceWidthPixels(session.geometry), 14384);
}

} // namespace

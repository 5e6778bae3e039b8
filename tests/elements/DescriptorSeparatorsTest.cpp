// SPDX-License-Identifier: GPL-3.0-or-later
// The bytes 0x03, 0x05 and 0x06 split an element's descriptor. A field that holds one would be stored
// cut at it, the rest read as the next field: the panels refuse such fields with their own error text
// and place nothing. Only the text element's text, which runs to the descriptor's end, keeps them.
#include "designer/EditingFixture.h"
#include "support/TestFiles.h"

#include "elements/barcode/BarcodeElement.h"
#include "elements/picture/PicturePanel.h"
#include "elements/qr/QrPanel.h"
#include "elements/text/TextFields.h"
#include "support/PictureFixtures.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <functional>
#include <string>
#include <vector>

namespace {

// One table-driven test runs panel fields against the three separators. Each row pairs a closure,
// which opens a panel, puts the separator into one field and confirms, with the first error text
// expected. The loop clears the recorded dialogs and notes the object count before each run, then
// expects either a refusal with the count unchanged or one new element whose descriptor parses
// back to what was typed. All runs share the fixture's session, panels and dialogs, so each
// closure opens its panel for a new element first.
class DescriptorSeparatorsTest : public EditingFixture {
protected:
    // Writes a real PNG under the given name, which may itself hold a separator, so that the path
    // is the only thing wrong with the picture.
    QString pictureFile(const QString& name) {
        QImage picture(40, 20, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        return writeTestFile(files, name, PictureFixtures::png(picture));
    }

    // Removes itself and the pictures in it when the fixture is destroyed.
    QTemporaryDir files;
};

} // namespace

TEST_F(DescriptorSeparatorsTest, EveryFieldRefusesTheSeparatorsExceptTheTextItself) {
    ASSERT_TRUE(files.isValid());
    const QString sizeMissing = QStringLiteral("请输入条形码尺寸");
    // Taken from the function that words barcode failures, so the row follows any change to that
    // text.
    const QString barcodeRefused =
        barcodeFailureText(BarcodeResult{QImage(), BarcodeFailure::UnencodableContent, 0});
    struct Field {
        std::string name;
        // Fills the panel with good values but for this field, which holds the separator, and confirms.
        std::function<void(const QString& separator)> confirm;
        QString refusal; // the first error shown; empty where the element is placed
    };
    // The closures call pictureFile() only when they run, so each separator gets a file name of
    // its own.
    const std::vector<Field> fields{
        {"QR content",
         [&](const QString& s) {
             panels->qr().openForNewElement();
             panels->qr().contentBox().setPlainText("WIFI:S:office" + s + "T:WPA;P:secret;;");
             panels->qr().sizeBox().setText("20");
             panels->qr().confirm();
         },
         QrPanel::ControlCharacterText},
        {"QR size",
         [&](const QString& s) {
             panels->qr().openForNewElement();
             panels->qr().contentBox().setPlainText("ABC");
             // Both halves are numbers: stored with 0x03 between them, this would read back as
             // size 20 and a further field 1. The refusal expected is the one for a missing size.
             panels->qr().sizeBox().setText("20" + s + "1");
             panels->qr().confirm();
         },
         QrPanel::SizeMissingText},
        {"picture path",
         [&](const QString& s) {
             panels->picture().openForNewElement();
             // The answer is queued before chooseFile() asks for it.
             dialogs.fileAnswers.push_back(pictureFile("logo" + s + "T.png"));
             panels->picture().chooseFile();
             panels->picture().widthBox().setText("4");
             panels->picture().heightBox().setText("2");
             QTest::mouseClick(&panels->picture().okButton(), Qt::LeftButton);
         },
         PicturePanel::ControlCharacterText},
        {"picture width",
         [&](const QString& s) {
             panels->picture().openForNewElement();
             dialogs.fileAnswers.push_back(pictureFile("plain.png"));
             panels->picture().chooseFile();
             panels->picture().widthBox().setText("4" + s + "1");
             panels->picture().heightBox().setText("2");
             QTest::mouseClick(&panels->picture().okButton(), Qt::LeftButton);
         },
         PicturePanel::SizeMissingText},
        {"barcode content",
         [&](const QString& s) {
             panels->barcode().openForNewElement();
             panels->barcode().contentBox().setText("AB" + s + "12");
             panels->barcode().widthBox().setText("40");
             panels->barcode().heightBox().setText("12");
             panels->barcode().confirm();
         },
         barcodeRefused},
        {"barcode height",
         [&](const QString& s) {
             panels->barcode().openForNewElement();
             panels->barcode().contentBox().setText("AB12");
             panels->barcode().widthBox().setText("40");
             // A barcode descriptor lists content, height, width. A height of 12, 0x03, 40 would
             // read back as height 12 and width 40, both plausible, so the cut would go unnoticed.
             panels->barcode().heightBox().setText("12" + s + "40");
             panels->barcode().confirm();
         },
         sizeMissing},
        {"text font name",
         [&](const QString& s) {
             panels->text().openForNewElement();
             panels->text().fontBox().setEditText("DejaVu" + s + "Sans");
             panels->text().textBox().setPlainText("AB");
             QTest::mouseClick(&panels->text().okButton(), Qt::LeftButton);
         },
         TextPanel::FontControlCharacterText},
        {"text itself",
         [&](const QString& s) {
             panels->text().openForNewElement();
             panels->text().fontBox().setEditText("DejaVu Sans");
             panels->text().textBox().setPlainText("A" + s + "B");
             QTest::mouseClick(&panels->text().okButton(), Qt::LeftButton);
         },
         QString()},
    };
    for (const Field& field : fields) {
        // Eight fields by three separators make 24 runs.
        for (const QChar separator : {FieldSeparator, KindEnd, TextSeparator}) {
            // The separator is named by its number, as in "QR size holding 3", since the character
            // itself would not show.
            SCOPED_TRACE(field.name + " holding " + std::to_string(separator.unicode()));
            dialogs.shown.clear();
            const std::int32_t before = session.surface.objectCount();
            field.confirm(QString(separator));
            const QStringList errors = dialogs.textsOf("error");
            if (field.refusal.isEmpty()) {
                EXPECT_TRUE(errors.isEmpty()) << errors.join(" ").toStdString();
                // Stops the test if nothing was placed, because the lines below read and destroy
                // the current element, which must be the new one.
                ASSERT_EQ(session.surface.objectCount(), before + 1);
                const TextFields read =
                    TextFields::of(parseDescriptor(session.surface.getTag(session.editing.currentElement)));
                EXPECT_EQ(read.text, "A" + QString(separator) + "B");
                EXPECT_EQ(read.fontName, QStringLiteral("DejaVu Sans"));
                // The closure leaves the size alone, so the value is compared with what the
                // panel's box holds.
                EXPECT_EQ(read.size, panels->text().sizeBox().currentText());
                session.surface.destroyObject(session.editing.currentElement);
            } else {
                // value(0) gives an empty string when no error was shown, so a missing refusal
                // fails here instead of reading past the list's end.
                EXPECT_EQ(errors.value(0), field.refusal);
                EXPECT_EQ(session.surface.objectCount(), before);
            }
        }
    }
}

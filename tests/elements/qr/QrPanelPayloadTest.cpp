// SPDX-License-Identifier: GPL-3.0-or-later
// The QR panel's 生成内容: a payload's form, its faults, and the text it puts into the content box.
#include "designer/EditingFixture.h"

#include "elements/qr/QrPanel.h"
#include "qr/DecodeHelpers.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

class QrPanelPayloadTest : public EditingFixture {
protected:
    QrPanel& panel() { return panels->qr(); }

    QAction* menuItem(const QString& title) {
        for (QAction* action : panel().payloadMenu().actions())
            if (action->text() == title + QStringLiteral("…"))
                return action;
        return nullptr;
    }
};

// The Wi-Fi form: a fault is told and the form comes back with what was typed; the text built
// replaces the content, counts in the counter, and the element made of it scans as that text.
TEST_F(QrPanelPayloadTest, AWifiFormFillsTheContentAndTheElementScansAsIt) {
    panel().openForNewElement();
    panel().contentBox().setPlainText(QStringLiteral("old content"));
    ASSERT_EQ(panel().payloadButton().menu(), &panel().payloadMenu());
    EXPECT_EQ(panel().payloadMenu().actions().size(), 9);
    QAction* wifi = menuItem(QStringLiteral("Wi-Fi 网络"));
    ASSERT_NE(wifi, nullptr);

    // Fields: ssid, security, password, hidden. First the password is too short.
    dialogs.formAnswers.push_back(QStringList{"Office;1", "WPA/WPA2/WPA3", "short", "false"});
    dialogs.formAnswers.push_back(QStringList{"Office;1", "WPA/WPA2/WPA3", "secret123", "true"});
    wifi->trigger();

    ASSERT_EQ(dialogs.formsShown.size(), 2u);
    EXPECT_EQ(dialogs.textsOf("form"), QStringList({"Wi-Fi 网络", "Wi-Fi 网络"}));
    const QList<FormField>& first = dialogs.formsShown.front();
    ASSERT_EQ(first.size(), 4);
    EXPECT_EQ(first[0].label, QStringLiteral("网络名称(SSID) *"));
    EXPECT_EQ(first[1].input, FormField::Input::Choice);
    EXPECT_EQ(first[1].choices, QStringList({"WPA/WPA2/WPA3", "WEP", "无密码"}));
    EXPECT_EQ(first[3].input, FormField::Input::Flag);
    EXPECT_TRUE(first[0].value.isEmpty());
    ASSERT_EQ(dialogs.textsOf("error").size(), 1);
    EXPECT_TRUE(dialogs.textsOf("error").front().contains(QStringLiteral("WPA 密码")));
    // Nothing typed is lost: the second form opens with the first one's values.
    EXPECT_EQ(dialogs.formsShown.back()[0].value, QStringLiteral("Office;1"));
    EXPECT_EQ(dialogs.formsShown.back()[2].value, QStringLiteral("short"));

    const QString text = QStringLiteral("WIFI:T:WPA;S:Office\\;1;P:secret123;H:true;;");
    EXPECT_EQ(panel().content(), text);
    EXPECT_EQ(panel().lengthCounter().text(), QString::number(text.size()));

    // The content box's own undo brings the old content back, and redo the built one.
    panel().contentBox().undo();
    EXPECT_EQ(panel().content(), QStringLiteral("old content"));
    panel().contentBox().redo();

    panel().sizeBox().setText(QStringLiteral("30"));
    const std::int32_t before = session.surface.objectCount();
    QTest::mouseClick(&panel().okButton(), Qt::LeftButton);
    ASSERT_EQ(session.surface.objectCount(), before + 1);
    const QImage picture = session.surface.picture(session.editing.currentElement);
    QImage label(picture.width() + 80, picture.height() + 80, QImage::Format_RGB32);
    label.fill(Qt::white);
    QPainter(&label).drawImage(40, 40, picture);
    EXPECT_EQ(decodeQr(label), text.toUtf8());

    // The form remembers what built the text.
    dialogs.formAnswers.push_back(std::nullopt);
    wifi->trigger();
    EXPECT_EQ(dialogs.formsShown.back()[2].value, QStringLiteral("secret123"));
}

// A card of several lines: the content box shows its lines, the content holds them with CR LF as
// the card's format asks. Cancel leaves the content as it was.
TEST_F(QrPanelPayloadTest, ACardShowsItsLinesAndCancelChangesNothing) {
    panel().openForNewElement();
    panel().contentBox().setPlainText(QStringLiteral("kept"));
    QAction* vcard = menuItem(QStringLiteral("联系人名片(vCard)"));
    ASSERT_NE(vcard, nullptr);
    dialogs.formAnswers.push_back(std::nullopt);
    vcard->trigger();
    EXPECT_EQ(panel().content(), QStringLiteral("kept"));
    EXPECT_TRUE(dialogs.textsOf("error").isEmpty());

    // Fields: name, org, title, phone, email, address, url, note.
    dialogs.formAnswers.push_back(QStringList{"王五", "", "", "138 0013 8000", "", "", "", ""});
    vcard->trigger();
    EXPECT_EQ(panel().content(), QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nN:王五;;;;\r\nFN:王五\r\n"
                                                "TEL:13800138000\r\nEND:VCARD\r\n"));
    EXPECT_TRUE(panel().contentBox().toPlainText().startsWith(QStringLiteral("BEGIN:VCARD\nVERSION:3.0\n")));
}

} // namespace

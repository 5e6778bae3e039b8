// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/QtDialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

TEST(FileDialogFilter, WindowsFiltersBecomeQtNameFilters) {
    const struct {
        const char* filter;
        const char* qt;
    } cases[] = {
        {"存档(*.hdat)|*.hdat", "存档 (*.hdat)"},
        {"存档|*.hdat", "存档 (*.hdat)"},
        {"PNG|*.png|JPG|*.jpg", "PNG (*.png);;JPG (*.jpg)"},
        {"图片文件|*.jpg;*.bmp;*.png;*.gif", "图片文件 (*.jpg *.bmp *.png *.gif)"},
        {"所有文件(*.*)|*.*", "所有文件 (*.*)"},
        {"模版(*.mdat)|*.hdat", "模版(*.mdat) (*.hdat)"},
        {"|*.png", "*.png"},
        {"", ""},
        {"名|", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(toQtFileFilter(QString::fromUtf8(c.filter)), QString::fromUtf8(c.qt)) << c.filter;
}

TEST(FileDialogFilter, NamesTypedWithoutExtensionGetTheSelectedFiltersOne) {
    const struct {
        const char* name;
        const char* filter;
        const char* result;
    } cases[] = {
        {"/home/u/标签", "存档 (*.hdat)", "/home/u/标签.hdat"},
        {"/home/u/标签.hdat", "存档 (*.hdat)", "/home/u/标签.hdat"},
        {"/home/u/标签.txt", "存档 (*.hdat)", "/home/u/标签.txt"},
        {"/home/u.d/label", "JPG (*.jpg *.jpeg)", "/home/u.d/label.jpg"},
        {"/home/u/label", "所有文件 (*.*)", "/home/u/label"},
        {"/home/u/label", "*", "/home/u/label"},
        {"/home/u/label", "*.png", "/home/u/label.png"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(withFilterExtension(QString::fromUtf8(c.name), QString::fromUtf8(c.filter)),
                  QString::fromUtf8(c.result))
            << c.name;
}

QString repeated(const QString& piece, qsizetype times) {
    QString text;
    for (qsizetype i = 0; i < times; ++i)
        text += piece;
    return text;
}

TEST(MessageText, LongTextsAreCutAfterTheLastWholeLineThatFits) {
    const QString x500(MaxMessageCharacters, u'x');
    const QString x600(600, u'x');
    const QString lines20 = repeated("a\n", MaxMessageLines - 1) + "a";
    const struct {
        const char* name;
        QString text;
        QString shown;
    } cases[] = {
        {"short", "保存失败", "保存失败"},
        {"as long as allowed", x500, x500},
        {"as many lines as allowed", lines20, lines20},
        {"one line too many", lines20 + "\nb", lines20 + "…"},
        {"many short lines", repeated("客服\n", 1000), repeated("客服\n", MaxMessageLines - 1) + "客服…"},
        {"one line too long", x500 + "y", x500.first(MaxMessageCharacters - 1) + "…"},
        {"a long line after a short one", "电话 400\n" + x600, "电话 400…"},
        {"a long line after windows line ends", "电话 400\r\n" + x600, "电话 400…"},
        {"a long line after an empty one", "\n" + x600, "\n" + x600.first(MaxMessageCharacters - 2) + "…"},
        {"a pair of UTF-16 units at the cut", QString(MaxMessageCharacters - 2, u'x') + "😀😀",
         QString(MaxMessageCharacters - 2, u'x') + "…"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString shown = boundedMessageText(c.text);
        EXPECT_EQ(shown, c.shown);
        EXPECT_LE(shown.size(), MaxMessageCharacters);
        EXPECT_LT(shown.count(u'\n'), MaxMessageLines);
    }
}

} // namespace

namespace {

// Acts on the next modal dialog once it is shown, as a user would.
template <typename Dialog> void whenShown(std::function<void(Dialog*)> act) {
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        if (auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            act(dialog);
        }
    });
    timer->start();
}

class QtDialogsTest : public ::testing::Test {
protected:
    QWidget window;
    QtDialogs dialogs{&window};
};

TEST_F(QtDialogsTest, QuestionIsTrueForOkOnly) {
    for (const auto button : {QMessageBox::Ok, QMessageBox::Cancel}) {
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QString title;
        whenShown<QMessageBox>([&](QMessageBox* box) {
            icon = box->icon();
            title = box->windowTitle();
            box->button(button)->click();
        });
        EXPECT_EQ(dialogs.question("继续?"), button == QMessageBox::Ok);
        EXPECT_EQ(icon, QMessageBox::Question);
        EXPECT_EQ(title, "Pinvaro");
    }
    whenShown<QMessageBox>([&](QMessageBox* box) {
        EXPECT_EQ(box->icon(), QMessageBox::NoIcon);
        box->button(QMessageBox::Ok)->click();
    });
    EXPECT_TRUE(dialogs.question("继续?", Dialogs::QuestionIcon::None));
    whenShown<QMessageBox>([&](QMessageBox* box) {
        EXPECT_EQ(box->icon(), QMessageBox::Information);
        EXPECT_EQ(box->standardButtons(), QMessageBox::Ok | QMessageBox::Cancel);
        box->button(QMessageBox::Cancel)->click();
    });
    EXPECT_FALSE(dialogs.question("继续?", Dialogs::QuestionIcon::Information));
}

TEST_F(QtDialogsTest, ErrorShowsAStopIcon) {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString text;
    whenShown<QMessageBox>([&](QMessageBox* box) {
        icon = box->icon();
        text = box->text();
        box->accept();
    });
    dialogs.error("保存失败");
    EXPECT_EQ(icon, QMessageBox::Critical);
    EXPECT_EQ(text, "保存失败");
}

// A huge text (a settings value, say) gives a box that still fits the screen, OK included.
TEST_F(QtDialogsTest, AHugeTextStillGivesABoxWithinTheScreen) {
    const QString texts[] = {
        repeated("客服电话: 400-800-1234, 工作时间 9:00-18:00, 微信 pinvaro\n", 15000), // 900 KB
        // The tallest shape within the bounds: every line but the last short, the last one wrapping.
        repeated("客\n", MaxMessageLines - 1) + QString(100000, u'客'),
    };
    for (const QString& text : texts) {
        QRect box;
        QRect ok;
        QRect screen;
        qsizetype shownSize = 0;
        whenShown<QMessageBox>([&](QMessageBox* message) {
            box = message->frameGeometry();
            QAbstractButton* button = message->button(QMessageBox::Ok);
            ok = QRect(button->mapToGlobal(QPoint(0, 0)), button->size());
            screen = message->screen()->availableGeometry();
            shownSize = message->text().size();
            message->accept();
        });
        dialogs.information(text);
        EXPECT_LE(shownSize, MaxMessageCharacters);
        EXPECT_LE(box.height(), screen.height());
        EXPECT_TRUE(screen.contains(ok)) << ok.y() << " " << screen.height();
    }
}

// A settings value is shown as written: markup in it is text, never HTML that could load files.
TEST_F(QtDialogsTest, MessageTextsAreShownAsPlainText) {
    const QString text = "<img src=\"/any/path.png\"><b>客服</b>";
    for (const auto& show : std::initializer_list<std::function<void()>>{[&] { dialogs.information(text); },
                                                                         [&] { dialogs.error(text); },
                                                                         [&] { dialogs.question(text); }}) {
        Qt::TextFormat format = Qt::RichText;
        QString shown;
        whenShown<QMessageBox>([&](QMessageBox* box) {
            format = box->textFormat();
            shown = box->text();
            box->button(QMessageBox::Ok)->click();
        });
        show();
        EXPECT_EQ(format, Qt::PlainText);
        EXPECT_EQ(shown, text);
    }
}

// The box starts empty and takes a number as typed; OK stays disabled until the entry is a number.
TEST_F(QtDialogsTest, NumberInputTakesTypedDecimalsAndCancelGivesNothing) {
    const struct {
        const char* typed;
        const char* shown; // what the box holds once the keys are typed
        std::optional<double> result;
    } cases[] = {
        {"3", "3", 3.0},           {"-12345.25", "-12345.25", -12345.25},
        {"0.125", "0.125", 0.125}, {"", "", std::nullopt},
        {"-", "-", std::nullopt},  {"abc", "", std::nullopt},
        {"1,5", "15", 15.0},
    };
    for (const auto& c : cases) {
        QString initial = QStringLiteral("?");
        QString shown;
        bool okEnabled = false;
        whenShown<QInputDialog>([&](QInputDialog* input) {
            auto* entry = input->findChild<QLineEdit*>();
            auto* buttons = input->findChild<QDialogButtonBox*>();
            if (!entry || !buttons) {
                ADD_FAILURE() << "the number box has no entry or buttons";
                input->reject();
                return;
            }
            initial = entry->text();
            QTest::keyClicks(entry, QString::fromUtf8(c.typed));
            shown = entry->text();
            okEnabled = buttons->button(QDialogButtonBox::Ok)->isEnabled();
            QTest::keyClick(entry, Qt::Key_Return); // as a user confirms
            if (input->isVisible())
                input->reject(); // OK could not be pressed: the user gives up
        });
        EXPECT_EQ(dialogs.inputNumber("调整层次", "数值越高越越置顶上"), c.result) << c.typed;
        EXPECT_EQ(initial, "") << c.typed;
        EXPECT_EQ(shown, QString::fromUtf8(c.shown)) << c.typed;
        EXPECT_EQ(okEnabled, c.result.has_value()) << c.typed;
    }
    whenShown<QInputDialog>([](QInputDialog* input) {
        QTest::keyClicks(input->findChild<QLineEdit*>(), "7");
        input->reject();
    });
    EXPECT_EQ(dialogs.inputNumber("调整层次", "数值越高越越置顶上"), std::nullopt);
}

// The copy-count box starts with its preset, selected so that typing replaces it, and takes digits only.
TEST_F(QtDialogsTest, WholeNumberInputStartsWithThePresetAndTakesDigitsOnly) {
    const struct {
        const char* typed;
        std::optional<QString> result;
    } cases[] = {
        {"3", "3"}, {"12", "12"}, {"-2", "2"}, {"abc", "1"}, {"4.5", "45"}, {"1234567890", "123456789"},
    };
    for (const auto& c : cases) {
        QString initial;
        QString title;
        whenShown<QInputDialog>([&](QInputDialog* input) {
            auto* entry = input->findChild<QLineEdit*>();
            if (!entry) {
                ADD_FAILURE() << "the count box has no entry";
                input->reject();
                return;
            }
            initial = entry->text();
            title = input->windowTitle();
            QTest::keyClicks(entry, QString::fromUtf8(c.typed));
            QTest::keyClick(entry, Qt::Key_Return);
        });
        EXPECT_EQ(dialogs.inputWholeNumber("输入打印份数", "请输入打印份数", "1"), c.result) << c.typed;
        EXPECT_EQ(initial, "1");
        EXPECT_EQ(title, "输入打印份数");
    }
    // An emptied box is confirmed as empty; Cancel gives nothing.
    whenShown<QInputDialog>([](QInputDialog* input) {
        QTest::keyClick(input->findChild<QLineEdit*>(), Qt::Key_Backspace);
        QTest::keyClick(input->findChild<QLineEdit*>(), Qt::Key_Return);
    });
    EXPECT_EQ(dialogs.inputWholeNumber("输入打印份数", "请输入打印份数", "1"), QString());
    whenShown<QInputDialog>([](QInputDialog* input) { input->reject(); });
    EXPECT_EQ(dialogs.inputWholeNumber("输入打印份数", "请输入打印份数", "1"), std::nullopt);
}

TEST_F(QtDialogsTest, SaveDialogAddsTheSelectedFiltersExtension) {
    QTemporaryDir folder;
    const QString oldCurrent = QDir::currentPath();
    QDir::setCurrent(folder.path());
    const struct {
        const char* filter;
        const char* typed;
        const char* saved;
    } cases[] = {
        {"JPG", "label", "label.jpg"}, {"PNG", "label", "label.png"}, {"PNG", "label.bmp", "label.bmp"}};
    for (const auto& c : cases) {
        whenShown<QFileDialog>([&](QFileDialog* dialog) {
            dialog->selectNameFilter(QString::fromUtf8(c.filter) + " (*." +
                                     QString::fromUtf8(c.filter).toLower() + ")");
            auto* nameBox = dialog->findChild<QLineEdit*>("fileNameEdit"); // where the user types
            if (!nameBox) {
                ADD_FAILURE() << "the file dialog has no name box";
                dialog->reject();
                return;
            }
            nameBox->setText(QString::fromUtf8(c.typed));
            static_cast<QDialog*>(dialog)->accept(); // as the Save button does
        });
        const auto path = dialogs.saveFileName("PNG|*.png|JPG|*.jpg");
        ASSERT_TRUE(path.has_value()) << c.typed;
        EXPECT_EQ(QFileInfo(*path).fileName(), QString::fromUtf8(c.saved));
    }
    whenShown<QFileDialog>([](QFileDialog* dialog) { dialog->reject(); });
    EXPECT_EQ(dialogs.saveFileName("存档(*.hdat)|*.hdat"), std::nullopt);
    QDir::setCurrent(oldCurrent);
}

// Both file dialogs open in the folder they are given, far from the current one.
TEST_F(QtDialogsTest, FileDialogsStartInTheFolderGiven) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (const char* kind : {"open", "save"}) {
        QString shownFolder;
        whenShown<QFileDialog>([&](QFileDialog* dialog) {
            shownFolder = dialog->directory().absolutePath();
            dialog->reject();
        });
        const auto path = std::string(kind) == "open" ? dialogs.openFileName("PNG|*.png", folder.path())
                                                      : dialogs.saveFileName("PNG|*.png", folder.path());
        EXPECT_EQ(path, std::nullopt) << kind;
        EXPECT_EQ(shownFolder, QDir(folder.path()).absolutePath()) << kind;
    }
}

} // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
#include "DocumentsFixture.h"

#include "designer/DesignSurface.h"
#include "documents/BlobTextCodec.h"
#include "documents/LabelFileFormat.h"
#include "documents/PaperSizeDialog.h"
#include "documents/TemplateGallery.h"
#include "documents/TemplateStore.h"
#include "platform/UrlOpener.h"
#include "platform/WebAddresses.h"
#include "support/FileSizeLimit.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

class RecordingUrlOpener : public UrlOpener {
public:
    QList<QUrl> opened;
    bool succeeds = true;
    bool openUrl(const QUrl& url) override {
        opened << url;
        return succeeds;
    }
};

class TemplateGalleryTest : public DocumentsTest {
protected:
    TemplateGalleryTest() {
        addresses.banner1 = QUrl("https://one.example/");
        addresses.banner2 = QUrl("https://two.example/");
        addresses.banner3 = QUrl("https://three.example/");
    }

    QString templateFolder() const { return pathInHome("m"); }

    // A template of paper width `width`, with a thumbnail unless told otherwise.
    void writeTemplate(const QString& name, double width, bool withThumbnail = true) {
        writeTemplateIn(templateFolder(), name, width, withThumbnail);
    }
    void writeTemplateIn(const QString& folder, const QString& name, double width,
                         bool withThumbnail = true) {
        QDir().mkpath(folder);
        LabelSession t;
        t.surface.createObject(selectionMarkerPicture(), -20, -20, false, SelectionMarkerTag);
        t.surface.createObject(filled(8, 8, qRgb(0, 0, 0)), 2, 2, true,
                               "t\x05" + name +
                                   "\x03"
                                   "1\x03"
                                   "1");
        defineLabel(t, width, 30, 0, 0, 0, 0);
        ASSERT_TRUE(
            writeBytes(folder + "/" + name + ".mdat", formatLabelFile(t.geometry, t.surface.saveState())));
        if (withThumbnail) {
            ASSERT_TRUE(filled(60, 30, qRgb(0, 0, 0)).save(folder + "/" + name + ".bmp"));
        }
    }

    std::unique_ptr<TemplateGallery> openGallery() {
        auto gallery = std::make_unique<TemplateGallery>(session, commands, dialogs, forms, urls, addresses);
        gallery->show();
        return gallery;
    }

    template <typename T> static T* child(QWidget& parent, const QString& name) {
        T* found = parent.findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    static QString text(QWidget& gallery, const QString& name) {
        return child<QLabel>(gallery, name)->text();
    }
    static void release(QWidget* widget) { QTest::mouseRelease(widget, Qt::LeftButton, {}, QPoint(10, 10)); }

    static QStringList captions(QWidget& gallery) {
        QStringList texts;
        for (int j = 1; j <= 5; ++j)
            texts << text(gallery, QStringLiteral("slotCaption%1").arg(j));
        return texts;
    }

    // Answers the paper size dialog that the blank-label box opens modally.
    static void answerPaperDialog(TemplateGallery& gallery, const char* button) {
        QTimer::singleShot(0, &gallery, [&gallery, button] {
            auto* dialog = gallery.findChild<PaperSizeDialog*>();
            ASSERT_NE(dialog, nullptr);
            QTest::mouseClick(dialog->findChild<QPushButton*>(QString::fromLatin1(button)), Qt::LeftButton);
        });
    }

    ScriptedPaperForms forms;
    RecordingUrlOpener urls;
    WebAddresses addresses;
};

TEST_F(TemplateGalleryTest, TemplatesAreShownFiveToAPageInNameOrder) {
    const struct {
        int templates;
        int pages;
    } cases[] = {{0, 1}, {5, 1}, {6, 2}, {10, 2}, {11, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.templates);
        QDir(templateFolder()).removeRecursively();
        QStringList names;
        for (int i = c.templates; i >= 1; --i) { // written in reverse, listed by name
            names.prepend(QStringLiteral("t%1").arg(i, 2, 10, QLatin1Char('0')));
            writeTemplate(names.first(), 40 + i);
        }
        auto gallery = openGallery();
        EXPECT_EQ(text(*gallery, "pageCountLabel"), QString::number(c.pages));
        auto* next = child<QPushButton>(*gallery, "nextPageButton");
        auto* previous = child<QPushButton>(*gallery, "previousPageButton");

        for (int page = 0; page < c.pages; ++page) {
            EXPECT_EQ(text(*gallery, "pageNumberLabel"), QString::number(page + 1));
            QStringList expected = names.mid(page * 5, 5);
            const auto filledSlots = expected.size();
            while (expected.size() < 5)
                expected << QString();
            EXPECT_EQ(captions(*gallery), expected);
            for (int j = 1; j <= 5; ++j) {
                const QLabel* slot = child<QLabel>(*gallery, QStringLiteral("templateSlot%1").arg(j));
                EXPECT_EQ(!slot->pixmap().isNull(), j <= filledSlots) << j;
            }
            QTest::mouseClick(next, Qt::LeftButton);
        }
        // Past the last page and before the first nothing changes.
        EXPECT_EQ(text(*gallery, "pageNumberLabel"), QString::number(c.pages));
        for (int page = 0; page < c.pages + 1; ++page)
            QTest::mouseClick(previous, Qt::LeftButton);
        EXPECT_EQ(text(*gallery, "pageNumberLabel"), "1");
        EXPECT_EQ(captions(*gallery).first(), names.value(0));
    }
}

TEST(GalleryLastPage, FollowsTheTemplateCount) {
    const std::pair<int, int> cases[] = {{0, 0}, {1, 0}, {5, 0}, {6, 1}, {10, 1}, {11, 2}, {15, 2}, {16, 3}};
    for (const auto& [count, lastPage] : cases)
        EXPECT_EQ(galleryLastPage(count), lastPage) << count;
}

// A name is shown as typed, never read as markup, and a name too long for its caption is shortened
// there with the whole name as its tip; the slot still picks the template of that name.
TEST_F(TemplateGalleryTest, CaptionsShowEveryNameReadablyAndPickByTheWholeName) {
    const QString markup = QStringLiteral("<b>x");
    const QString longName = QString(40, QChar(u'长')) + QStringLiteral("名");
    writeTemplate(markup, 41);
    writeTemplate(longName, 42);
    auto gallery = openGallery();

    auto* markupCaption = child<QLabel>(*gallery, "slotCaption1");
    EXPECT_GE(markupCaption->sizeHint().width(), markupCaption->fontMetrics().horizontalAdvance(markup));
    auto* longCaption = child<QLabel>(*gallery, "slotCaption2");
    EXPECT_LE(longCaption->fontMetrics().horizontalAdvance(longCaption->text()), longCaption->width());
    EXPECT_EQ(longCaption->toolTip(), longName);

    release(child<QLabel>(*gallery, "templateSlot2"));
    EXPECT_EQ(gallery->result(), QDialog::Accepted);
    EXPECT_EQ(session.geometry.paperWidth, 42);
    EXPECT_TRUE(dialogs.textsOf("error").isEmpty());
}

TEST_F(TemplateGalleryTest, PickingATemplateGivesAnUntitledLabelEvenAfterOpen) {
    writeTemplate("a.b", 66, /*withThumbnail=*/false);
    session.document.labelDefined = false;
    session.document.documentPath = pathInHome("opened.hdat");
    auto gallery = openGallery();
    EXPECT_EQ(captions(*gallery).first(), "a.b");
    EXPECT_TRUE(child<QLabel>(*gallery, "templateSlot1")->pixmap().isNull());

    release(child<QLabel>(*gallery, "templateSlot2")); // empty slot: nothing happens
    EXPECT_TRUE(gallery->isVisible());

    release(child<QLabel>(*gallery, "templateSlot1"));
    EXPECT_FALSE(gallery->isVisible());
    EXPECT_EQ(gallery->result(), QDialog::Accepted);
    EXPECT_TRUE(session.document.labelDefined);
    EXPECT_TRUE(session.document.documentPath.isEmpty());
    EXPECT_EQ(session.geometry.paperWidth, 66);
    EXPECT_EQ(session.surface.getTag(2), QString("t\x05"
                                                 "a.b\x03"
                                                 "1\x03"
                                                 "1"));
    EXPECT_TRUE(session.surface.isVisible(SelectionMarkerId));

    commands.saveDocument(); // untitled: asks for a name instead of writing over the opened file
    EXPECT_EQ(dialogs.textsOf("save").size(), 1);
}

TEST_F(TemplateGalleryTest, ABrokenTemplateIsReportedAndTheGalleryStaysOpen) {
    QDir().mkpath(templateFolder());
    ASSERT_TRUE(writeBytes(templateFolder() + "/broken.mdat", "57\r\n30\r\n"));
    session.document.labelDefined = false;
    auto gallery = openGallery();
    release(child<QLabel>(*gallery, "templateSlot1"));
    EXPECT_EQ(dialogs.textsOf("error"), QStringList{"文件打开失败"});
    EXPECT_TRUE(gallery->isVisible());
    EXPECT_FALSE(session.document.labelDefined);
}

TEST_F(TemplateGalleryTest, ATemplateWithANegativeMarginIsNotPicked) {
    QDir().mkpath(templateFolder());
    const QByteArray state = encodeBlobText(session.surface.saveState()).toLatin1();
    ASSERT_TRUE(
        writeBytes(templateFolder() + "/negative.mdat", "57\r\n30\r\n-100\r\n5\r\n0\r\n0\r\n" + state));
    session.document.labelDefined = false;
    EXPECT_FALSE(commands.pickTemplate("negative"));
    EXPECT_EQ(dialogs.textsOf("error"), QStringList{"文件打开失败"});
    EXPECT_FALSE(session.document.labelDefined);
    EXPECT_EQ(session.geometry.leftMargin, 5);
}

TEST_F(TemplateGalleryTest, BlankLabelBoxOpensThePaperDialog) {
    session.document.labelDefined = false;
    session.surface.createObject(filled(8, 8, qRgb(0, 0, 0)), 2, 2, true,
                                 "t\x05"
                                 "x\x03"
                                 "1\x03"
                                 "1");
    session.document.documentPath = pathInHome("old.hdat");
    auto gallery = openGallery();
    auto* box = child<QLabel>(*gallery, "blankLabelBox");

    answerPaperDialog(*gallery, "cancelButton");
    release(box);
    EXPECT_TRUE(gallery->isVisible());
    EXPECT_FALSE(session.document.labelDefined);
    EXPECT_EQ(session.surface.objectCount(), 2);

    answerPaperDialog(*gallery, "okButton");
    release(box);
    EXPECT_FALSE(gallery->isVisible());
    EXPECT_TRUE(session.document.labelDefined);
    EXPECT_TRUE(session.document.documentPath.isEmpty());
    EXPECT_EQ(session.surface.saveState(), session.emptySurfaceState);
    EXPECT_EQ(session.geometry.paperWidth, 57);
}

TEST_F(TemplateGalleryTest, EscapeClosesWithoutAChoice) {
    session.document.labelDefined = false;
    auto gallery = openGallery();
    QTest::keyClick(gallery.get(), Qt::Key_Escape);
    EXPECT_FALSE(gallery->isVisible());
    EXPECT_EQ(gallery->result(), QDialog::Rejected);
    EXPECT_FALSE(session.document.labelDefined);
}

// Tab reaches box 1, the filled slots and the paging buttons in turn; a framed box shows where it is.
TEST_F(TemplateGalleryTest, TabGoesThroughBoxOneTheFilledSlotsAndThePagingButtons) {
    for (const char* name : {"a", "b", "c"})
        writeTemplate(name, 40);
    auto gallery = openGallery();
    ASSERT_TRUE(QTest::qWaitForWindowActive(gallery.get()));
    auto* frame = child<QFrame>(*gallery, "boxFocusFrame");
    const QStringList expected = {"templateSlot1",      "templateSlot2",  "templateSlot3",
                                  "previousPageButton", "nextPageButton", "blankLabelBox"};
    EXPECT_EQ(QApplication::focusWidget(), child<QWidget>(*gallery, "blankLabelBox"));
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(frame->geometry(), child<QWidget>(*gallery, "blankLabelBox")->geometry());
    for (const QString& name : expected) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        EXPECT_EQ(focused->objectName(), name);
        const bool isBox = name.startsWith("template") || name == "blankLabelBox";
        EXPECT_EQ(frame->isVisible(), isBox) << name.toStdString();
        if (isBox) {
            EXPECT_EQ(frame->geometry(), focused->geometry()) << name.toStdString();
        }
    }
}

// The arrows move between the filled boxes of the two rows; an empty slot is passed over.
TEST_F(TemplateGalleryTest, ArrowKeysMoveTheFocusBetweenTheBoxes) {
    for (const char* name : {"a", "b", "c", "d"})
        writeTemplate(name, 40);
    auto gallery = openGallery();
    ASSERT_TRUE(QTest::qWaitForWindowActive(gallery.get()));
    // Box 1, slots 1 and 2 on the top row; slots 3 to 5 below, slot 5 empty.
    const struct {
        Qt::Key key;
        const char* focused;
    } steps[] = {
        {Qt::Key_Left, "blankLabelBox"},  {Qt::Key_Up, "blankLabelBox"},    {Qt::Key_Right, "templateSlot1"},
        {Qt::Key_Right, "templateSlot2"}, {Qt::Key_Right, "templateSlot3"}, {Qt::Key_Right, "templateSlot4"},
        {Qt::Key_Right, "templateSlot4"}, {Qt::Key_Up, "templateSlot1"},    {Qt::Key_Down, "templateSlot4"},
        {Qt::Key_Down, "templateSlot4"},  {Qt::Key_Left, "templateSlot3"},  {Qt::Key_Up, "blankLabelBox"},
        {Qt::Key_Right, "templateSlot1"}, {Qt::Key_Right, "templateSlot2"}, {Qt::Key_Down, "templateSlot2"},
    };
    for (const auto& step : steps) {
        QTest::keyClick(QApplication::focusWidget(), step.key);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), step.focused) << step.key;
    }
}

// Return, Enter and Space act as the click: a slot picks its template, box 1 opens the paper dialog.
TEST_F(TemplateGalleryTest, ActivationKeysChooseTheFocusedBox) {
    writeTemplate("a", 41);
    writeTemplate("b", 42);
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
        SCOPED_TRACE(key);
        session.document.labelDefined = false;
        auto gallery = openGallery();
        ASSERT_TRUE(QTest::qWaitForWindowActive(gallery.get()));
        answerPaperDialog(*gallery, "cancelButton");
        ASSERT_EQ(gallery->focusWidget(), child<QWidget>(*gallery, "blankLabelBox"));
        QTest::keyClick(gallery->focusWidget(), key); // box 1: the paper dialog, cancelled
        EXPECT_TRUE(gallery->isVisible());
        EXPECT_FALSE(session.document.labelDefined);

        QTest::keyClick(gallery->focusWidget(), Qt::Key_Right);
        QTest::keyClick(gallery->focusWidget(), Qt::Key_Right);
        QTest::keyClick(gallery->focusWidget(), key);
        EXPECT_EQ(gallery->result(), QDialog::Accepted);
        EXPECT_FALSE(gallery->isVisible());
        EXPECT_EQ(session.geometry.paperWidth, 42);
    }
}

// PageUp and PageDown page as the buttons do; a slot left empty hands the focus on.
TEST_F(TemplateGalleryTest, PageKeysTurnThePagesAndKeepTheFocusOnAFilledBox) {
    for (int i = 1; i <= 7; ++i)
        writeTemplate(QStringLiteral("t%1").arg(i), 40 + i);
    auto gallery = openGallery();
    ASSERT_TRUE(QTest::qWaitForWindowActive(gallery.get()));
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right); // slot 4
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown);
    EXPECT_EQ(text(*gallery, "pageNumberLabel"), "2");
    EXPECT_EQ(QApplication::focusWidget()->objectName(), "templateSlot2");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown); // no page after the last
    EXPECT_EQ(text(*gallery, "pageNumberLabel"), "2");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageUp);
    EXPECT_EQ(text(*gallery, "pageNumberLabel"), "1");
    EXPECT_EQ(QApplication::focusWidget()->objectName(), "templateSlot2");

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); // from a paging button too
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), "previousPageButton");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown);
    EXPECT_EQ(text(*gallery, "pageNumberLabel"), "2");
}

TEST_F(TemplateGalleryTest, BannersRotateAndOpenTheirAddresses) {
    auto gallery = openGallery();
    auto* timer = child<QTimer>(*gallery, "bannerTimer");
    auto dotColours = [&] {
        QList<QRgb> colours;
        for (int k = 1; k <= 3; ++k) {
            const auto* dot = child<QLabel>(*gallery, QStringLiteral("bannerDot%1").arg(k));
            colours << (dot->palette().color(QPalette::Window).rgb() & 0xFFFFFF);
        }
        return colours;
    };
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 3000);
    EXPECT_EQ(gallery->bannerIndex(), 1);
    EXPECT_EQ(dotColours(), (QList<QRgb>{0xC0C0C0, 0x808080, 0x808080}));
    EXPECT_FALSE(child<QLabel>(*gallery, "banner")->pixmap().isNull());

    gallery->showNextBanner();
    EXPECT_EQ(dotColours(), (QList<QRgb>{0x808080, 0xC0C0C0, 0x808080}));
    gallery->showNextBanner();
    gallery->showNextBanner();
    EXPECT_EQ(gallery->bannerIndex(), 1);

    // A press gives the chosen banner a full period, however long the previous one was shown.
    QTest::qWait(700);
    auto* dot3 = child<QLabel>(*gallery, "bannerDot3");
    QTest::mousePress(dot3, Qt::LeftButton, {}, QPoint(8, 8));
    QTest::mouseRelease(dot3, Qt::LeftButton, {}, QPoint(8, 8));
    EXPECT_EQ(gallery->bannerIndex(), 3);
    EXPECT_EQ(dotColours(), (QList<QRgb>{0x808080, 0x808080, 0xC0C0C0}));
    EXPECT_TRUE(timer->isActive());
    EXPECT_GT(timer->remainingTime(), 2600);
    EXPECT_TRUE(urls.opened.isEmpty());

    release(child<QLabel>(*gallery, "banner"));
    EXPECT_EQ(urls.opened, QList<QUrl>{addresses.banner3});
    EXPECT_TRUE(dialogs.textsOf("error").isEmpty());

    // Without a browser the address is shown, so it can be copied.
    urls.succeeds = false;
    release(child<QLabel>(*gallery, "banner"));
    EXPECT_EQ(dialogs.textsOf("error"), QStringList{addressNotOpenedText(addresses.banner3)});
}

TEST_F(TemplateGalleryTest, SaveTemplateRefusesTakenAndUnsafeNamesAndAsksAgain) {
    writeTemplate("taken", 50);
    session.document.documentPath = pathInHome("doc.hdat");
    session.surface.moveObject(SelectionMarkerId, 0, 0);
    dialogs.textAnswers = {QString(),           QString("."),
                           QString(".."),       QString("../escape"),
                           QString("a\\b"),     QString("a") + QChar(0) + "b",
                           QString("taken"),    QString("   "),
                           QString("\t\u3000"), QString("新模版.v2")};
    commands.saveTemplate();

    EXPECT_EQ(dialogs.textsOf("inputText").size(), 10);
    EXPECT_EQ(dialogs.textsOf("inputText").first(), "请输入模版模板名称");
    QStringList expectedErrors(6, "模版名称无效,请重新输入");
    expectedErrors << "存档名称重复,请重新输入"
                   << "模版名称无效,请重新输入"
                   << "模版名称无效,请重新输入";
    EXPECT_EQ(dialogs.textsOf("error"), expectedErrors);

    const auto layout = fileBytes(templateFolder() + "/新模版.v2.mdat");
    ASSERT_TRUE(layout);
    const auto content = parseLabelFile(*layout);
    ASSERT_TRUE(content);
    EXPECT_EQ(content->paperWidth, 57);
    EXPECT_EQ(content->surfaceState, session.surface.saveState());
    EXPECT_EQ(QImage(templateFolder() + "/新模版.v2.bmp").size(), QSize(470, 300));
    EXPECT_FALSE(session.surface.isVisible(SelectionMarkerId));
    EXPECT_EQ(session.document.documentPath, pathInHome("doc.hdat"));
    EXPECT_EQ(QDir(home.path()).entryList(QDir::Files | QDir::NoDotAndDotDot),
              QStringList{}); // nothing escaped
    EXPECT_EQ(TemplateStore::templateNames(), (QStringList{"taken", "新模版.v2"}));
}

// Blanks around a typed name are not part of it: the files and the caption carry the trimmed name,
// and a name taken apart from its blanks is taken.
TEST_F(TemplateGalleryTest, SaveTemplateTrimsTheName) {
    writeTemplate("taken", 50);
    dialogs.textAnswers = {QString(" taken\t"), QString("  标签 ")};
    commands.saveTemplate();
    EXPECT_EQ(dialogs.textsOf("error"), QStringList{"存档名称重复,请重新输入"});
    EXPECT_TRUE(QFile::exists(templateFolder() + "/标签.mdat"));
    EXPECT_TRUE(QFile::exists(templateFolder() + "/标签.bmp"));
    EXPECT_EQ(TemplateStore::templateNames(), (QStringList{"taken", "标签"}));
}

TEST_F(TemplateGalleryTest, CancellingAfterATakenNameSavesNothingAndAMissingFolderIsCreated) {
    ASSERT_FALSE(QDir(templateFolder()).exists());
    dialogs.textAnswers = {QString("first")};
    commands.saveTemplate();
    EXPECT_TRUE(QFile::exists(templateFolder() + "/first.mdat"));

    const auto before = QDir(templateFolder()).entryList(QDir::Files);
    dialogs.shown.clear();
    dialogs.textAnswers = {QString("first")}; // then the empty queue cancels
    commands.saveTemplate();
    EXPECT_EQ(dialogs.textsOf("error"), QStringList{"存档名称重复,请重新输入"});
    EXPECT_EQ(QDir(templateFolder()).entryList(QDir::Files), before);
}

// 保存模版 onto a disk that fills up, with the thumbnail or with the layout: the error box, and no half
// template (a thumbnail without its layout, or a short layout) in the folder.
TEST_F(TemplateGalleryTest, ATemplateThatDoesNotFitOnTheDiskLeavesNothingBehind) {
    dialogs.textAnswers = {QString("probe")};
    commands.saveTemplate();
    const qint64 thumbnail = QFileInfo(templateFolder() + "/probe.bmp").size();
    const qint64 layout = QFileInfo(templateFolder() + "/probe.mdat").size();
    ASSERT_GT(thumbnail, 0);
    ASSERT_GT(layout, 0);
    ASSERT_TRUE(QFile::remove(templateFolder() + "/probe.bmp"));
    ASSERT_TRUE(QFile::remove(templateFolder() + "/probe.mdat"));
    // Room for either file but the larger: the first write or the second one fails.
    for (const qint64 room : {qint64(0), std::min(thumbnail, layout), std::max(thumbnail, layout) - 1}) {
        SCOPED_TRACE(room);
        dialogs.shown.clear();
        dialogs.textAnswers = {QString("标签")};
        {
            const FileSizeLimit limit(static_cast<rlim_t>(room));
            commands.saveTemplate();
        }
        EXPECT_EQ(dialogs.textsOf("error"), QStringList{"文件保存失败"});
        EXPECT_EQ(QDir(templateFolder()).entryList(QDir::Files | QDir::Hidden), QStringList());
        EXPECT_TRUE(TemplateStore::templateNames().isEmpty());
    }
}

// Before any label was set up there is nothing a template could be opened as: it is refused before
// a name is asked, rather than written as a template the gallery can never open.
TEST_F(TemplateGalleryTest, WithoutALabelNoTemplateIsWritten) {
    LabelSession fresh;
    fresh.surface.createObject(selectionMarkerPicture(), -20, -20, true, SelectionMarkerTag);
    DocumentCommands freshCommands(fresh, dialogs);
    dialogs.textAnswers = {QString("nothing")};
    freshCommands.saveTemplate();

    EXPECT_TRUE(dialogs.textsOf("inputText").isEmpty());
    EXPECT_EQ(dialogs.textsOf("error"), QStringList{"还没有标签,请先新建或打开一个标签"});
    EXPECT_TRUE(TemplateStore::templateNames().isEmpty());
}

} // namespace

// Templates installed with the program (a system data folder's pinvaro/templates) are offered beside the
// user's own; where a name is in both, the user's is the one shown and picked.
class InstalledTemplatesTest : public TemplateGalleryTest {
protected:
    void SetUp() override {
        previous_ = qgetenv("XDG_DATA_DIRS");
        qputenv("XDG_DATA_DIRS", (pathInHome("system") + ":" + pathInHome("other")).toUtf8());
    }
    void TearDown() override { qputenv("XDG_DATA_DIRS", previous_); }
    QString systemFolder(const char* root = "system") const {
        return pathInHome(QString::fromLatin1(root) + "/pinvaro/templates");
    }

private:
    QByteArray previous_;
};

TEST_F(InstalledTemplatesTest, ShownBesideTheUsersWhoseOwnComeFirst) {
    writeTemplateIn(systemFolder(), "57×30 mm", 57, /*withThumbnail=*/false);
    writeTemplateIn(systemFolder(), "shared", 70);
    writeTemplateIn(systemFolder("other"), "shared", 80);
    writeTemplateIn(systemFolder("other"), "zz", 90);
    writeTemplate("shared", 66);
    writeTemplate("mine", 40);

    EXPECT_EQ(TemplateStore::templateNames(), (QStringList{"57×30 mm", "mine", "shared", "zz"}));
    auto gallery = openGallery();
    EXPECT_EQ(captions(*gallery), (QStringList{"57×30 mm", "mine", "shared", "zz", ""}));

    release(child<QLabel>(*gallery, "templateSlot3"));
    EXPECT_EQ(session.geometry.paperWidth, 66);
    gallery = openGallery();
    release(child<QLabel>(*gallery, "templateSlot4"));
    EXPECT_EQ(session.geometry.paperWidth, 90);
    gallery = openGallery();
    release(child<QLabel>(*gallery, "templateSlot1"));
    EXPECT_EQ(session.geometry.paperWidth, 57);
    EXPECT_TRUE(session.document.documentPath.isEmpty());
    EXPECT_TRUE(session.document.labelDefined);
}

TEST_F(InstalledTemplatesTest, SavingATemplateOfAnInstalledNameWritesTheUsersOwn) {
    writeTemplateIn(systemFolder(), "57×30 mm", 57);
    const auto installed = fileBytes(systemFolder() + "/57×30 mm.mdat");
    defineLabel(session, 33, 20, 0, 0, 0, 0);
    dialogs.textAnswers = {QStringLiteral("57×30 mm")};
    commands.saveTemplate();
    EXPECT_TRUE(dialogs.textsOf("error").isEmpty());
    EXPECT_EQ(fileBytes(systemFolder() + "/57×30 mm.mdat"), installed);
    ASSERT_TRUE(QFile::exists(templateFolder() + "/57×30 mm.mdat"));
    ASSERT_TRUE(commands.pickTemplate("57×30 mm"));
    EXPECT_EQ(session.geometry.paperWidth, 33);
}

// The stock roll sizes the package installs: blank labels whose whole paper prints, each with its
// thumbnail.
TEST(StockTemplatesTest, EverySizeIsABlankLabelThatOpens) {
    const QString folder = QStringLiteral(PINVARO_EXAMPLES "/templates/");
    const QSize sizes[] = {{40, 30}, {50, 25}, {57, 30}, {60, 40}, {100, 50}, {100, 150}};
    QStringList expected;
    for (const QSize& size : sizes) {
        const QString name = QStringLiteral("%1×%2 mm").arg(size.width()).arg(size.height());
        expected << name + ".bmp" << name + ".mdat";
        QFile file(folder + name + ".mdat");
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        const std::optional<LabelFileContent> content = parseLabelFile(file.readAll());
        ASSERT_TRUE(content) << name.toStdString();
        EXPECT_EQ(content->paperWidth, size.width());
        EXPECT_EQ(content->paperHeight, size.height());
        EXPECT_EQ(content->leftMargin + content->rightMargin + content->topMargin + content->bottomMargin, 0);
        DesignSurface surface;
        EXPECT_TRUE(surface.loadState(content->surfaceState)) << name.toStdString();
        EXPECT_EQ(surface.objectCount(), 1) << name.toStdString(); // the selection marker alone
        EXPECT_EQ(QImage(folder + name + ".bmp").size(), size) << name.toStdString();
    }
    QStringList present = QDir(folder).entryList(QDir::Files);
    expected.sort();
    EXPECT_EQ(present, expected);
}

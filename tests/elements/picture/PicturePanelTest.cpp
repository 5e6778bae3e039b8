// SPDX-License-Identifier: GPL-3.0-or-later
#include "designer/EditingFixture.h"
#include "support/TestFiles.h"

#include "elements/picture/PictureFields.h"
#include "elements/picture/PicturePanel.h"
#include "support/PictureFixtures.h"
#include "support/PngFixtures.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>

namespace {

// Works the picture panel through its widgets with files written for each test, and checks the
// boxes and preview, the messages shown and the element on the surface. A file reaches the panel
// by way of choose(), which queues the dialog's answer and then opens the dialog; insert() goes on
// to type a size and click OK. Sizes follow one scale throughout, ten pixels to the millimetre.
// Tests of a refusal compare a snapshot, of the panel or of the surface, from before and after.
QImage filled(int width, int height, QColor colour) {
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(colour);
    return picture;
}

// What the panel shows, to tell whether anything changed.
struct PanelState {
    QString path;
    QString width;
    QString height;
    QRect preview;
    // The pixmap's cacheKey(), which changes with a new pixmap even when the pixels look alike, so
    // a reload of the same file counts as a change.
    qint64 shown;
    bool hintVisible;
    bool operator==(const PanelState&) const = default;
};

class PicturePanelTest : public EditingFixture {
protected:
    PicturePanel& panel() { return panels->picture(); }

    // Returns the file's path. Writing a name again replaces the file's content under the same
    // path, as the editing test does.
    QString write(const QString& name, const QByteArray& bytes) { return writeTestFile(files, name, bytes); }

    void choose(const QString& path) {
        // Queued first, since the dialog answers from this list as soon as chooseFile() opens it.
        dialogs.fileAnswers.push_back(path);
        panel().chooseFile();
    }

    // Chooses the file for a new element and confirms it at the given size; the element's id, or 0
    // when none was added.
    std::int32_t insert(const QString& path, const QString& width, const QString& height) {
        panel().openForNewElement();
        choose(path);
        // Typed after choosing, because a chosen file puts its own proposed size in both boxes.
        panel().widthBox().setText(width);
        panel().heightBox().setText(height);
        const std::int32_t before = session.surface.objectCount();
        QTest::mouseClick(&panel().okButton(), Qt::LeftButton);
        return session.surface.objectCount() > before ? session.editing.currentElement : 0;
    }

    PanelState state() {
        return {panel().rememberedPath(),
                panel().widthBox().text(),
                panel().heightBox().text(),
                panel().preview().geometry(),
                panel().preview().pixmap().cacheKey(),
                panel().hint().isVisible()};
    }

    // The colour in the middle of the preview as shown.
    QColor previewCentre() {
        // grab() paints the widget itself, so the colour is the one on screen with any scaling
        // applied, not the one in the pixmap.
        const QImage shown = panel().preview().grab().toImage();
        return shown.pixelColor(shown.width() / 2, shown.height() / 2);
    }

    QTemporaryDir files;
};

} // namespace

TEST_F(PicturePanelTest, HasItsFieldsUnderTheirOwnNames) {
    EXPECT_EQ(panel().title(), QStringLiteral("插入图片"));
    EXPECT_EQ(panel().objectName(), QStringLiteral("PicturePanel"));
    EXPECT_EQ(panel().size(), QSize(200, 200));
    EXPECT_EQ(panel().findChild<QLabel*>("图片框2"), &panel().preview());
    // The whole area a preview may use, 192 × 97 at (3, 27); a picture is fitted into it and
    // centred.
    EXPECT_EQ(panel().preview().geometry(), QRect(3, 27, 192, 97));
    EXPECT_EQ(panel().findChild<QLineEdit*>("宽度_编辑框"), &panel().widthBox());
    EXPECT_EQ(panel().findChild<QLineEdit*>("高度_编辑框"), &panel().heightBox());
    EXPECT_EQ(panel().findChild<QPushButton*>("按钮6"), &panel().okButton());
    EXPECT_EQ(panel().okButton().size(), QSize(184, 24));
    EXPECT_TRUE(panel().rect().contains(panel().okButton().geometry()));
    // The hint lies over the preview and reads as two lines.
    EXPECT_EQ(panel().hint().text().split(QLatin1Char('\n')), QStringList({"双击", "选图"}));
    EXPECT_TRUE(panel().hint().geometry().contains(panel().preview().geometry().center()));
    QStringList captions;
    for (const QLabel* label : panel().findChildren<QLabel*>())
        captions << label->text();
    for (const char* text : {"图片宽度:", "图片高度:", "毫米"})
        EXPECT_TRUE(captions.contains(QString::fromUtf8(text))) << text;
}

TEST_F(PicturePanelTest, ChoosingAFileProposesItsSizeAndPreviewsIt) {
    const QString path =
        write(QStringLiteral("logo.png"), PictureFixtures::png(filled(300, 100, Qt::darkGreen)));
    panel().openForNewElement();
    ASSERT_TRUE(panel().hint().isVisible());
    choose(path);
    EXPECT_EQ(dialogs.textsOf("open"),
              QStringList{
                  QStringLiteral("图片文件(*.jpg;*.jpeg;*.bmp;*.png;*.gif)|*.jpg;*.jpeg;*.bmp;*.png;*.gif")});
    EXPECT_EQ(panel().rememberedPath(), path);
    EXPECT_EQ(panel().widthBox().text(), QStringLiteral("30"));
    EXPECT_EQ(panel().heightBox().text(), QStringLiteral("10"));
    // 300 × 100 is wider than the area's shape, so it takes the full width of 192 and 64 of the
    // height; half the 33 left over, rounded down to 16, moves the top from 27 to 43.
    EXPECT_EQ(panel().preview().geometry(), QRect(3, 43, 192, 64));
    EXPECT_FALSE(panel().hint().isVisible());
    EXPECT_EQ(previewCentre(), QColor(Qt::darkGreen));

    const QString half = write(QStringLiteral("half.jpg"), PictureFixtures::jpeg(filled(250, 125, Qt::blue)));
    // Chosen without reopening the panel: the second file must replace both sizes and the
    // preview's place. At exactly 2 to 1 it is 96 high, and the 1 pixel left over does not move
    // the top.
    choose(half);
    EXPECT_EQ(panel().widthBox().text(), QStringLiteral("25"));
    EXPECT_EQ(panel().heightBox().text(), QStringLiteral("12.5"));
    EXPECT_EQ(panel().preview().geometry(), QRect(3, 27, 192, 96));
}

// Cancelling the dialog, a file that is no picture, and one announcing more pixels than any picture
// may have (refused from its header, before decoding): each leaves the panel as it was.
TEST_F(PicturePanelTest, CancelOrARefusedFileChangesNothing) {
    // A picture accepted first gives the refusals something to spoil; on an empty panel a wrongful
    // reset would go unnoticed.
    const QString first = write(QStringLiteral("first.png"), PictureFixtures::png(filled(100, 100, Qt::red)));
    const QString text = write(QStringLiteral("notes.jpg"), "no picture");
    const QString huge = write(QStringLiteral("huge.png"),
                               PngFixtures::file(PngFixtures::header(100'000, 100'000, 8, 6),
                                                 PngFixtures::chunk("IDAT", PngFixtures::zlib("x"))));
    // Each side is within 16384, but 81 million pixels exceed the 64 million allowed, so only the
    // area limit can refuse it.
    const QString large = write(QStringLiteral("large.bmp"), PictureFixtures::bmpHeader(9000, 9000));
    panel().openForNewElement();
    choose(first);
    const PanelState before = state();

    const struct {
        std::optional<QString> answer;
        QStringList errors;
    } cases[] = {
        {std::nullopt, {}},
        {text, {PicturePanel::LoadFailedText}},
        {files.filePath(QStringLiteral("missing.png")), {PicturePanel::LoadFailedText}},
        {huge, {PicturePanel::PictureTooLargeText}},
        {large, {PicturePanel::PictureTooLargeText}},
    };
    for (const auto& c : cases) {
        dialogs.shown.clear();
        dialogs.fileAnswers.push_back(c.answer);
        panel().chooseFile();
        EXPECT_EQ(dialogs.textsOf("error"), c.errors) << c.answer.value_or("cancel").toStdString();
        // The panel is not reopened between cases, so each has to leave it intact for the next as
        // well.
        EXPECT_EQ(state(), before) << c.answer.value_or("cancel").toStdString();
    }
    EXPECT_EQ(PicturePanel::PictureTooLargeText,
              QStringLiteral("图片太大,无法载入:最大16384×16384像素,且不超过6400万像素"));
}

// Double-clicking the preview or the hint opens the file dialog; so do Enter and Space once the
// preview has the focus, which a new picture gives it.
TEST_F(PicturePanelTest, TheFileDialogOpensFromThePreviewTheHintAndTheKeyboard) {
    clientArea->activateWindow();
    // Without an active window no widget has the keyboard focus, and the checks below would fail
    // for that reason alone.
    ASSERT_TRUE(QTest::qWaitForWindowActive(clientArea.get()));
    panel().openForNewElement();
    ASSERT_TRUE(panel().preview().hasFocus());
    // Moves the focus away, so the single click on the hint has to bring it back.
    panel().widthBox().setFocus();
    QTest::mouseClick(&panel().hint(), Qt::LeftButton);
    EXPECT_TRUE(panel().preview().hasFocus());
    QTest::mouseDClick(&panel().hint(), Qt::LeftButton);
    QTest::mouseDClick(&panel().preview(), Qt::LeftButton);
    QTest::mouseClick(&panel().preview(), Qt::LeftButton);
    EXPECT_EQ(dialogs.textsOf("open").size(), 2);
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space})
        QTest::keyClick(&panel().preview(), key);
    QTest::keyClick(&panel().preview(), Qt::Key_A);
    // Two double clicks and three keys; the single clicks and the A open nothing.
    EXPECT_EQ(dialogs.textsOf("open").size(), 5);
    // Tab goes on to the sizes and OK.
    QTest::keyClick(&panel().preview(), Qt::Key_Tab);
    EXPECT_TRUE(panel().widthBox().hasFocus());
    QTest::keyClick(&panel().widthBox(), Qt::Key_Tab);
    EXPECT_TRUE(panel().heightBox().hasFocus());
    QTest::keyClick(&panel().heightBox(), Qt::Key_Tab);
    EXPECT_TRUE(panel().okButton().hasFocus());
}

TEST_F(PicturePanelTest, OkPlacesTheStretchedPictureWithItsDescriptor) {
    const QString path =
        write(QStringLiteral("square.png"), PictureFixtures::png(filled(64, 64, Qt::darkCyan)));
    const std::int32_t id = insert(path, QStringLiteral("20"), QStringLiteral("5"));
    ASSERT_GT(id, SelectionMarkerId);
    EXPECT_FALSE(panel().isVisible());
    EXPECT_EQ(session.surface.objectLeft(id), 0);
    EXPECT_EQ(session.surface.objectTop(id), 0);
    EXPECT_EQ(session.surface.objectWidth(id), 200);
    EXPECT_EQ(session.surface.objectHeight(id), 50);
    // (150, 40) lies outside the 64 × 64 source, so it has the colour only when the picture was
    // stretched to 200 × 50.
    EXPECT_EQ(session.surface.picture(id).pixelColor(150, 40), QColor(Qt::darkCyan));
    EXPECT_EQ(session.surface.getTag(id),
              composePictureDescriptor(path, QStringLiteral("20"), QStringLiteral("5")));
    // The marker has to stay last in the stacking order, with the new element put in below it.
    EXPECT_EQ(session.surface.stackingOrder().back(), SelectionMarkerId);
}

// A photo stored sideways with its EXIF orientation is proposed, previewed and placed upright.
TEST_F(PicturePanelTest, ARotatedPhotoIsShownUpright) {
    const QString path = write(QStringLiteral("photo.jpg"),
                               PictureFixtures::withExifOrientation(
                                   PictureFixtures::jpeg(PictureFixtures::markedPicture(40, 20)), 6));
    panel().openForNewElement();
    choose(path);
    // Orientation 6 turns the stored 40 × 20 a quarter clockwise into 20 × 40, hence 2 × 4 mm. The
    // preview takes the full height of 97 and 48 of the width, and half the 144 left over puts it
    // at 3 + 72 = 75.
    EXPECT_EQ(panel().widthBox().text(), QStringLiteral("2"));
    EXPECT_EQ(panel().heightBox().text(), QStringLiteral("4"));
    EXPECT_EQ(panel().preview().geometry(), QRect(75, 27, 48, 97));

    QTest::mouseClick(&panel().okButton(), Qt::LeftButton);
    const std::int32_t id = session.editing.currentElement;
    ASSERT_GT(id, SelectionMarkerId);
    const QImage picture = session.surface.picture(id);
    ASSERT_EQ(picture.size(), QSize(20, 40));
    // The turn carries the stored upper left corner to the upper right. Red there and not at the
    // upper left rules out a picture turned the other way.
    EXPECT_TRUE(PictureFixtures::isRed(picture.pixel(17, 2)));
    EXPECT_FALSE(PictureFixtures::isRed(picture.pixel(2, 2)));
}

TEST_F(PicturePanelTest, AnAnimatedGifIsItsFirstFrame) {
    const QString path = write(QStringLiteral("frames.gif"), PictureFixtures::twoFrameGif());
    const std::int32_t id = insert(path, QStringLiteral("1"), QStringLiteral("1"));
    ASSERT_GT(id, SelectionMarkerId);
    EXPECT_EQ(panel().widthBox().text(), QStringLiteral("1"));
    EXPECT_EQ(session.surface.picture(id).pixelColor(5, 5), QColor(Qt::red));
}

// A picture of no size could be neither seen nor clicked, nor removed again: a size is asked for.
TEST_F(PicturePanelTest, RefusedInputKeepsThePanelOpenAndAddsNothing) {
    const QString path = write(QStringLiteral("square.png"), PictureFixtures::png(filled(10, 10, Qt::red)));
    const struct {
        QString path;
        QString width;
        QString height;
        QString error;
    } cases[] = {
        {QString(), QStringLiteral("5"), QStringLiteral("5"), PicturePanel::LoadFailedText},
        {path, QString(), QString(), PicturePanel::SizeMissingText},
        {path, QStringLiteral("0"), QStringLiteral("5"), PicturePanel::SizeMissingText},
        {path, QStringLiteral("5"), QStringLiteral("mm"), PicturePanel::SizeMissingText},
        {path, QStringLiteral("2000"), QStringLiteral("5"), PicturePanel::SizeTooLargeText},
    };
    const QByteArray before = session.surface.saveState();
    for (const auto& c : cases) {
        dialogs.shown.clear();
        // Empties the panel, as a path or size kept from the case before would decide the outcome.
        panel().openForNewElement();
        if (!c.path.isEmpty())
            choose(c.path);
        // The 10 × 10 file has proposed 1 × 1 mm, so the blanks of the second case have to be
        // typed over it.
        panel().widthBox().setText(c.width);
        panel().heightBox().setText(c.height);
        QTest::mouseClick(&panel().okButton(), Qt::LeftButton);
        EXPECT_EQ(dialogs.textsOf("error"), QStringList{c.error}) << c.width.toStdString();
        EXPECT_TRUE(panel().isVisible());
    }
    EXPECT_EQ(session.surface.saveState(), before);
    // The limits in the text are the pixel limits at ten pixels to the millimetre: 16384 gives
    // 1638.4 mm, and 64 million pixels give 640000 mm².
    EXPECT_EQ(PicturePanel::SizeTooLargeText,
              QStringLiteral("图片尺寸太大,宽和高都不能超过1638.4毫米,且宽×高不超过640000平方毫米"));
}

// Clicking the element fills the panel from its descriptor and shows the file as it is now, in the
// preview's current place; OK reads the file again and renders it at the stored size where it stands.
TEST_F(PicturePanelTest, EditingRereadsTheFileAndKeepsThePlace) {
    const QString path = write(QStringLiteral("logo.png"), PictureFixtures::png(filled(300, 100, Qt::red)));
    // Unlike the 30 × 10 mm the file proposes, so a size proposed anew on editing would show.
    const std::int32_t id = insert(path, QStringLiteral("12"), QStringLiteral("8.5"));
    ASSERT_GT(id, SelectionMarkerId);
    session.surface.moveObject(id, 120, 60);
    // Same path, other shape and colour: blue proves the file was read again, while the new shape
    // must leave the stored size and the preview's place alone.
    write(QStringLiteral("logo.png"), PictureFixtures::png(filled(50, 80, Qt::blue)));

    click(QPoint(130, 70));
    ASSERT_TRUE(panel().isVisible());
    EXPECT_EQ(panel().okButton().text(), QStringLiteral("修改"));
    EXPECT_EQ(panel().rememberedPath(), path);
    EXPECT_EQ(panel().widthBox().text(), QStringLiteral("12"));
    EXPECT_EQ(panel().heightBox().text(), QStringLiteral("8.5"));
    EXPECT_FALSE(panel().hint().isVisible());
    EXPECT_EQ(panel().preview().geometry(), QRect(3, 43, 192, 64)); // where the first choice put it
    EXPECT_EQ(previewCentre(), QColor(Qt::blue));

    QTest::mouseClick(&panel().okButton(), Qt::LeftButton);
    // Marker and picture: the element was redrawn under its id and none was added.
    EXPECT_EQ(session.surface.objectCount(), 2);
    EXPECT_EQ(session.surface.objectLeft(id), 120);
    EXPECT_EQ(session.surface.objectTop(id), 60);
    EXPECT_EQ(session.surface.objectWidth(id), 120);
    EXPECT_EQ(session.surface.objectHeight(id), 85);
    EXPECT_EQ(session.surface.picture(id).pixelColor(60, 40), QColor(Qt::blue));

    // A new picture resets the preview; editing again keeps that place.
    panel().openForNewElement();
    click(QPoint(130, 70));
    EXPECT_EQ(panel().preview().geometry(), QRect(3, 27, 192, 97));
    EXPECT_EQ(previewCentre(), QColor(Qt::blue));
}

TEST_F(PicturePanelTest, AFileGoneKeepsTheOldPicture) {
    const QString path = write(QStringLiteral("logo.png"), PictureFixtures::png(filled(40, 40, Qt::red)));
    const std::int32_t id = insert(path, QStringLiteral("4"), QStringLiteral("4"));
    ASSERT_GT(id, SelectionMarkerId);
    ASSERT_TRUE(QFile::remove(path));

    click(QPoint(10, 10));
    ASSERT_TRUE(panel().isEditing());
    // Taken after the click, so that selecting the element is not counted and only OK is judged.
    const QByteArray before = session.surface.saveState();
    EXPECT_TRUE(panel().preview().pixmap().isNull());
    // An edit shows no hint even when its picture cannot be loaded, unlike an empty new panel.
    EXPECT_FALSE(panel().hint().isVisible());
    EXPECT_EQ(panel().widthBox().text(), QStringLiteral("4"));
    // A height of 6 would make the picture 60 pixels tall if it were drawn, so the unchanged
    // snapshot means something.
    panel().heightBox().setText(QStringLiteral("6"));
    dialogs.shown.clear();
    QTest::mouseClick(&panel().okButton(), Qt::LeftButton);
    EXPECT_EQ(dialogs.textsOf("error"), QStringList{PicturePanel::LoadFailedText});
    EXPECT_EQ(session.surface.saveState(), before);
}

TEST_F(PicturePanelTest, ANewPictureStartsEmpty) {
    const QString path = write(QStringLiteral("logo.png"), PictureFixtures::png(filled(300, 100, Qt::red)));
    panel().openForNewElement();
    choose(path);
    // Leaves both a chosen file and the edit state behind, so opening anew has to undo them all,
    // the button's caption included.
    panel().showForEdit(2);

    panel().openForNewElement();
    EXPECT_EQ(panel().okButton().text(), QStringLiteral("确定"));
    EXPECT_TRUE(panel().rememberedPath().isEmpty());
    EXPECT_TRUE(panel().widthBox().text().isEmpty());
    EXPECT_TRUE(panel().heightBox().text().isEmpty());
    EXPECT_EQ(panel().preview().geometry(), QRect(3, 27, 192, 97));
    EXPECT_TRUE(panel().preview().pixmap().isNull());
    EXPECT_TRUE(panel().hint().isVisible());
}

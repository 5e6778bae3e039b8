// SPDX-License-Identifier: GPL-3.0-or-later
#include "DocumentsFixture.h"

#include "designer/SurfaceState.h"
#include "documents/BlobTextCodec.h"
#include "documents/LabelFileFormat.h"

#include <QSignalSpy>

namespace {

using DocumentCommandsTest = DocumentsTest;

// Everything a saved surface has to bring back: order, ids, pictures, places, scales, layers, tags.
void expectSameContent(const DesignSurface& actual, const DesignSurface& expected) {
    // The count must match before the loop, which reads both surfaces at the same positions.
    ASSERT_EQ(actual.objectCount(), expected.objectCount());
    for (int i = 0; i < expected.objectCount(); ++i) {
        const auto id = expected.objectAt(i);
        SCOPED_TRACE(id);
        // The checks below look objects up by id in both surfaces, so a different id at this
        // position ends the comparison.
        ASSERT_EQ(actual.objectAt(i), id);
        EXPECT_EQ(actual.picture(id), expected.picture(id));
        EXPECT_EQ(actual.objectLeft(id), expected.objectLeft(id));
        EXPECT_EQ(actual.objectTop(id), expected.objectTop(id));
        EXPECT_EQ(actual.objectScaleX(id), expected.objectScaleX(id));
        EXPECT_EQ(actual.objectScaleY(id), expected.objectScaleY(id));
        EXPECT_EQ(actual.getTag(id), expected.getTag(id));
        // The marker is left out because saving hides it and opening shows it, so its visibility
        // differs between the two surfaces by design.
        if (id != SelectionMarkerId) {
            EXPECT_EQ(actual.isVisible(id), expected.isVisible(id));
        }
    }
    EXPECT_EQ(actual.stackingOrder(), expected.stackingOrder());
}

TEST_F(DocumentCommandsTest, DefaultLabelIsSavedAsSixLinesAndTheSurfaceLine) {
    const QString path = pathInHome("label.hdat");
    dialogs.fileAnswers = {path};
    commands.saveDocumentAs();

    const auto bytes = fileBytes(path);
    ASSERT_TRUE(bytes);
    // Paper width and height come first, then the two side margins, then the top and bottom ones,
    // each ended by CR LF.
    const QByteArray head("57\r\n30\r\n5\r\n5\r\n0\r\n0\r\n");
    ASSERT_TRUE(bytes->startsWith(head));
    // Whatever follows the six numbers is the surface line. It has no line end of its own, so the
    // check below would also catch a trailing one.
    const QByteArray stateLine = bytes->mid(head.size());
    EXPECT_FALSE(stateLine.contains('\r') || stateLine.contains('\n'));
    // The surface is serialised again after the save, when the marker is already hidden. Equality
    // therefore also shows that the save leaves the surface in the state it wrote.
    EXPECT_EQ(decodeBlobText(QString::fromLatin1(stateLine)), session.surface.saveState());
    EXPECT_EQ(dialogs.textsOf("save"), QStringList{"存档(*.hdat)|*.hdat"});
}

TEST_F(DocumentCommandsTest, EveryObjectPropertyAndAFractionalMarginSurviveSaveAndOpen) {
    // Sizes and margins are all different from the defaults and partly fractional, so a value that
    // was rounded or not read at all would show after reopening.
    defineLabel(session, 60, 40.25, 2.5, 5, 1, 0);
    auto& s = session.surface;
    // The tag holds control characters, Chinese text and a CR LF. None of them can break the file
    // into extra lines, because the whole surface state is encoded as Base64.
    const auto text =
        s.createObject(filled(40, 12, qRgb(200, 0, 0)), 3, 4, true,
                       QStringLiteral("w\x05") + "1002\x03宋体\x03" + "10\x03" + "255\x06" + "AB\r\n12");
    // The literal is cut after each escape because a C++ hex escape takes in all hex digits that
    // follow: "\x051" would be one character, not \x05 and a 1.
    const auto gone = s.createObject(filled(5, 5, qRgb(0, 0, 0)), 0, 0, true,
                                     "t\x05"
                                     "1\x03"
                                     "2\x03"
                                     "3");
    const auto hidden = s.createObject(filled(20, 20, qRgba(0, 0, 255, 128)), 100, 50, false,
                                       "e\x05"
                                       "ABC\x03"
                                       "20\x03"
                                       "1");
    const auto scaled = s.createObject(filled(30, 10, qRgb(0, 128, 0)), -5, 200, true,
                                       "p\x05/pics/logo.png\x03"
                                       "3\x03"
                                       "1");
    const auto untagged = s.createObject(filled(2, 2, qRgb(1, 2, 3)), 7, 7, true, QString());
    // Destroyed only after the later objects were made, so the remaining ids have a gap that
    // loading must keep instead of numbering the objects afresh.
    s.destroyObject(gone);
    // Different values for the two directions, so that swapping them on the way through the file
    // would be noticed.
    s.setScale(scaled, 1500, 750);
    s.setLayer(scaled, 1);
    // Five objects are left at this point, so 99 lies beyond the last place. Whatever order the
    // surface settles on is the order the file must bring back.
    s.setLayer(text, 99);
    Q_UNUSED(hidden);
    Q_UNUSED(untagged);

    const QString path = pathInHome("every.hdat");
    dialogs.fileAnswers = {path};
    commands.saveDocumentAs();

    LabelSession reopened;
    // A separate session with a surface of its own is used, so nothing compared below can be left
    // over from the one that was saved.
    reopened.surface.createObject(selectionMarkerPicture(), -20, -20, true, SelectionMarkerTag);
    ScriptedDialogs openDialogs;
    openDialogs.fileAnswers = {path};
    DocumentCommands opener(reopened, openDialogs);
    opener.openDocument();

    // The open dialog is the only one shown, which rules out an error box.
    EXPECT_TRUE(openDialogs.shown.size() == 1 && openDialogs.shown[0].kind == "open");
    EXPECT_EQ(reopened.geometry.leftMargin, 2.5);
    EXPECT_EQ(reopened.geometry.paperHeight, 40.25);
    // Ten pixels per millimetre of printable area: 60 - 2.5 - 5 = 52.5 mm gives 525, and 40.25 - 1
    // = 39.25 mm gives 392.5, which is cut to 392.
    EXPECT_EQ(reopened.surface.size(), QSize(525, 392));
    expectSameContent(reopened.surface, session.surface);
    EXPECT_TRUE(reopened.document.labelDefined);
    EXPECT_EQ(reopened.document.documentPath, path);
    // Stored hidden, shown again by Open.
    EXPECT_FALSE(session.surface.isVisible(SelectionMarkerId));
    EXPECT_TRUE(reopened.surface.isVisible(SelectionMarkerId));
}

TEST_F(DocumentCommandsTest, SaveOnAnUntitledLabelAsksForANameAndCancelWritesNothing) {
    // The spy is in place before the cancelled save, so the single signal counted further down
    // proves that cancelling sent none.
    QSignalSpy pathChanges(&commands, &DocumentCommands::documentPathChanged);
    commands.saveDocument(); // the empty answer queue cancels
    EXPECT_EQ(dialogs.textsOf("save").size(), 1);
    EXPECT_TRUE(QDir(home.path()).isEmpty());
    EXPECT_TRUE(session.document.documentPath.isEmpty());

    const QString path = pathInHome("first.hdat");
    dialogs.fileAnswers = {path};
    commands.saveDocument();
    EXPECT_EQ(session.document.documentPath, path);
    ASSERT_EQ(pathChanges.count(), 1);
    EXPECT_EQ(pathChanges.at(0).at(0).toString(), path);

    // A titled label is written to its own path, without a dialog.
    const auto firstBytes = fileBytes(path);
    // The label has to change here, or a second save that wrote nothing would leave the same bytes
    // and go unnoticed.
    session.surface.createObject(filled(3, 3, qRgb(0, 0, 0)), 1, 1, true,
                                 "t\x05"
                                 "9\x03"
                                 "1\x03"
                                 "1");
    commands.saveDocument();
    // Still two: the cancelled save and the one that named the file.
    EXPECT_EQ(dialogs.textsOf("save").size(), 2);
    EXPECT_NE(fileBytes(path), firstBytes);
    EXPECT_GE(panelClosings, 2);
}

TEST_F(DocumentCommandsTest, SaveLeavesTheMarkerHidden) {
    session.surface.moveObject(SelectionMarkerId, 0, 0);
    dialogs.fileAnswers = {pathInHome("m.hdat")};
    commands.saveDocument();
    EXPECT_FALSE(session.surface.isVisible(SelectionMarkerId));
    // This save starts with the marker already hidden, so hiding must set the state and not toggle
    // it.
    commands.saveDocument();
    EXPECT_FALSE(session.surface.isVisible(SelectionMarkerId));
}

TEST_F(DocumentCommandsTest, NothingIsSavedWhileNoLabelIsDefined) {
    session.document.labelDefined = false;
    // Both a document path and a queued answer are supplied, so either command would have
    // somewhere to write if it went ahead. The empty folder below then shows that neither did.
    session.document.documentPath = pathInHome("old.hdat");
    dialogs.fileAnswers = {pathInHome("new.hdat")};
    commands.saveDocument();
    commands.saveDocumentAs();
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_TRUE(QDir(home.path()).isEmpty());
    // The commands give up before they close the panels, so whatever the user has open stays open.
    EXPECT_EQ(panelClosings, 0);
}

TEST_F(DocumentCommandsTest, OpenResizesTheSurfaceButDoesNotStartANewLabel) {
    LabelSession other;
    other.surface.createObject(selectionMarkerPicture(), -20, -20, false, SelectionMarkerTag);
    // Without margins the whole paper is printable: 100 x 50 mm becomes the 1000 x 500 pixels
    // expected after opening.
    defineLabel(other, 100, 50, 0, 0, 0, 0);
    const QString path = pathInHome("wide.hdat");
    // Written with the format function and not with a save command, so only the open is under test
    // here.
    ASSERT_TRUE(writeBytes(path, formatLabelFile(other.geometry, other.surface.saveState())));

    QSignalSpy newLabels(&commands, &DocumentCommands::newLabelDefined);
    QSignalSpy pathChanges(&commands, &DocumentCommands::documentPathChanged);
    dialogs.fileAnswers = {path};
    commands.openDocument();
    EXPECT_EQ(session.surface.size(), QSize(1000, 500));
    // Opening reports a changed path but no new label. Receivers of newLabelDefined must not
    // expect to hear about opened files.
    EXPECT_EQ(newLabels.count(), 0);
    EXPECT_EQ(pathChanges.count(), 1);
}

TEST_F(DocumentCommandsTest, CancelledOpenChangesNothing) {
    const QByteArray before = session.surface.saveState();
    // No answer is queued, which the scripted dialogs treat as a cancel.
    commands.openDocument();
    EXPECT_EQ(session.surface.saveState(), before);
    EXPECT_TRUE(dialogs.textsOf("error").isEmpty());
}

TEST_F(DocumentCommandsTest, ABadFileLeavesTheLabelAsItWas) {
    const QByteArray head("57\r\n30\r\n5\r\n5\r\n0\r\n0\r\n");
    // This line loads without error by itself, so the cases that pair it with altered numbers can
    // fail only because of the numbers.
    const QByteArray goodLine = encodeBlobText(session.surface.saveState()).toLatin1();
    DesignSurface withoutMarker;
    withoutMarker.createObject(filled(4, 4, qRgb(0, 0, 0)), 0, 0, true, SelectionMarkerTag);
    withoutMarker.createObject(filled(4, 4, qRgb(0, 0, 0)), 0, 0, true,
                               "t\x05"
                               "1\x03"
                               "1\x03"
                               "1");
    // The object removed is the first one, which carried the marker's tag. The state stays well
    // formed but has no object 1.
    withoutMarker.destroyObject(1);
    DesignSurface markerNotFirst;
    // An ordinary object takes id 1, so the real marker picture and tag end up on object 2.
    markerNotFirst.createObject(filled(4, 4, qRgb(0, 0, 0)), 0, 0, true,
                                "t\x05"
                                "1\x03"
                                "1\x03"
                                "1");
    markerNotFirst.createObject(selectionMarkerPicture(), 0, 0, true, SelectionMarkerTag);
    // The truncated case cuts to a multiple of four characters, so it still decodes as Base64 and
    // fails only in the surface state. A line of 1004 characters, for example, becomes 1004 / 2 /
    // 4 * 4 = 500.
    const struct {
        const char* name;
        // Several cases have a printable area that looks harmless, so each number must be checked
        // by itself. 1e300 - 1e300 + 50 leaves 50 mm, and 57 + 100 - 5 leaves 152 mm. With 1700 -
        // 100 - 100 the area is 1500 mm, or 15000 pixels, and it is the paper that is too long. In
        // contrast, 57 - 30 - 30 gives -3 mm.
        QByteArray bytes;
    } cases[] = {
        {"empty", QByteArray()},
        {"three lines", "57\r\n30\r\n5\r\n"},
        {"six lines only", head},
        {"not a number", "57\r\nabc\r\n5\r\n5\r\n0\r\n0\r\n" + goodLine},
        {"empty number line", "57\r\n\r\n5\r\n5\r\n0\r\n0\r\n" + goodLine},
        {"bad base64", head + "!!not*base64!!"},
        {"base64 of a bad state", head + encodeBlobText("hello, not a surface").toLatin1()},
        {"no selection marker", head + encodeBlobText(withoutMarker.saveState()).toLatin1()},
        {"marker is not object 1", head + encodeBlobText(markerNotFirst.saveState()).toLatin1()},
        {"truncated state", head + goodLine.left(goodLine.size() / 2 / 4 * 4)},
        {"paper too large for a picture", "9000\r\n30\r\n5\r\n5\r\n0\r\n0\r\n" + goodLine},
        {"printable area negative", "57\r\n30\r\n30\r\n30\r\n0\r\n0\r\n" + goodLine},
        {"absurd number", "1e308\r\n30\r\n5\r\n5\r\n0\r\n0\r\n" + goodLine},
        {"absurd paper whose margins cancel out", "1e300\r\n30\r\n1e300\r\n-50\r\n0\r\n0\r\n" + goodLine},
        {"negative margin", "57\r\n30\r\n-100\r\n5\r\n0\r\n0\r\n" + goodLine},
        {"negative top margin", "57\r\n30\r\n5\r\n5\r\n-10\r\n0\r\n" + goodLine},
        {"paper longer than a picture", "57\r\n1700\r\n5\r\n5\r\n100\r\n100\r\n" + goodLine},
    };

    // A state that is recognisably not the one on disk.
    session.surface.createObject(filled(9, 9, qRgb(9, 9, 9)), 4, 4, true,
                                 "t\x05"
                                 "x\x03"
                                 "1\x03"
                                 "1");
    // With the flag off and a path set, an open that updated the document before it had checked
    // the whole file would be caught by the last two expectations of the loop.
    session.document.labelDefined = false;
    session.document.documentPath = "/labels/previous.hdat";
    const QByteArray before = session.surface.saveState();
    const LabelGeometry geometryBefore = session.geometry;

    QStringList paths;
    for (const auto& c : cases) {
        // The case name doubles as the file name, so it may hold only characters a file name
        // allows, and no two may be equal.
        paths << pathInHome(QString::fromLatin1(c.name) + ".hdat");
        ASSERT_TRUE(writeBytes(paths.last(), c.bytes));
    }
    paths << pathInHome("does-not-exist.hdat");
    // A folder with the right extension exists but cannot be read as a file. It must give the same
    // message as a missing one.
    ASSERT_TRUE(QDir(home.path()).mkdir("folder.hdat"));
    paths << pathInHome("folder.hdat");

    for (const QString& path : paths) {
        SCOPED_TRACE(path.toStdString());
        // The record is emptied for each path, so the expected list holds exactly one error and
        // not those of earlier rounds.
        dialogs.shown.clear();
        dialogs.fileAnswers = {path};
        commands.openDocument();
        EXPECT_EQ(dialogs.textsOf("error"), QStringList{"文件打开失败"});
        EXPECT_EQ(session.surface.saveState(), before);
        // The size of the default label: 57 - 5 - 5 = 47 mm and 30 mm, at ten pixels each.
        EXPECT_EQ(session.surface.size(), QSize(470, 300));
        EXPECT_EQ(session.geometry.paperWidth, geometryBefore.paperWidth);
        EXPECT_EQ(session.geometry.leftMargin, geometryBefore.leftMargin);
        EXPECT_FALSE(session.document.labelDefined);
        EXPECT_EQ(session.document.documentPath, "/labels/previous.hdat");
    }
}

TEST_F(DocumentCommandsTest, AFailedWriteKeepsTheOldFileAndThePath) {
    const QString path = pathInHome("kept.hdat");
    dialogs.fileAnswers = {path};
    commands.saveDocumentAs();
    const auto oldBytes = fileBytes(path);
    ASSERT_TRUE(oldBytes);
    // The label now differs from the file on disk, so a stray write to the old path would change
    // the bytes compared at the end.
    session.surface.createObject(filled(3, 3, qRgb(0, 0, 0)), 1, 1, true,
                                 "t\x05"
                                 "9\x03"
                                 "1\x03"
                                 "1");

    ASSERT_TRUE(QDir(home.path()).mkdir("a-folder.hdat"));
    // One target lies in a folder that does not exist, the other is itself a folder, so neither
    // can be created as a file.
    const QString unwritable[] = {pathInHome("no-such-folder/x.hdat"), pathInHome("a-folder.hdat")};
    for (const QString& target : unwritable) {
        SCOPED_TRACE(target.toStdString());
        dialogs.shown.clear();
        dialogs.fileAnswers = {target};
        commands.saveDocumentAs();
        EXPECT_EQ(dialogs.textsOf("error"), QStringList{"文件保存失败"});
        // The document takes a new path only once the write has succeeded. Otherwise the next
        // plain save would go to a place that was never written.
        EXPECT_EQ(session.document.documentPath, path);
    }

    // Saving to a document path that became unwritable: reported, old file untouched elsewhere.
    session.document.documentPath = pathInHome("a-folder.hdat");
    dialogs.shown.clear();
    // The label has a path, so no dialog asks for one and the failure comes from the write itself.
    commands.saveDocument();
    EXPECT_EQ(dialogs.textsOf("error"), QStringList{"文件保存失败"});
    // A failed save does not clear the path, so the user can try again with the same name.
    EXPECT_EQ(session.document.documentPath, pathInHome("a-folder.hdat"));
    EXPECT_EQ(fileBytes(path), oldBytes);
}

TEST_F(DocumentCommandsTest, NewLabelSizesTheSurfaceOnlyWhenTheGalleryMadeAChoice) {
    QSignalSpy newLabels(&commands, &DocumentCommands::newLabelDefined);
    // Hidden and undefined is the starting state, so the checks below can tell whether the command
    // showed the surface or sized it.
    session.surface.setShown(false);
    session.document.labelDefined = false; // as at start-up
    commands.setGalleryRunner([] {});      // closed without a choice
    commands.newLabel();
    EXPECT_FALSE(session.document.labelDefined);
    EXPECT_EQ(newLabels.count(), 0);
    EXPECT_FALSE(session.surface.isShown());

    // The runner reports a choice through the session alone: it fills in the geometry and sets
    // labelDefined. The command then sizes the surface from these values.
    commands.setGalleryRunner([this] {
        session.geometry.paperWidth = 80;
        session.geometry.leftMargin = 0;
        session.geometry.rightMargin = 0;
        session.document.labelDefined = true;
    });
    commands.newLabel();
    EXPECT_EQ(newLabels.count(), 1);
    // 80 mm without side margins gives 800 pixels. The height still comes from the fixture's 30
    // mm.
    EXPECT_EQ(session.surface.size(), QSize(800, 300));
    EXPECT_TRUE(session.surface.isShown());
}

// "新建" closed without a choice leaves the label on screen, and it stays the label Save works on.
TEST_F(DocumentCommandsTest, ACancelledNewLeavesTheLabelOnScreenSavable) {
    const QString path = pathInHome("kept.hdat");
    session.document.documentPath = path;
    session.surface.createObject(filled(10, 10, 0xFF102030), 5, 5, true, QStringLiteral("w\x05x"));
    // Here a label already exists when the gallery closes without a choice, so labelDefined alone
    // cannot tell the command that one was made.
    commands.setGalleryRunner([] {});
    commands.newLabel();

    EXPECT_TRUE(session.document.labelDefined);
    EXPECT_EQ(session.document.documentPath, path);
    // No file answer is queued. Had the path been lost, this save would ask, be cancelled and
    // leave no file to read below.
    commands.saveDocument();
    const std::optional<QByteArray> saved = fileBytes(path);
    ASSERT_TRUE(saved);
    const auto content = parseLabelFile(*saved);
    ASSERT_TRUE(content);
    // The marker and the one element added above: the cancelled command did not empty the surface.
    EXPECT_EQ(readSurfaceState(content->surfaceState)->objects.size(), 2u);
}

// The marker is object 1 and nothing else: an object of the file that merely carries its tag, stored
// before it, is neither hidden by Save nor shown by Open.
TEST_F(DocumentCommandsTest, TheMarkerIsFoundByItsIdNotByItsTag) {
    // The content is put together by hand because createObject hands out ids in order, so it could
    // not store object 3 ahead of object 1.
    SurfaceContent forged;
    SurfaceObject impostor;
    impostor.id = 3;
    impostor.picture = filled(20, 20, 0xFF0000FF);
    impostor.left = 40;
    impostor.top = 40;
    // Both objects are stored hidden, so after opening only the one the command chose to show can
    // be visible.
    impostor.visible = false;
    impostor.tag = SelectionMarkerTag;
    SurfaceObject marker;
    marker.id = SelectionMarkerId;
    marker.picture = selectionMarkerPicture();
    marker.left = -20;
    marker.top = -20;
    marker.visible = false;
    marker.tag = SelectionMarkerTag;
    forged.objects = {impostor, marker};
    // The stacking order refers to objects by id, so it must name the same ids as the object list.
    forged.stacking = {3, SelectionMarkerId};
    const QString path = pathInHome("forged.hdat");
    ASSERT_TRUE(writeBytes(path, formatLabelFile(session.geometry, writeSurfaceState(forged))));

    dialogs.fileAnswers = {path};
    commands.openDocument();
    ASSERT_TRUE(dialogs.textsOf("error").isEmpty());
    EXPECT_TRUE(session.surface.isVisible(SelectionMarkerId));
    EXPECT_FALSE(session.surface.isVisible(3));

    // Made visible first, or the check after the save could not tell whether the save had hidden
    // it.
    session.surface.setVisible(3, true);
    // Opening has set the document path, so this writes back to the same file without a dialog.
    commands.saveDocument();
    EXPECT_FALSE(session.surface.isVisible(SelectionMarkerId));
    EXPECT_TRUE(session.surface.isVisible(3));
}

// Before any label exists, saving a template and exporting a picture say so, before asking anything.
TEST_F(DocumentCommandsTest, WithoutALabelTemplateAndExportSaySoBeforeAsking) {
    LabelSession fresh;
    fresh.surface.createObject(selectionMarkerPicture(), -20, -20, true, SelectionMarkerTag);
    DocumentCommands freshCommands(fresh, dialogs);
    // Answers are ready for both questions, so a command that asked too early would get a usable
    // reply and might write a file. The checks below would then see the dialog or the file.
    dialogs.textAnswers = {QString("nothing")};
    dialogs.fileAnswers = {pathInHome("x.png")};
    freshCommands.saveTemplate();
    freshCommands.exportPicture();

    EXPECT_TRUE(dialogs.textsOf("inputText").isEmpty());
    EXPECT_TRUE(dialogs.textsOf("save").isEmpty());
    // One message from each of the two commands, in the order they were called. Both go to the
    // fixture's dialogs, which the fresh session shares.
    EXPECT_EQ(dialogs.textsOf("error"),
              QStringList({"还没有标签,请先新建或打开一个标签", "还没有标签,请先新建或打开一个标签"}));
    EXPECT_TRUE(QDir(home.path()).entryList(QDir::Files).isEmpty());
}

} // namespace

// A file whose elements carry extensions this build does not know was made by a newer version: it
// gets a message of its own, and nothing on screen changes; an extension it knows opens.
TEST_F(DocumentCommandsTest, AFileOfANewerVersionSaysSoAndLeavesTheLabelAsItWas) {
    // These are the fixture's own numbers, so a file that opens leaves the geometry as it was and
    // the next case starts from the same label.
    const QByteArray head("57\r\n30\r\n5\r\n5\r\n0\r\n0\r\n");
    // Each file has a valid marker as object 1 and the tag under test on object 2, so the tag
    // alone decides whether it opens.
    const auto fileWithTag = [&](const QString& tag) {
        DesignSurface surface;
        surface.createObject(selectionMarkerPicture(), -20, -20, false, SelectionMarkerTag);
        surface.createObject(filled(4, 4, qRgb(0, 0, 0)), 0, 0, true, tag);
        return head + encodeBlobText(surface.saveState()).toLatin1();
    };
    // Extensions stand between the kind letter and \x05, after a semicolon. An unknown key, an
    // unknown kind that has extensions and a key without a value are refused. A bare unknown
    // letter is accepted.
    const struct {
        const char* name;
        QString tag;
        bool opens;
    } cases[] = {
        {"unknown key", QStringLiteral("t;glow=1\x05"
                                       "1\x03"
                                       "1\x03"
                                       "1"),
         false},
        {"unknown kind with an extension", QStringLiteral("z;sides=5\x05"
                                                          "1"),
         false},
        {"extension part that cannot be read", QStringLiteral("t;sym\x05"
                                                              "1\x03"
                                                              "1\x03"
                                                              "1"),
         false},
        {"known key", QStringLiteral("t;sym=code39\x05"
                                     "1\x03"
                                     "1\x03"
                                     "1"),
         true},
        {"unknown letter without extensions stays an inert object", QStringLiteral("z\x05"
                                                                                   "1"),
         true},
    };
    const QByteArray before = session.surface.saveState();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = pathInHome(QString::fromLatin1(c.name) + ".hdat");
        ASSERT_TRUE(writeBytes(path, fileWithTag(c.tag)));
        dialogs.shown.clear();
        dialogs.fileAnswers = {path};
        commands.openDocument();
        if (c.opens) {
            EXPECT_TRUE(dialogs.textsOf("error").isEmpty());
            EXPECT_EQ(session.document.documentPath, path);
            // The opened file has replaced the surface and set a path. Both are put back so that a
            // later case can again be compared with the state taken before the loop.
            session.surface.loadState(before);
            session.document.documentPath.clear();
        } else {
            // The text differs from the general open failure, so the user learns that the file is
            // sound and the program too old.
            EXPECT_EQ(dialogs.textsOf("error"), QStringList{"此标签由更新版本的软件创建，请更新本软件后再打开。"});
            EXPECT_EQ(session.surface.saveState(), before);
            // The fixture starts without a path and an opened case clears its own, so a path found
            // here could only come from the refused file.
            EXPECT_TRUE(session.document.documentPath.isEmpty());
        }
    }
}

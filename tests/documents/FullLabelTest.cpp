// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/DocumentsFixture.h"

#include "designer/DocumentBound.h"
#include "designer/SurfaceState.h"
#include "elements/picture/PicturePanel.h"
#include "support/PictureFixtures.h"
#include "support/TestFiles.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QWidget>

#include <random>

namespace {

// A photograph as far as its file size goes: pixels no compression can shrink.
QImage noise(int width, int height) {
    QImage picture(width, height, QImage::Format_RGB32);
    std::mt19937 random(static_cast<unsigned>(width * 31 + height));
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<std::uint32_t*>(picture.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = 0xff000000u | static_cast<std::uint32_t>(random());
    }
    return picture;
}

class FullLabelTest : public DocumentsTest {
protected:
    // Inserts the picture file at its proposed size through the panel; the new element, or 0.
    std::int32_t place(const QString& path) {
        panel.openForNewElement();
        dialogs.fileAnswers.push_back(path);
        panel.chooseFile();
        const std::int32_t before = session.surface.objectCount();
        panel.confirm();
        return session.surface.objectCount() > before ? session.editing.currentElement : 0;
    }

    qint64 stateBytes() const { return writeSurfaceState(session.surface.content()).size(); }

    QWidget parent;
    PicturePanel panel{session, dialogs, &parent};
};

// Photographs are placed until the saved label lies just under what a document may hold: it saves
// and opens again. One more picture would pass the bound, so it is refused where it is placed, with
// the panel still open, and the label stays as it was.
TEST_F(FullLabelTest, ALabelJustUnderTheBoundSavesAndOpensAndOneMorePictureIsRefused) {
    const QString photo =
        writeTestFile(home, QStringLiteral("photo.png"), PictureFixtures::png(noise(1000, 1000)));
    const std::int32_t first = place(photo);
    ASSERT_GT(first, SelectionMarkerId);
    const qint64 perPhoto = encodeSurfacePicture(session.surface.picture(first)).size();
    const qint64 more = (MaxSurfaceStateBytes - stateBytes()) / (perPhoto + 1024) - 1;
    for (qint64 i = 0; i < more; ++i)
        ASSERT_GT(place(photo), SelectionMarkerId) << i;
    // A strip of the same photograph fills what is left, but for a little.
    const qint64 room = MaxSurfaceStateBytes - stateBytes();
    const int stripRows = static_cast<int>((room - (qint64(96) << 10)) * 1000 / perPhoto);
    ASSERT_GT(stripRows, 0);
    const QString strip =
        writeTestFile(home, QStringLiteral("strip.png"), PictureFixtures::png(noise(1000, stripRows)));
    ASSERT_GT(place(strip), SelectionMarkerId);
    EXPECT_TRUE(dialogs.textsOf("error").isEmpty());

    const QString document = pathInHome(QStringLiteral("full.hdat"));
    dialogs.fileAnswers.push_back(document);
    ASSERT_TRUE(commands.saveDocumentAs());
    const qint64 saved = QFileInfo(document).size();
    EXPECT_LE(saved, MaxDocumentBytes);
    EXPECT_GT(saved, MaxDocumentBytes - (qint64(256) << 10));

    QStringList tags;
    for (const SurfaceObject& object : session.surface.content().objects)
        tags << object.tag;
    const QString extra =
        writeTestFile(home, QStringLiteral("extra.png"), PictureFixtures::png(noise(400, 400)));
    EXPECT_EQ(place(extra), 0);
    EXPECT_EQ(dialogs.textsOf("error"), QStringList{ElementPlacement::LabelFullText});
    EXPECT_FALSE(panel.isHidden());
    EXPECT_FALSE(commands.hasUnsavedChanges());
    EXPECT_EQ(session.surface.objectCount(), tags.size());

    // Opening shows no error box, or the label on screen would be the one that stayed.
    dialogs.fileAnswers.push_back(document);
    commands.openDocument();
    EXPECT_EQ(dialogs.textsOf("error"), QStringList{ElementPlacement::LabelFullText});
    EXPECT_EQ(session.document.documentPath, document);
    QStringList opened;
    for (const SurfaceObject& object : session.surface.content().objects)
        opened << object.tag;
    EXPECT_EQ(opened, tags);
    EXPECT_EQ(ElementPlacement::LabelFullText,
              QStringLiteral("标签上的图片太多或太大:这样改动后,标签文件将超过64 MB或12800万像素,"
                             "保存后无法再打开。请缩小尺寸,或先删除一些元素"));
}

} // namespace

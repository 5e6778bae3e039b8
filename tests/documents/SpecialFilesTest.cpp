// SPDX-License-Identifier: GPL-3.0-or-later
#include "DocumentsFixture.h"

#include "documents/LabelFileFormat.h"
#include "documents/TemplateStore.h"
#include "support/PromptCall.h"

namespace {

const QString OpenFailedText = QStringLiteral("文件打开失败");

// A template folder where FIFOs and links to them stand where templates and thumbnails are expected:
// t.mdat is a real template whose thumbnail t.bmp is a FIFO, x.mdat is a FIFO, y.mdat and u.bmp link
// to FIFOs, z.mdat links to t.mdat.
class SpecialFilesTest : public DocumentsTest {
protected:
    SpecialFilesTest() {
        QDir().mkpath(folder());
        EXPECT_TRUE(
            writeBytes(inFolder("t.mdat"), formatLabelFile(session.geometry, session.surface.saveState())));
        for (const QString name : {"t.bmp", "x.mdat"}) {
            EXPECT_TRUE(makeFifo(inFolder(name))) << name.toStdString();
            fifos << inFolder(name);
        }
        EXPECT_TRUE(QFile::link(inFolder("x.mdat"), inFolder("y.mdat")));
        EXPECT_TRUE(QFile::link(inFolder("t.bmp"), inFolder("u.bmp")));
        EXPECT_TRUE(QFile::link(inFolder("t.mdat"), inFolder("z.mdat")));
    }

    QString folder() const { return pathInHome("m"); }
    QString inFolder(const QString& name) const { return folder() + "/" + name; }

    QStringList fifos;
};

TEST_F(SpecialFilesTest, OnlyRegularLayoutFilesAreListedAsTemplates) {
    const auto names = resultIfPrompt([] { return TemplateStore::templateNames(); }, fifos);
    ASSERT_TRUE(names.has_value());
    EXPECT_EQ(*names, (QStringList{"t", "z"}));
}

TEST_F(SpecialFilesTest, AThumbnailThatIsNoRegularFileReadsAsNoPictureAtOnce) {
    for (const QString name : {"t", "u"}) {
        const auto picture = resultIfPrompt([name] { return TemplateStore::readThumbnail(name); }, fifos);
        ASSERT_TRUE(picture.has_value()) << name.toStdString();
        EXPECT_TRUE(picture->isNull());
    }
}

TEST_F(SpecialFilesTest, PickingALayoutThatIsNoRegularFileFailsAtOnce) {
    for (const QString name : {"x", "y"}) {
        dialogs.shown.clear();
        const auto picked = resultIfPrompt([this, name] { return commands.pickTemplate(name); }, fifos);
        ASSERT_TRUE(picked.has_value()) << name.toStdString();
        EXPECT_FALSE(*picked);
        EXPECT_EQ(dialogs.textsOf("error"), QStringList{OpenFailedText});
    }
    // The real template beside them is still picked, its FIFO thumbnail is never needed.
    EXPECT_TRUE(commands.pickTemplate("z"));
}

TEST_F(SpecialFilesTest, DocumentsThatAreNoRegularFilesAreNotRead) {
    for (const QString name : {"x.mdat", "y.mdat"}) {
        const auto bytes = resultIfPrompt([this, name] { return readWholeFile(inFolder(name)); }, fifos);
        ASSERT_TRUE(bytes.has_value()) << name.toStdString();
        EXPECT_FALSE(bytes->has_value());
    }
    EXPECT_TRUE(readWholeFile(inFolder("z.mdat")).has_value());
}

} // namespace

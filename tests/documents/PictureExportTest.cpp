// SPDX-License-Identifier: GPL-3.0-or-later
#include "DocumentsFixture.h"

#include "documents/LabelFileFormat.h"
#include "documents/PictureExport.h"
#include "elements/PrintableModule.h"
#include "elements/barcode/BarcodeElement.h"
#include "elements/barcode/BarcodeFields.h"
#include "elements/qr/QrElement.h"
#include "elements/qr/QrFields.h"
#include "qr/QrGenerator.h"
#include "support/BarcodeDecoding.h"
#include "support/CodeReading.h"
#include "support/PictureDensity.h"

#include <QBuffer>

#include <QImageReader>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <future>

namespace {

using PictureExportTest = DocumentsTest;

// The extension names the format in any case, and ".jpeg" is a JPEG too; every file claims the
// label's resolution, one pixel per 0.1 mm.
TEST_F(PictureExportTest, PngAndJpegFilesHoldTheWholeSurfaceAtItsResolution) {
    session.surface.createObject(filled(100, 40, qRgb(0, 0, 0)), 10, 10, true,
                                 "t\x05"
                                 "1\x03"
                                 "4\x03"
                                 "10");
    const struct {
        const char* name;
        QByteArray format;
    } cases[] = {{"label.png", "png"},  {"label.jpg", "jpeg"}, {"two.dots.png", "png"}, {"upper.PNG", "png"},
                 {"upper.JPG", "jpeg"}, {"long.jpeg", "jpeg"}, {"mixed.JpEg", "jpeg"},  {"mixed.Png", "png"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.fileAnswers = {pathInHome(c.name)};
        commands.exportPicture();
        QFile file(pathInHome(c.name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        const bool jpeg = c.format == "jpeg";
        const std::optional<PictureDensity> density = jpeg ? jfifDensity(bytes) : pngDensity(bytes);
        ASSERT_TRUE(density.has_value());
        EXPECT_NEAR(density->perMetre(jpeg).first, 10'000, 1e-6);
        EXPECT_NEAR(density->perMetre(jpeg).second, 10'000, 1e-6);
        QBuffer buffer;
        buffer.setData(bytes);
        QImageReader reader(&buffer);
        EXPECT_EQ(reader.format(), c.format);
        const QImage picture = reader.read();
        EXPECT_EQ(picture.size(), QSize(470, 300));
        EXPECT_LT(qGray(picture.pixel(50, 20)), 32); // the element is in it
    }
    EXPECT_TRUE(dialogs.textsOf("error").isEmpty());
    EXPECT_EQ(dialogs.textsOf("save").first(), "PNG图片|*.png|JPG图片|*.jpg");
}

TEST_F(PictureExportTest, AnotherExtensionIsToldWhichOnesWorkAndWritesNothing) {
    for (const char* name : {"label.bmp", "label.gif", "label", "label.png.gif", "label.pngx", "label.jpe",
                             "folder.png/label"}) {
        SCOPED_TRACE(name);
        dialogs.shown.clear();
        dialogs.fileAnswers = {pathInHome(name)};
        commands.exportPicture();
        EXPECT_EQ(dialogs.textsOf("error"),
                  QStringList{"图片格式保存失败:文件名须以 .png、.jpg 或 .jpeg 结尾"});
    }
    EXPECT_TRUE(QDir(home.path()).isEmpty());
}

TEST_F(PictureExportTest, AnUnwritablePathIsReported) {
    ASSERT_TRUE(QDir(home.path()).mkdir("folder.png"));
    for (const QString& path : {pathInHome("missing/label.png"), pathInHome("folder.png")}) {
        SCOPED_TRACE(path.toStdString());
        dialogs.shown.clear();
        dialogs.fileAnswers = {path};
        commands.exportPicture();
        EXPECT_EQ(dialogs.textsOf("error"), QStringList{"文件保存失败"});
    }
}

TEST_F(PictureExportTest, TheSelectionMarkerNeverShowsInThePicture) {
    session.surface.moveObject(SelectionMarkerId, 20, 20);
    session.surface.setLayer(SelectionMarkerId, session.surface.objectCount() + 1);
    ASSERT_TRUE(session.surface.isVisible(SelectionMarkerId));
    dialogs.fileAnswers = {pathInHome("marker.png")};
    commands.exportPicture();

    const QImage picture(pathInHome("marker.png"));
    ASSERT_FALSE(picture.isNull());
    for (int y = 18; y < 32; ++y)
        for (int x = 18; x < 32; ++x)
            ASSERT_EQ(picture.pixel(x, y) & 0xFFFFFF, 0xFFFFFFu) << x << "," << y;
    EXPECT_FALSE(session.surface.isVisible(SelectionMarkerId));
}

TEST(EncodePicture, AnEmptyCaptureHasNoBytes) {
    EXPECT_TRUE(encodePicture(QImage(), ExportFormat::Png).isEmpty());
    EXPECT_TRUE(encodePicture(QImage(), ExportFormat::Jpeg).isEmpty());
}

} // namespace

// A FIFO chosen as the target (a pipe to another program) gets the bytes and stays a FIFO: Save As
// and export write into it instead of replacing it with a file.
TEST_F(PictureExportTest, AFifoTargetIsWrittenIntoNotReplaced) {
    struct Target {
        const char* name;
        std::function<void()> write;
    };
    const Target targets[] = {
        {"label.hdat", [this] { commands.saveDocumentAs(); }},
        {"label.png", [this] { commands.exportPicture(); }},
    };
    for (const Target& t : targets) {
        const QString path = pathInHome(QString::fromLatin1(t.name));
        ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        std::future<QByteArray> received = std::async(std::launch::async, [path] {
            QFile fifo(path);
            return fifo.open(QIODevice::ReadOnly) ? fifo.readAll() : QByteArray();
        });
        dialogs.fileAnswers = {path};
        t.write();
        ASSERT_EQ(received.wait_for(std::chrono::seconds(10)), std::future_status::ready) << t.name;
        const QByteArray bytes = received.get();
        EXPECT_TRUE(dialogs.textsOf("error").isEmpty()) << t.name;
        struct stat status {};
        ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &status), 0);
        EXPECT_TRUE(S_ISFIFO(status.st_mode)) << t.name;
        if (path.endsWith(QStringLiteral(".png"))) {
            EXPECT_TRUE(bytes.startsWith("\x89PNG")) << t.name;
        } else {
            EXPECT_TRUE(parseLabelFile(bytes).has_value()) << t.name;
        }
    }
}

namespace {

// Every code the panels allow, down to the smallest size they allow for a 203 dpi label printer, reads
// from the exported picture as its content.
TEST_F(PictureExportTest, EveryCodeDownToTheSmallestThePanelsAllowScansFromTheExport) {
    session.surface.setSize(QSize(600, 300));
    QrGenerator generator;
    const PrintableModule printable{};
    const QString contents[] = {QStringLiteral("PV-2026-0042"), QStringLiteral("6901234567892"),
                                QStringLiteral("A1"), QString::fromUtf8("Größe 42")};
    for (const QString& content : contents) {
        const BarcodeResult narrow = renderPrintableBarcode(content, QSize(10, 80), false, printable);
        ASSERT_EQ(narrow.failure, BarcodeFailure::TooNarrow);
        const std::int32_t qrSide = smallestPrintableQrSide(generator, content, 1, printable);
        for (const int extra : {0, 4}) {
            SCOPED_TRACE(content.toStdString() + " +" + std::to_string(extra));
            const BarcodeResult barcode =
                renderPrintableBarcode(content, QSize((narrow.neededMm + extra) * 10, 80), false, printable);
            ASSERT_TRUE(barcode.ok());
            const QrRendering qr = renderQrElement(generator, content, qrSide + extra);
            ASSERT_FALSE(qr.picture.isNull());
            const std::int32_t barcodeId = session.surface.createObject(
                barcode.picture, 10, 20, true,
                composeBarcodeDescriptor(content, QStringLiteral("8"),
                                         QString::number(narrow.neededMm + extra)));
            const std::int32_t qrId = session.surface.createObject(
                qr.picture, 20, 130, true,
                composeQrDescriptor(content, QString::number((qrSide + extra) / 10.0)));
            const QString path = pathInHome(QStringLiteral("codes.png"));
            dialogs.fileAnswers = {path};
            commands.exportPicture();
            const QImage exported(path);
            ASSERT_FALSE(exported.isNull());
            const std::vector<ReadCode> read = readEveryCode(onWhiteLabel(exported, 20));
            std::vector<ReadCode> expected{{QStringLiteral("Code128"), content.toLatin1()},
                                           {QStringLiteral("QRCode"), content.toUtf8()}};
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(read, expected);
            session.surface.destroyObject(barcodeId);
            session.surface.destroyObject(qrId);
            QFile::remove(path);
        }
    }
}

} // namespace

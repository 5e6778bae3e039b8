// SPDX-License-Identifier: GPL-3.0-or-later
// pinvaro-qr without Qt: the program links no Qt library, its files are byte for byte those of the
// engine's Qt path, and the module for JPEG, GIF, TIFF and payloads is found beside the program or at
// its installed place only, with a clear error where it is missing.
#include "DecodeHelpers.h"
#include "qr/PictureScaling.h"
#include "qr/PngWriting.h"
#include "qr/QrGenerator.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>

#include <unistd.h>

namespace {

struct ProgramRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

ProgramRun run(const QString& program, const QStringList& arguments, const QString& folder = QString(),
               const QByteArray& input = {}) {
    QProcess process;
    if (!folder.isEmpty())
        process.setWorkingDirectory(folder);
    process.start(program, arguments);
    if (!process.waitForStarted(10000))
        return {};
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(60000))
        return {};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput(), process.readAllStandardError()};
}

ProgramRun runTool(const QStringList& arguments, const QByteArray& input = {}) {
    return run(QStringLiteral(PINVARO_QR_TOOL), arguments, QString(), input);
}

// The libraries the program asks the dynamic loader for.
QStringList neededLibraries(const QString& program) {
    const ProgramRun dynamic = run(QStringLiteral("readelf"), {"-d", "-W", program});
    QStringList needed;
    for (const QByteArray& line : dynamic.out.split('\n'))
        if (line.contains("(NEEDED)")) {
            const qsizetype open = line.indexOf('[');
            needed << QString::fromLatin1(line.mid(open + 1, line.indexOf(']') - open - 1));
        }
    return needed;
}

TEST(PinvaroQrWithoutQt, TheProgramLinksNoQtLibrary) {
    const QStringList needed = neededLibraries(QStringLiteral(PINVARO_QR_TOOL));
    ASSERT_FALSE(needed.isEmpty()) << "readelf shows no NEEDED entries";
    for (const QString& library : needed)
        EXPECT_FALSE(library.startsWith(QStringLiteral("libQt"))) << library.toStdString();
    EXPECT_TRUE(needed.contains(QStringLiteral("libc.so.6")));
    // The module is where Qt is.
    EXPECT_TRUE(
        neededLibraries(QStringLiteral(PINVARO_QR_MODULE)).contains(QStringLiteral("libQt6Gui.so.6")));
}

// What the engine's Qt path makes of the same symbol of the bytes read as UTF-8: BMP, JPEG, GIF and TIFF
// through renderPicture, text from the kept bitmap, PNG as twoColourPng of the stretched bitmap.
QByteArray libraryFile(const QByteArray& text, int size, int margin, const char* format) {
    QrGenerator generator;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    if (!generator.encodeText(QString(utf8.decode(text)), 0, 0, 1, -1, 0, 0xFFFFFF, std::nullopt, margin,
                              margin, margin, margin))
        return {};
    const std::optional<std::int32_t> side = size > 0 ? std::optional(size) : std::nullopt;
    const QByteArray name(format);
    if (name == "txt") {
        QByteArray lines;
        const QImage& symbol = generator.keptSymbol();
        for (int y = 0; y < symbol.height(); ++y) {
            for (int x = 0; x < symbol.width(); ++x)
                lines += (symbol.pixel(x, y) & 0xFFFFFF) == 0 ? '#' : '.';
            lines += '\n';
        }
        return lines;
    }
    if (name == "png")
        return twoColourPng(side ? stretchBitmap(generator.keptSymbol(), size, size)
                                 : generator.keptSymbol());
    if (name == "bmp" || name == "gif")
        return generator.renderPicture(
            side, static_cast<std::int16_t>(name == "bmp" ? PictureFormat::Bmp : PictureFormat::Gif));
    // JPEG and TIFF files hold the picture's resolution, which Qt takes from the screen where there is
    // one (this test's offscreen one has 96 dpi) and otherwise makes 100 dpi, as in the tool.
    QImage picture = side ? stretchBitmap(generator.keptSymbol(), size, size) : generator.keptSymbol();
    picture.setDotsPerMeterX(3937);
    picture.setDotsPerMeterY(3937);
    return encodeBitmap(picture, name == "jpg" ? PictureFormat::Jpeg : PictureFormat::Tiff);
}

TEST(PinvaroQrWithoutQt, WritesTheEnginesBytesForEveryFormat) {
    const struct {
        QByteArray text;
        int size; // 0: one pixel per module
        int margin;
    } cases[] = {
        {"ABC", 0, 1},
        {"ABC", 230, 1},
        {"https://pinvaro.example/p/1", 101, 4},
        {"x", 15, 0},
        {"中文", 64, 2},
        {"x", 7, 3},
        {"\xEF\xBB\xBFmark", 333, 0},
        {"\xFF\xC2", 46, 1},
    };
    for (const char* format : {"png", "bmp", "txt", "jpg", "gif", "tiff"}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(format) + " " + c.text.toStdString() + " " + std::to_string(c.size));
            QStringList arguments{"-f", format, "--margin", QString::number(c.margin)};
            if (c.size > 0)
                arguments << "-s" << QString::number(c.size);
            // On standard input, so that bytes that are no UTF-8 reach the tool as they are.
            const ProgramRun written = runTool(arguments, c.text);
            ASSERT_EQ(written.exitCode, 0) << written.err.constData();
            const QByteArray expected = libraryFile(c.text, c.size, c.margin, format);
            ASSERT_FALSE(expected.isEmpty());
            EXPECT_TRUE(written.out == expected);
            if (QByteArray(format) != "txt" && QByteArray(format) != "jpg" && (c.size == 0 || c.size >= 64) &&
                c.text.isValidUtf8()) {
                EXPECT_EQ(decodeQrFile(written.out), c.text);
            }
        }
    }
}

// A file name is bytes, as the system takes it: one that is no UTF-8 is written as given, not under a
// name with replacement characters.
TEST(PinvaroQrWithoutQt, WritesTheFileNamedByTheBytesGiven) {
    QTemporaryDir dir;
    // Through the shell, which hands the bytes on unchanged.
    const ProgramRun written =
        run(QStringLiteral("/bin/sh"), {"-c", "exec \"$0\" -o \"$(printf '\\377.png')\" x", PINVARO_QR_TOOL},
            dir.path());
    ASSERT_EQ(written.exitCode, 0) << written.err.constData();
    // Qt spells file names as UTF-8 only, so the file is read without it.
    const QByteArray path = QFile::encodeName(dir.path()) + "/\xFF.png";
    std::FILE* file = std::fopen(path.constData(), "rb");
    ASSERT_NE(file, nullptr);
    QByteArray bytes(100000, '\0');
    bytes.resize(
        static_cast<qsizetype>(std::fread(bytes.data(), 1, static_cast<std::size_t>(bytes.size()), file)));
    std::fclose(file);
    EXPECT_EQ(decodeQrFile(bytes), QByteArray("x"));
    // That file was the only one made: no other name (with a replacement character) is left.
    EXPECT_EQ(::unlink(path.constData()), 0);
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).isEmpty());
}

// The program copied into a folder of its own: no module beside it nor at the installed place.
TEST(PinvaroQrWithoutQt, AMissingModuleIsOneLineAndExitStatusOne) {
    QTemporaryDir root;
    ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("bin")));
    const QString program = root.filePath(QStringLiteral("bin/pinvaro-qr"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(PINVARO_QR_TOOL), program));
    // A module in the current folder is never taken: it is not the program's to choose.
    ASSERT_TRUE(QFile::copy(QStringLiteral(PINVARO_QR_MODULE),
                            root.filePath(QStringLiteral("pinvaro-qr-codecs.so"))));
    const QString expectedPlace = QDir::cleanPath(
        root.filePath(QStringLiteral("bin/" PINVARO_QR_MODULE_FROM_BIN "/pinvaro-qr-codecs.so")));

    for (const char* format : {"jpg", "gif", "tiff"}) {
        const ProgramRun missing = run(program, {"-f", format, "x"}, root.path());
        EXPECT_EQ(missing.exitCode, 1) << format;
        EXPECT_TRUE(missing.out.isEmpty()) << format;
        EXPECT_EQ(missing.err, "pinvaro-qr: cannot write " + QByteArray(format) +
                                   " pictures: " + QFile::encodeName(expectedPlace) + " not found\n");
    }
    const ProgramRun payload = run(program, {"--payload", "tel", "--field", "number=1"}, root.path());
    EXPECT_EQ(payload.exitCode, 1);
    EXPECT_EQ(payload.err, "pinvaro-qr: cannot build --payload texts: " + QFile::encodeName(expectedPlace) +
                               " not found\n");
    // The formats of its own need no module.
    const ProgramRun png = run(program, {"-s", "100", "x"}, root.path());
    ASSERT_EQ(png.exitCode, 0) << png.err.constData();
    EXPECT_EQ(decodeQrFile(png.out), QByteArray("x"));

    // Installed, the module is found at its place relative to the program's folder.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(expectedPlace).path()));
    ASSERT_TRUE(QFile::copy(QStringLiteral(PINVARO_QR_MODULE), expectedPlace));
    const ProgramRun gif = run(program, {"-f", "gif", "-s", "100", "x"}, root.path());
    ASSERT_EQ(gif.exitCode, 0) << gif.err.constData();
    EXPECT_EQ(gif.out, runTool({"-f", "gif", "-s", "100", "x"}).out);
    EXPECT_EQ(decodeQrFile(gif.out), QByteArray("x"));
}

} // namespace

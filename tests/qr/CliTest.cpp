// SPDX-License-Identifier: GPL-3.0-or-later
// pinvaro-qr as scripts use it: the built program, its output, exit status and one-line errors.
#include "DecodeHelpers.h"
#include "VectorRendering.h"
#include "qr/QrGenerator.h"
#include "support/FileSizeLimit.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct ToolRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

ToolRun finishRun(QProcess& process) {
    if (!process.waitForFinished(60000))
        return {};
    ToolRun run;
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

ToolRun runTool(const QStringList& arguments, const QByteArray& input = {},
                const std::function<void(QProcess&)>& prepare = {}) {
    QProcess process;
    if (prepare)
        prepare(process);
    process.start(QStringLiteral(PINVARO_QR_TOOL), arguments);
    if (!process.waitForStarted(10000))
        return {};
    process.write(input);
    process.closeWriteChannel();
    return finishRun(process);
}

enum class BrokenInput { Folder, Closed };

// The tool with a standard input that cannot be read: a folder (read fails with EISDIR) or no open
// descriptor 0 at all, as after `<&-` in a shell.
ToolRun runToolWithBrokenInput(const QStringList& arguments, BrokenInput input, const QString& folder) {
    QProcess process;
    if (input == BrokenInput::Folder)
        process.setStandardInputFile(folder);
    else
        process.setChildProcessModifier([] { ::close(STDIN_FILENO); });
    process.start(QStringLiteral(PINVARO_QR_TOOL), arguments);
    if (!process.waitForStarted(10000))
        return {};
    return finishRun(process);
}

bool isFifo(const QString& path) {
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISFIFO(status.st_mode);
}

bool isCharacterDevice(const QString& path) {
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISCHR(status.st_mode);
}

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList argumentsFrom(std::initializer_list<QByteArray> arguments) {
    QStringList list;
    for (const QByteArray& argument : arguments)
        list << QString::fromLocal8Bit(argument);
    return list;
}

// The '#' and '.' text turned back into a picture, 8 pixels per module, for the decoder.
QImage pictureOfText(const QByteArray& text) {
    const QList<QByteArray> rows = text.split('\n');
    const int height = static_cast<int>(rows.size()) - 1; // the last line ends with a newline
    if (height <= 0)
        return {};
    QImage image(static_cast<int>(rows[0].size()) * 8, height * 8, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < rows[y].size(); ++x)
            if (rows[y][x] == '#')
                for (int dy = 0; dy < 8; ++dy)
                    for (int dx = 0; dx < 8; ++dx)
                        image.setPixel(x * 8 + dx, y * 8 + dy, qRgb(0, 0, 0));
    return image;
}

// The size a PNG file announces, read without decoding its pixels.
QSize pngSize(const QByteArray& png) {
    QBuffer buffer;
    buffer.setData(png);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader(&buffer, "PNG").size();
}

struct TextCase {
    const char* name;
    std::initializer_list<QByteArray> arguments;
    QByteArray input;
    QByteArray decoded;
    int modulesPerSide; // margins included
};

TEST(PinvaroQrTool, WritesTheSymbolAsTextThatDecodes) {
    const TextCase cases[] = {
        {"argument", {"-f", "txt", "ABC"}, {}, "ABC", 23},
        {"standardInput", {"-f", "txt"}, "from stdin\n", "from stdin\n", 23},
        {"emptyStandardInput", {"-f", "txt"}, {}, {}, 23},
        {"dashAfterDoubleDash", {"-f", "txt", "--", "-v"}, {}, "-v", 23},
        {"utf8ByDefault", {"-f", "txt", "中"}, {}, "\xE4\xB8\xAD", 23},
        {"byteOrderMarkKeptInInput", {"-f", "txt"}, "\xEF\xBB\xBFx", "\xEF\xBB\xBFx", 23},
        {"rawBytes",
         {"-f", "txt", "--raw"},
         QByteArray("\xD6\xD0\x00\xFF", 4),
         QByteArray("\xD6\xD0\x00\xFF", 4),
         23},
        {"marginAndVersion",
         {"-f", "txt", "--margin", "4", "-v", "3", "-l", "H", "-m", "5", "x"},
         {},
         "x",
         37},
        {"noMargin", {"-f", "txt", "--margin", "0", "x"}, {}, "x", 21},
        {"optionsAfterTheText", {"ABC", "-f", "txt", "--margin", "0"}, {}, "ABC", 21},
        {"valuesJoinedOrAfterEquals", {"-ftxt", "--margin=4", "-v1", "x"}, {}, "x", 29},
        {"kanjiSegmentsSaveSpace",
         {"-f", "txt", "--raw", "--kanji"},
         QByteArray("\x88\x9F").repeated(10),
         QByteArray("\x88\x9F").repeated(10),
         23},
        {"withoutKanjiBytesNeedVersion2",
         {"-f", "txt", "--raw"},
         QByteArray("\x88\x9F").repeated(10),
         QByteArray("\x88\x9F").repeated(10),
         27},
    };
    for (const TextCase& c : cases) {
        const ToolRun run = runTool(argumentsFrom(c.arguments), c.input);
        ASSERT_EQ(run.exitCode, 0) << c.name << ": " << run.err.constData();
        EXPECT_TRUE(run.err.isEmpty()) << c.name;
        const QList<QByteArray> rows = run.out.split('\n');
        ASSERT_EQ(rows.size(), c.modulesPerSide + 1) << c.name;
        for (int y = 0; y < c.modulesPerSide; ++y) {
            ASSERT_EQ(rows[y].size(), c.modulesPerSide) << c.name;
            ASSERT_EQ(rows[y].count('#') + rows[y].count('.'), c.modulesPerSide) << c.name;
        }
        EXPECT_EQ(decodeQr(pictureOfText(run.out)), c.decoded) << c.name;
    }
}

TEST(PinvaroQrTool, WritesPicturesToStandardOutputOrAFile) {
    ToolRun run = runTool({"ABC"});
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_EQ(QImage::fromData(run.out, "PNG").size(), QSize(23, 23)); // one pixel per module

    run = runTool({"-s", "230", "-f", "gif", "https://pinvaro.example/"});
    ASSERT_EQ(run.exitCode, 0);
    const QImage gif = QImage::fromData(run.out, "GIF");
    EXPECT_EQ(gif.size(), QSize(230, 230));
    EXPECT_EQ(decodeQr(gif), QByteArray("https://pinvaro.example/"));

    // The largest size and the widest margin the options take still make a picture.
    const struct {
        QStringList arguments;
        int side;
    } largest[] = {{{"-s", "8000", "x"}, 8000}, {{"--margin", "3911", "-v", "40", "x"}, 177 + 2 * 3911}};
    for (const auto& c : largest) {
        run = runTool(c.arguments);
        ASSERT_EQ(run.exitCode, 0) << run.err.constData();
        EXPECT_EQ(pngSize(run.out), QSize(c.side, c.side));
    }

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("label.bmp"));
    run = runTool({"-s", "100", "-f", "bmp", "-o", file, "ABC"});
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.out.isEmpty());
    QImage written(file, "BMP");
    EXPECT_EQ(written.size(), QSize(100, 100));
    EXPECT_EQ(decodeQr(written), QByteArray("ABC"));
}

TEST(PinvaroQrTool, InvalidOptionsAndDataThatDoNotFitGiveOneLineAndExit1) {
    const struct {
        const char* name;
        std::initializer_list<QByteArray> arguments;
        QByteArray mentions;
    } cases[] = {
        {"version41", {"-v", "41", "x"}, "-v"},
        {"versionNotANumber", {"-v", "5a", "x"}, "-v"},
        {"level", {"-l", "X", "x"}, "-l"},
        {"mask8", {"-m", "8", "x"}, "-m"},
        {"sizeZero", {"-s", "0", "x"}, "-s"},
        {"sizeBeyondBound", {"-s", "8001", "x"}, "-s"},
        {"format", {"-f", "webp", "x"}, "-f"},
        {"margin", {"--margin", "-1", "x"}, "--margin"},
        {"marginBeyondBound", {"--margin", "3912", "x"}, "--margin"},
        {"unknownOption", {"--bogus", "x"}, "--bogus"},
        {"missingValue", {"x", "-o"}, "-o"},
        {"kanjiWithoutRaw", {"--kanji", "x"}, "--raw"},
        {"helpWithText", {"--help", "x"}, "--help takes no arguments"},
        {"valueForASwitch", {"--raw=1", "x"}, "--raw"},
        {"twoTexts", {"one", "two"}, "TEXT"},
        {"doesNotFitVersion", {"-v", "1", "-l", "H", "abcdefgh"}, "do not fit"},
        {"doesNotFitAtAll", {"-l", "L", QByteArray(2954, 'x')}, "do not fit"},
        {"unwritableFile", {"-o", "/nonexistent-folder/x.png", "x"}, "cannot write"},
        {"folderAsFile", {"-o", "/", "x"}, "cannot write /: "},
        // Line breaks and other control bytes in what the user typed are spelled out, so the error
        // stays one line.
        {"optionWithLineBreak", {"--bo\ngus", "x"}, "unknown option --bo\\ngus"},
        {"optionWithControlBytes", {"--a\rb\x01\\", "x"}, "unknown option --a\\rb\\x01\\\\"},
        {"valueWithLineBreak", {"-l", "L\nM", "x"}, "-l"},
        {"fileNameWithLineBreak",
         {"-o", "/nonexistent-folder/a\nb.png", "x"},
         "cannot write /nonexistent-folder/a\\nb.png: "},
    };
    for (const auto& c : cases) {
        const ToolRun run = runTool(argumentsFrom(c.arguments));
        EXPECT_EQ(run.exitCode, 1) << c.name;
        EXPECT_TRUE(run.out.isEmpty()) << c.name;
        EXPECT_TRUE(run.err.startsWith("pinvaro-qr: ")) << c.name << ": " << run.err.constData();
        EXPECT_EQ(run.err.count('\n'), 1) << c.name << ": " << run.err.constData();
        EXPECT_TRUE(run.err.endsWith('\n')) << c.name;
        EXPECT_TRUE(run.err.contains(c.mentions)) << c.name << ": " << run.err.constData();
    }
    const ToolRun tooMuchInput = runTool({"-f", "txt"}, QByteArray(100000, '7'));
    EXPECT_EQ(tooMuchInput.exitCode, 1);
    EXPECT_TRUE(tooMuchInput.err.contains("do not fit"));
}

TEST(PinvaroQrTool, AStandardInputThatCannotBeReadIsAnErrorNotEmptyData) {
    QTemporaryDir dir;
    const struct {
        const char* name;
        BrokenInput input;
        QByteArray reason;
    } cases[] = {{"folder", BrokenInput::Folder, "directory"}, {"closed", BrokenInput::Closed, "descriptor"}};
    for (const auto& c : cases) {
        const ToolRun run = runToolWithBrokenInput({"-f", "txt"}, c.input, dir.path());
        EXPECT_EQ(run.exitCode, 1) << c.name;
        EXPECT_TRUE(run.out.isEmpty()) << c.name;
        EXPECT_TRUE(run.err.startsWith("pinvaro-qr: cannot read standard input: "))
            << c.name << ": " << run.err.constData();
        EXPECT_TRUE(run.err.contains(c.reason)) << c.name << ": " << run.err.constData();
        EXPECT_EQ(run.err.count('\n'), 1) << c.name;
    }
    // A TEXT argument needs no standard input, so a closed one does not matter.
    const ToolRun withText = runToolWithBrokenInput({"-f", "txt", "x"}, BrokenInput::Closed, dir.path());
    EXPECT_EQ(withText.exitCode, 0) << withText.err.constData();
}

// Text output decodes the symbol picture again. Up to the largest symbol with the widest margin (the
// full picture bound, 8000 x 8000 pixels) that must succeed without a word from Qt on standard error.
TEST(PinvaroQrTool, LargeTextSymbolsAreWrittenWithoutWarnings) {
    const struct {
        QStringList arguments;
        int side;
    } cases[] = {{{"--margin", "2890", "-f", "txt"}, 21 + 2 * 2890},
                 {{"--margin", "3911", "-v", "40", "-f", "txt", "x"}, 177 + 2 * 3911}};
    for (const auto& c : cases) {
        const ToolRun run = runTool(c.arguments);
        ASSERT_EQ(run.exitCode, 0) << run.err.constData();
        EXPECT_TRUE(run.err.isEmpty()) << run.err.constData();
        EXPECT_EQ(run.out.count('\n'), c.side);
        EXPECT_EQ(run.out.size(), qsizetype(c.side) * (c.side + 1));
        EXPECT_EQ(run.out.indexOf('\n'), c.side);
    }
}

// A FIFO or a device given to -o receives the bytes and stays what it is; renaming a new file over it
// would destroy the node (as root, even /dev/null). Regular files are replaced whole, and a link stays
// a link to the replaced file.
TEST(PinvaroQrTool, OutputFileKeepsFifosDevicesAndLinks) {
    const ToolRun reference = runTool({"x"});
    ASSERT_EQ(reference.exitCode, 0);
    ASSERT_FALSE(reference.out.isEmpty());
    QTemporaryDir dir;

    // The read end is open before the tool starts, so the tool's open does not wait for a reader, and
    // the picture (far smaller than a pipe's buffer) waits in the FIFO until the tool has finished.
    const QString fifo = dir.filePath(QStringLiteral("fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const int reader = ::open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    const ToolRun intoFifo = runTool({"-o", fifo, "x"});
    QByteArray received;
    char chunk[4096];
    ssize_t got = 0;
    while ((got = ::read(reader, chunk, sizeof chunk)) > 0)
        received.append(chunk, got);
    ::close(reader);
    EXPECT_EQ(intoFifo.exitCode, 0) << intoFifo.err.constData();
    EXPECT_EQ(received, reference.out);
    // Only once FIFOs survive is the system's /dev/null risked: as root a faulty tool would replace it.
    ASSERT_TRUE(isFifo(fifo));

    const ToolRun intoNull = runTool({"-o", "/dev/null", "x"});
    EXPECT_EQ(intoNull.exitCode, 0) << intoNull.err.constData();
    EXPECT_TRUE(isCharacterDevice(QStringLiteral("/dev/null")));

    const QString regular = dir.filePath(QStringLiteral("label.png"));
    {
        QFile old(regular);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(10000, 'z')); // longer than the picture: nothing of it may remain
    }
    const QString link = dir.filePath(QStringLiteral("link.png"));
    ASSERT_TRUE(QFile::link(regular, link));
    for (const QString& target : {regular, link}) {
        const ToolRun run = runTool({"-o", target, "x"});
        EXPECT_EQ(run.exitCode, 0) << run.err.constData();
        EXPECT_EQ(readAll(regular), reference.out);
        QFile::resize(regular, 0);
    }
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), QFileInfo(regular).absoluteFilePath());
}

// A disk that fills up while the picture is written, or an output that takes nothing: exit status 1,
// one line saying what could not be written and the system's reason, and the old file as it was.
TEST(PinvaroQrTool, AnOutputThatCannotBeWrittenIsExitStatusOneWithTheReason) {
    const ToolRun reference = runTool({"-s", "60", "-f", "bmp", "x"});
    ASSERT_EQ(reference.exitCode, 0);
    // Small enough to sit in a 16 KiB write buffer whole, where a full disk shows only at the end.
    ASSERT_GT(reference.out.size(), 1000);
    ASSERT_LT(reference.out.size(), 16 * 1024);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("label.png"));
    const QByteArray old(3000, 'z');
    for (const qint64 room : {qint64(0), reference.out.size() / 2, reference.out.size() - 1}) {
        SCOPED_TRACE(room);
        {
            QFile oldFile(file);
            ASSERT_TRUE(oldFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_EQ(oldFile.write(old), old.size());
        }
        const ToolRun run =
            runTool({"-s", "60", "-f", "bmp", "-o", file, "x"}, {},
                    [room](QProcess& process) { limitFileSizeOfChild(process, static_cast<rlim_t>(room)); });
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, "pinvaro-qr: cannot write " + QFile::encodeName(file) + ": " +
                               QByteArray(std::strerror(EFBIG)) + '\n');
        EXPECT_EQ(readAll(file), old);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"label.png"});
    }

    const ToolRun full = runTool({"-o", "/dev/full", "x"});
    EXPECT_EQ(full.exitCode, 1);
    EXPECT_EQ(full.err, "pinvaro-qr: cannot write /dev/full: " + QByteArray(std::strerror(ENOSPC)) + '\n');

    const ToolRun fullOutput = runTool(
        {"x"}, {}, [](QProcess& process) { process.setStandardOutputFile(QStringLiteral("/dev/full")); });
    EXPECT_EQ(fullOutput.exitCode, 1);
    EXPECT_EQ(fullOutput.err,
              "pinvaro-qr: cannot write to standard output: " + QByteArray(std::strerror(ENOSPC)) + '\n');
}

// The tool writes PNG pictures itself; they hold the same pixels as the engine's own PNG of the same
// symbol, whether the symbol is kept at one pixel per module, enlarged by a fraction or reduced.
TEST(PinvaroQrTool, PngPicturesHoldTheEnginesPixels) {
    const struct {
        const char* text;
        int size; // 0: one pixel per module
        int margin;
    } cases[] = {
        {"ABC", 0, 1}, {"ABC", 230, 1}, {"https://pinvaro.example/p/1", 101, 4},
        {"x", 15, 0},  {"中文", 64, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((QByteArray(c.text) + " " + QByteArray::number(c.size)).toStdString());
        QStringList arguments{"--margin", QString::number(c.margin), QString::fromUtf8(c.text)};
        if (c.size > 0)
            arguments << "-s" << QString::number(c.size);
        const ToolRun run = runTool(arguments);
        ASSERT_EQ(run.exitCode, 0) << run.err.constData();
        QrGenerator generator;
        ASSERT_TRUE(generator.encodeText(QString::fromUtf8(c.text), 0, 0, 1, -1, 0, 0xFFFFFF, std::nullopt,
                                         c.margin, c.margin, c.margin, c.margin));
        const QByteArray engine = generator.renderPicture(c.size > 0 ? std::optional(c.size) : std::nullopt,
                                                          static_cast<std::int16_t>(PictureFormat::Png));
        const QImage expected = QImage::fromData(engine, "PNG").convertToFormat(QImage::Format_RGB32);
        const QImage written = QImage::fromData(run.out, "PNG");
        ASSERT_FALSE(written.isNull());
        EXPECT_EQ(written.depth(), 1);
        EXPECT_EQ(written.convertToFormat(QImage::Format_RGB32), expected);
        if (c.size == 0 || c.size >= 64) {
            EXPECT_EQ(decodeQr(written), QByteArray(c.text));
        }
    }
}

// --batch: one symbol per line of standard input, each in the file the pattern numbers by its line.
TEST(PinvaroQrTool, BatchWritesOneNumberedFilePerLine) {
    QTemporaryDir dir;
    const QString pattern = dir.filePath(QStringLiteral("qr-%04d.png"));
    const ToolRun run = runTool({"--batch", "-s", "120", "-o", pattern}, "first\r\nsecond\n\n100%\nlast");
    ASSERT_EQ(run.exitCode, 0) << run.err.constData();
    EXPECT_TRUE(run.out.isEmpty());
    EXPECT_TRUE(run.err.isEmpty());
    // The empty line 3 makes no file, and the numbers stay the lines'.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files),
              QStringList({"qr-0001.png", "qr-0002.png", "qr-0004.png", "qr-0005.png"}));
    const struct {
        const char* file;
        QByteArray content;
    } written[] = {{"qr-0001.png", "first"},
                   {"qr-0002.png", "second"},
                   {"qr-0004.png", "100%"},
                   {"qr-0005.png", "last"}};
    for (const auto& w : written) {
        const QImage picture(dir.filePath(QString::fromLatin1(w.file)), "PNG");
        EXPECT_EQ(picture.size(), QSize(120, 120)) << w.file;
        EXPECT_EQ(decodeQr(picture), w.content) << w.file;
    }

    // Other formats, a plain %d and a literal percent sign.
    const ToolRun text =
        runTool({"--batch", "-f", "txt", "-o", dir.filePath(QStringLiteral("%%%d.txt"))}, "one\ntwo\n");
    ASSERT_EQ(text.exitCode, 0) << text.err.constData();
    EXPECT_EQ(decodeQr(pictureOfText(readAll(dir.filePath(QStringLiteral("%2.txt"))))), QByteArray("two"));
}

TEST(PinvaroQrTool, ABatchStopsAtTheFirstLineThatFailsWithItsNumber) {
    QTemporaryDir dir;
    const QString pattern = dir.filePath(QStringLiteral("%d.bmp"));
    const ToolRun run = runTool({"--batch", "-f", "bmp", "-v", "1", "-l", "H", "-o", pattern},
                                "ok\nmuch too long for 1-H\nnever\n");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "pinvaro-qr: line 2: the data do not fit in a version 1-H symbol\n");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"1.bmp"});
    EXPECT_EQ(decodeQr(QImage(dir.filePath(QStringLiteral("1.bmp")), "BMP")), QByteArray("ok"));

    const struct {
        const char* name;
        QStringList arguments;
        QByteArray mentions;
    } refused[] = {
        {"noPattern", {"--batch"}, "-o"},
        {"noNumber", {"--batch", "-o", "same.png"}, "%d"},
        {"twoNumbers", {"--batch", "-o", "%d-%d.png"}, "%d"},
        {"printfConversion", {"--batch", "-o", "%s.png"}, "%d"},
        {"widthWithoutZero", {"--batch", "-o", "%4d.png"}, "%d"},
        {"text", {"--batch", "-o", "%d.png", "x"}, "TEXT"},
    };
    for (const auto& c : refused) {
        const ToolRun failed = runTool(c.arguments, "x\n");
        EXPECT_EQ(failed.exitCode, 1) << c.name;
        EXPECT_EQ(failed.err.count('\n'), 1) << c.name << ": " << failed.err.constData();
        EXPECT_TRUE(failed.err.contains(c.mentions)) << c.name << ": " << failed.err.constData();
    }
}

// -f svg and -f eps: the drawing of the symbol the options ask for, its size from -s (pixels of the
// SVG, points of the EPS) or one unit per module, its quiet zone from --margin; drawn by other
// programs, every module is where the encoder put it, and a scanner reads the text.
TEST(PinvaroQrTool, WritesTheSymbolAsSvgAndEpsDrawings) {
    const struct {
        const char* name;
        QStringList arguments;
        QByteArray data;
        int level;
        int margin;
        int pixelsPerModule; // of the drawing at its own size (the EPS at 72 dpi); above 1 given as -s
    } cases[] = {
        {"defaults", {"ABC"}, "ABC", 1, 1, 1},
        {"sizeAndMargin",
         {"--margin", "4", "-l", "M", "https://pinvaro.example/"},
         "https://pinvaro.example/",
         2,
         4,
         10},
        {"standardInputNoMargin", {"--margin=0", "-l", "H"}, "from stdin\n", 4, 0, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QrEncoder encoder;
        ASSERT_TRUE(encoder.encodeSymbol(reinterpret_cast<const std::uint8_t*>(c.data.constData()),
                                         static_cast<int>(c.data.size()), 0, c.level, -1, 0, 0xFFFFFF, 0, 0,
                                         0, 0, KanjiSegments::Excluded));
        const bool fromStandardInput = !c.arguments.contains(QString::fromUtf8(c.data));
        QStringList arguments = c.arguments;
        if (c.pixelsPerModule > 1)
            arguments << "-s"
                      << QString::number((encoder.lastSymbol().symbolSize() + 2 * c.margin) *
                                         c.pixelsPerModule);
        for (const char* format : {"svg", "eps"}) {
            SCOPED_TRACE(format);
            const ToolRun run =
                runTool(QStringList{"-f", format} + arguments, fromStandardInput ? c.data : QByteArray());
            ASSERT_EQ(run.exitCode, 0) << run.err.constData();
            EXPECT_TRUE(run.err.isEmpty());
            const QImage picture =
                QByteArray(format) == "svg" ? rasteriseSvg(run.out) : rasteriseEps(run.out, 72);
            EXPECT_EQ(mismatchedPixels(picture, encoder.lastSymbol(), c.margin, c.pixelsPerModule), 0);
            // Read enlarged to 8 pixels a module, on white: the scanner wants a quiet zone.
            QImage readable(picture.size() * 8 / c.pixelsPerModule + QSize(64, 64),
                            QImage::Format_Grayscale8);
            readable.fill(255);
            QPainter(&readable).drawImage(QPoint(32, 32),
                                          picture.scaled(picture.size() * 8 / c.pixelsPerModule));
            EXPECT_EQ(decodeQr(readable), c.data);
        }
    }

    // A batch of drawings, and a drawing into a file.
    QTemporaryDir dir;
    const ToolRun batch = runTool(
        {"--batch", "-f", "svg", "-s", "250", "-o", dir.filePath(QStringLiteral("%d.svg"))}, "one\ntwo\n");
    ASSERT_EQ(batch.exitCode, 0) << batch.err.constData();
    EXPECT_EQ(decodeQr(rasteriseSvg(readAll(dir.filePath(QStringLiteral("2.svg"))))), QByteArray("two"));
    const QString file = dir.filePath(QStringLiteral("label.eps"));
    const ToolRun toFile = runTool({"-f", "eps", "-s", "144", "-o", file, "x"});
    ASSERT_EQ(toFile.exitCode, 0) << toFile.err.constData();
    EXPECT_TRUE(toFile.out.isEmpty());
    EXPECT_EQ(decodeQr(rasteriseEps(readAll(file), 144)), QByteArray("x"));

    // Data that do not fit are refused as for pictures.
    const ToolRun tooLong = runTool({"-f", "svg", "-v", "1", "-l", "H", "abcdefgh"});
    EXPECT_EQ(tooLong.exitCode, 1);
    EXPECT_EQ(tooLong.err, "pinvaro-qr: the data do not fit in a version 1-H symbol\n");
}

// --payload with its --field values: the symbol holds the text the builder makes, as the panel's
// forms make it; faults of the fields, of the type and of the options around it are one line.
TEST(PinvaroQrTool, EncodesPayloadsBuiltFromFields) {
    const struct {
        QStringList arguments;
        QByteArray decoded;
    } cases[] = {
        {{"--payload", "wifi", "--field", "ssid=咖啡馆;2", "--field=password=secret123", "--field",
          "hidden=true"},
         "WIFI:T:WPA;S:咖啡馆\\;2;P:secret123;H:true;;"},
        {{"--payload=geo", "--field", "latitude=31.2304", "--field", "longitude=121.4737", "-l", "M"},
         "geo:31.2304,121.4737"},
        {{"--field", "address=pinvaro.example/a=b", "--payload", "url"}, "https://pinvaro.example/a=b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.decoded.toStdString());
        const ToolRun run = runTool(c.arguments + QStringList{"-s", "300"});
        ASSERT_EQ(run.exitCode, 0) << run.err.constData();
        EXPECT_EQ(decodeQr(QImage::fromData(run.out, "PNG")), c.decoded);
    }

    const struct {
        QStringList arguments;
        QByteArray error;
    } refused[] = {
        {{"--payload", "wifi", "--field", "ssid=x", "--field", "password=short"},
         "pinvaro-qr: --field password: a WPA password takes 8 to 63 characters, or 64 hexadecimal digits\n"},
        {{"--payload", "tel"}, "pinvaro-qr: --field number: is required\n"},
        {{"--payload", "fax"},
         "pinvaro-qr: --payload takes one of wifi, vcard, mecard, tel, sms, email, matmsg, geo, url\n"},
        {{"--payload", "tel", "--field", "phone=1"},
         "pinvaro-qr: --payload tel takes the fields number, not phone\n"},
        {{"--payload", "tel", "--field", "number"},
         "pinvaro-qr: --field takes KEY=VALUE, as in --field ssid=Office\n"},
        {{"--payload", "tel", "--field", "number=1", "TEXT"},
         "pinvaro-qr: --payload builds the text from its --field values: no TEXT, --batch or --raw is "
         "given\n"},
        {{"--field", "number=1", "x"},
         "pinvaro-qr: --field gives a field of a --payload, and no --payload is given\n"},
    };
    for (const auto& c : refused) {
        const ToolRun run = runTool(c.arguments);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.out.isEmpty());
        EXPECT_EQ(run.err, c.error);
    }
}

// Qt's own options, as scripts pass them to every Qt program, change nothing: the tool shows no window.
// After -- they are text like any other.
TEST(PinvaroQrTool, QtsOwnOptionsAreAcceptedAndIgnored) {
    const ToolRun plain = runTool({"-f", "txt", "ABC"});
    ASSERT_EQ(plain.exitCode, 0);
    const QStringList withQtOptions[] = {
        {"-platform", "offscreen", "-f", "txt", "ABC"},
        {"-f", "txt", "--style=fusion", "-reverse", "ABC"},
        {"-stylesheet", "x.qss", "-f", "txt", "-visual", "truecolor", "ABC", "--sync"},
    };
    for (const QStringList& arguments : withQtOptions) {
        const ToolRun run = runTool(arguments);
        EXPECT_EQ(run.exitCode, 0) << arguments.join(' ').toStdString() << ": " << run.err.constData();
        EXPECT_EQ(run.out, plain.out) << arguments.join(' ').toStdString();
    }
    const ToolRun asText = runTool({"-f", "txt", "--", "-platform"});
    ASSERT_EQ(asText.exitCode, 0);
    EXPECT_EQ(decodeQr(pictureOfText(asText.out)), QByteArray("-platform"));
    const ToolRun noValue = runTool({"ABC", "-platform"});
    EXPECT_EQ(noValue.exitCode, 1);
    EXPECT_EQ(noValue.err, "pinvaro-qr: option -platform needs a value\n");
}

} // namespace

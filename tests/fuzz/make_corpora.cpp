// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the seed inputs of the fuzz targets: surface states, label documents, pictures, settings
// texts and QR data, made with the program's own writers wherever it has one. Fuzzing that starts
// from inputs a reader accepts spends its time deep inside the reader instead of rediscovering magic
// numbers, lengths and checksums.
//
//     fuzz_make_corpora <folder>
//
// writes <folder>/<target>/<seed> for every fuzz target; the output is the same on every run, so
// the committed seeds change only when the generator does.
#include "base/PictureDecoder.h"
#include "base/PngStructure.h"
#include "designer/CopiedElements.h"
#include "designer/DesignSurface.h"
#include "designer/ElementDescriptor.h"
#include "designer/QuarterTurn.h"
#include "designer/SelectionMarker.h"
#include "designer/SurfaceState.h"
#include "documents/BlobTextCodec.h"
#include "documents/LabelFileFormat.h"
#include "elements/barcode/BarcodeFields.h"
#include "elements/barcode/Symbology.h"
#include "elements/barcode/SymbologyEncoder.h"
#include "elements/picture/PictureFields.h"
#include "elements/qr/QrFields.h"
#include "elements/shape/ShapeDrawing.h"
#include "elements/shape/ShapeFields.h"
#include "elements/text/TextFields.h"
#include "platform/IniText.h"
#include "printing/TableFile.h"
#include "qr/PictureCodec.h"
#include "qr/QrGenerator.h"
#include "support/PictureFixtures.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImageWriter>
#include <QTransform>
#include <QtEndian>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <vector>

namespace {

// Builds sample inputs in memory and saves each under its target's folder through one SeedWriter,
// which main passes by reference to the seed functions in turn. The samples nest: pictures go into
// surface contents, contents into states, states into label documents and those into batch rows,
// so a change to pattern() or typicalLabel() alters seeds of several targets. Where a reader's
// verdict is at hand, the bytes are read back before writing and the verdict travels along as a
// flag. The seed functions share nothing but the writer, whose failure flag lasts to the end and
// becomes the exit code.
class SeedWriter {
public:
    explicit SeedWriter(const QString& root) : root_(root) {}

    // accepted: whether the target's reader takes the seed, for seeds meant to be valid. A seed the
    // reader refuses would leave the fuzzer at its front door, so the run fails instead.
    void write(const char* target, const char* name, const QByteArray& bytes, bool accepted = true) {
        // There is no return here: a refused seed is still saved, so it can be examined, and the
        // run goes on to report further failures. Callers that leave out the argument get true, so
        // their seeds can fail only by a write error.
        if (!accepted) {
            std::fprintf(stderr, "%s/%s: the reader refuses it\n", target, name);
            failed_ = true;
        }
        const QString folder = root_ + QLatin1Char('/') + QLatin1String(target);
        QFile file(folder + QLatin1Char('/') + QLatin1String(name));
        // The conditions run left to right: the folder has to exist before the file can be opened
        // in it. Opening for writing alone empties an older seed of the same name, and comparing
        // the count catches a short write.
        if (!QDir().mkpath(folder) || !file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
            std::fprintf(stderr, "cannot write %s/%s\n", target, name);
            failed_ = true;
        }
    }
    bool failed() const { return failed_; }

private:
    QString root_;
    // Set on failure and never cleared, so one bad seed among good ones still makes the run fail.
    bool failed_ = false;
};

// A small picture with every channel varying, so that filters and palettes have work to do.
QImage pattern(int width, int height, bool alpha) {
    QImage image(width, height, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The factors are uneven and the products wrap at 256, so neighbouring pixels differ
            // in each channel without any random source. Pixel (2, 3) gets red 58, green 141, blue
            // (6 + 3) * 11 = 99 and, with alpha, 5 * 23 = 115; pixel (9, 0) wraps from 261 to red
            // 5.
            image.setPixel(
                x, y,
                qRgba(x * 29 % 256, y * 47 % 256, (x * y + 3) * 11 % 256, alpha ? (x + y) * 23 % 256 : 255));
        }
    }
    return image;
}

// A quality of -1 leaves the choice to the format's writer. Failure comes back as an empty array,
// never as a half-written picture, so a caller can test for it with isEmpty().
QByteArray encodeWithQt(const QImage& image, const char* format, int quality = -1) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    return writer.write(image) ? bytes : QByteArray();
}

// --- PNG files written by hand, for the forms Qt's writer never makes (grey with alpha, Adam7) ---

std::uint32_t crc32(const QByteArray& bytes) {
    // Built on the first call and kept. Entry n is what eight single-bit steps make of the byte n,
    // lowest bit first: 128 is shifted down to 1 in seven steps, and the eighth turns it into
    // 0xEDB88320.
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) {
                c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            }
            t[n] = c;
        }
        return t;
    }();
    // Starting from all ones makes leading zero bytes count, which a start at zero would ignore.
    // The same value is applied again at the end, so empty input gives 0.
    std::uint32_t c = 0xFFFFFFFFu;
    for (char b : bytes) {
        c = table[(c ^ static_cast<std::uint8_t>(b)) & 0xFF] ^ (c >> 8);
    }
    return c ^ 0xFFFFFFFFu;
}

// PNG stores its numbers with the highest byte first; the conversion gives that order whatever the
// byte order of the machine, so the seeds are the same on each.
void appendBigEndian(QByteArray& out, std::uint32_t value) {
    char bytes[4];
    qToBigEndian(value, bytes);
    out.append(bytes, 4);
}

// The type must have exactly four characters, as that many are copied without looking for an end.
// An empty chunk such as IEND takes 12 bytes: a length of 0, the type and the checksum.
void appendChunk(QByteArray& png, const char* type, const QByteArray& data) {
    appendBigEndian(png, static_cast<std::uint32_t>(data.size()));
    // Type and data are joined first because the checksum covers both, while the length in front
    // counts the data alone and stays outside the checksum.
    const QByteArray typed = QByteArray(type, 4) + data;
    png += typed;
    appendBigEndian(png, crc32(typed));
}

// The values are the colour type numbers of the PNG header, where handMadePng writes them by a
// plain cast, so they must not be renumbered. 3, the palette type, is left out: these pictures
// carry no PLTE chunk.
enum class PngColour : std::uint8_t { Grey = 0, Rgb = 2, GreyAlpha = 4, Rgba = 6 };

int channelsOf(PngColour colour) {
    switch (colour) {
    case PngColour::Grey:
        return 1;
    case PngColour::GreyAlpha:
        return 2;
    case PngColour::Rgb:
        return 3;
    case PngColour::Rgba:
        return 4;
    }
    // Each enumerator has returned by now; this serves only a value outside the enum.
    return 1;
}

// The samples of one pixel, each one or two bytes big-endian.
void appendPixel(QByteArray& row, QRgb pixel, PngColour colour, int depth) {
    std::vector<int> samples;
    // The samples go in the order the file format lays down, with alpha last. It must agree in
    // number with channelsOf(), from which the filter distance is worked out.
    switch (colour) {
    case PngColour::Grey:
        samples = {qGray(pixel)};
        break;
    case PngColour::GreyAlpha:
        samples = {qGray(pixel), qAlpha(pixel)};
        break;
    case PngColour::Rgb:
        samples = {qRed(pixel), qGreen(pixel), qBlue(pixel)};
        break;
    case PngColour::Rgba:
        samples = {qRed(pixel), qGreen(pixel), qBlue(pixel), qAlpha(pixel)};
        break;
    }
    for (int sample : samples) {
        if (depth == 16) {
            // Multiplying by 257 repeats the byte in both halves, so the full range maps to the
            // full range: 0 stays 0, 128 becomes 0x8080 and 255 becomes 65535. A plain shift by
            // eight would end at 65280, short of white.
            const int wide = sample * 257;
            row.append(static_cast<char>(wide >> 8));
            row.append(static_cast<char>(wide & 0xFF));
        } else {
            row.append(static_cast<char>(sample));
        }
    }
}

// Picks whichever of left (a), above (b) and upper left (c) lies nearest to a + b - c. On a tie
// the order a, b, c decides, and it has to be the decoder's order or the row comes back changed:
// for 11, 8, 10 the estimate is 9, above and upper left are both 1 away, and 8 is taken.
int paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a);
    const int pb = std::abs(p - b);
    const int pc = std::abs(p - c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// One scanline with its filter byte; the filter type changes from row to row so that every
// reconstruction the decoder knows is needed.
QByteArray filtered(const QByteArray& row, const QByteArray& previous, int filter, int pixelBytes) {
    QByteArray out(1, static_cast<char>(filter));
    for (qsizetype i = 0; i < row.size(); ++i) {
        const int x = static_cast<std::uint8_t>(row[i]);
        // The left neighbour is the same byte of the pixel before, hence pixelBytes back and not
        // one. Neighbours outside the picture count as 0, which is also what a decoder assumes.
        const int a = i >= pixelBytes ? static_cast<std::uint8_t>(row[i - pixelBytes]) : 0;
        // Empty means the first row of a pass. Otherwise the row above must be as long as this
        // one, which holds because the rows of one pass have the same number of columns.
        const int b = previous.isEmpty() ? 0 : static_cast<std::uint8_t>(previous[i]);
        const int c =
            i >= pixelBytes && !previous.isEmpty() ? static_cast<std::uint8_t>(previous[i - pixelBytes]) : 0;
        // The index is the filter type written in the leading byte, 0 to 4: none, left, above,
        // average, Paeth. The sum for the average is taken in int, so it may exceed 255 before it
        // is halved.
        const int predictions[] = {0, a, b, (a + b) / 2, paeth(a, b, c)};
        // The difference wraps modulo 256: 3 predicted as 5 is stored as 254, and the decoder's
        // 254 + 5 = 259 comes back to 3.
        out.append(static_cast<char>((x - predictions[filter]) & 0xFF));
    }
    return out;
}

// The first column and row of a pass and the steps between its columns and rows.
struct Pass {
    int x0, y0, dx, dy;
};

// Writes the scanlines of each pass, filtered, into one buffer, compresses that as a whole and
// wraps it in chunks. The depth has to be 8 or 16, since appendPixel writes whole bytes only.
QByteArray handMadePng(const QImage& source, PngColour colour, int depth, bool interlaced) {
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    // Together the seven passes of Adam7 visit each pixel exactly once, and their order is the
    // order in the file. The first takes every eighth column and row, so a 13 by 9 picture gives
    // it columns 0 and 8 of rows 0 and 8. Without interlacing a single pass covers everything.
    const std::vector<Pass> passes =
        interlaced ? std::vector<Pass>{{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                       {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}}
                   : std::vector<Pass>{{0, 0, 1, 1}};
    // The distance between equal bytes of neighbouring pixels: grey with alpha at 16 bits gives 2
    // * 16 / 8 = 4.
    const int pixelBytes = channelsOf(colour) * depth / 8;
    QByteArray raw;
    // Counts on across the passes instead of starting anew in each. In a 13 by 9 picture the third
    // pass has just one row; as the fifth row overall it gets filter 4, whereas a count per pass
    // would give it filter 0.
    int rowNumber = 0;
    for (const Pass& pass : passes) {
        // Each pass is filtered as a picture of its own, so its first row must not look back at
        // the last row of the pass before, which may also have another length.
        QByteArray previous;
        for (int y = pass.y0; y < image.height(); y += pass.dy) {
            QByteArray row;
            for (int x = pass.x0; x < image.width(); x += pass.dx) {
                // pixel() gives eight bits for each channel, so the 16-bit pictures hold widened
                // values and no finer shades.
                appendPixel(row, image.pixel(x, y), colour, depth);
            }
            if (row.isEmpty()) {
                break; // a pass without columns has no scanlines at all
            }
            raw += filtered(row, previous, rowNumber++ % 5, pixelBytes);
            // The row is kept as it was before filtering, because the decoder predicts from bytes
            // it has already restored.
            previous = row;
        }
    }
    // Thirteen bytes in fixed order: width and height take four each, the five settings one each.
    // Depth, colour and interlacing must match how the scanlines above were made, or a decoder
    // expects another amount of data.
    QByteArray header;
    appendBigEndian(header, static_cast<std::uint32_t>(image.width()));
    appendBigEndian(header, static_cast<std::uint32_t>(image.height()));
    header.append(static_cast<char>(depth));
    header.append(static_cast<char>(colour));
    header.append('\0'); // deflate
    header.append('\0'); // adaptive filtering
    header.append(static_cast<char>(interlaced ? 1 : 0));

    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    appendChunk(png, "IHDR", header);
    QByteArray gamma;
    appendBigEndian(gamma, 45455);
    appendChunk(png, "gAMA", gamma);
    // The length is given because a NUL separates the keyword from the text: 7 + 1 + 4 = 12 bytes.
    // Without it the array would end after the keyword.
    appendChunk(png, "tEXt", QByteArray("Comment\0seed", 12));
    // qCompress puts the length in front of a zlib stream; the stream is what IDAT holds.
    appendChunk(png, "IDAT", qCompress(raw, 9).mid(4));
    appendChunk(png, "IEND", QByteArray());
    return png;
}

// --- Pictures in every form a reader may meet ---

struct NamedPicture {
    // Not owned: the lists below fill it with string literals, which live as long as the program.
    const char* name;
    QByteArray bytes;
};

QImage indexed(const QImage& source, bool transparent) {
    QImage image = source.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
    if (transparent) {
        // colorTable() returns a copy, so the changed entries take effect only through
        // setColorTable() below. Entries 0, 3, 6 and so on become fully transparent and keep their
        // colours.
        QList<QRgb> table = image.colorTable();
        for (qsizetype i = 0; i < table.size(); i += 3) {
            table[i] = qRgba(qRed(table[i]), qGreen(table[i]), qBlue(table[i]), 0);
        }
        image.setColorTable(table);
    }
    return image;
}

std::vector<NamedPicture> pngPictures() {
    const QImage opaque = pattern(13, 9, false);
    const QImage clear = pattern(13, 9, true);
    // A separate image: setting the text and resolution detaches it, and the plain picture used
    // for the other seeds stays without them.
    QImage withText = opaque;
    withText.setText(QStringLiteral("Title"), QStringLiteral("标签"));
    withText.setDotsPerMeterX(3937);
    withText.setDotsPerMeterY(3937);
    // The names serve as file names, and writeStateSeeds also picks pictures by the "adam7" and
    // "alpha8" in them, so renaming one can drop its state seed without an error.
    return {
        {"png-grey8", encodeWithQt(opaque.convertToFormat(QImage::Format_Grayscale8), "png")},
        {"png-grey16", encodeWithQt(opaque.convertToFormat(QImage::Format_Grayscale16), "png")},
        {"png-mono", encodeWithQt(opaque.convertToFormat(QImage::Format_Mono), "png")},
        {"png-palette", encodeWithQt(indexed(opaque, false), "png")},
        {"png-palette-trns", encodeWithQt(indexed(opaque, true), "png")},
        {"png-rgb8", encodeWithQt(opaque, "png")},
        {"png-rgba8", encodeWithQt(clear, "png")},
        {"png-rgba16", encodeWithQt(clear.convertToFormat(QImage::Format_RGBA64), "png")},
        {"png-text-phys", encodeWithQt(withText, "png")},
        {"png-grey-alpha8", handMadePng(clear, PngColour::GreyAlpha, 8, false)},
        {"png-grey-alpha16-adam7", handMadePng(clear, PngColour::GreyAlpha, 16, true)},
        {"png-grey8-adam7", handMadePng(opaque, PngColour::Grey, 8, true)},
        {"png-rgb8-adam7", handMadePng(opaque, PngColour::Rgb, 8, true)},
        {"png-rgba16-adam7", handMadePng(clear, PngColour::Rgba, 16, true)},
        {"png-one-pixel", handMadePng(pattern(1, 1, false), PngColour::Rgb, 8, false)},
    };
}

std::vector<NamedPicture> otherPictures() {
    // One encoded symbol is rendered several times, so the BMP, GIF and PNG seeds show the same
    // modules in different containers.
    QrGenerator generator;
    generator.encodeText(QStringLiteral("PINVARO 57X30"), 0, 0, 2);
    // Decoded back into an image for the XPM seed below, which Qt's writer makes from an image
    // rather than from the finished file.
    const QImage symbol =
        pictureToBitmap(generator.renderPicture(0, static_cast<std::int16_t>(PictureFormat::Bmp)));
    const QImage small = pattern(11, 7, false);
    return {
        {"bmp-symbol", generator.renderPicture(0, static_cast<std::int16_t>(PictureFormat::Bmp))},
        {"gif-symbol", generator.renderPicture(0, static_cast<std::int16_t>(PictureFormat::Gif))},
        {"png-symbol", generator.renderPicture(0, static_cast<std::int16_t>(PictureFormat::Png))},
        {"gif-pattern", encodeBitmap(small, PictureFormat::Gif)},
        {"jpeg-pattern", encodeBitmap(small, PictureFormat::Jpeg)},
        {"jpeg-grey", encodeWithQt(small.convertToFormat(QImage::Format_Grayscale8), "jpeg", 50)},
        {"tiff-pattern", encodeBitmap(small, PictureFormat::Tiff)},
        {"bmp-indexed", encodeWithQt(indexed(small, false), "bmp")},
        {"ppm-pattern", encodeWithQt(small, "ppm")},
        {"xpm-mono", encodeWithQt(symbol.convertToFormat(QImage::Format_Mono), "xpm")},
    };
}

// --- Surface states and label documents ---

SurfaceObject object(std::int32_t id, const QImage& picture, std::int32_t left, std::int32_t top,
                     const QString& tag) {
    // Visibility and both scales keep the defaults of SurfaceObject; callers that want other
    // values set them on the returned object before adding it.
    SurfaceObject o;
    o.id = id;
    o.picture = picture;
    o.left = left;
    o.top = top;
    o.tag = tag;
    return o;
}

SurfaceObject marker() {
    return object(SelectionMarkerId, selectionMarkerPicture(), -20, -20, SelectionMarkerTag);
}

QImage qrPicture(const QString& text) {
    QrGenerator generator;
    generator.encodeText(text, 0, 0, 2);
    return pictureToBitmap(generator.renderPicture(0, static_cast<std::int16_t>(PictureFormat::Png)));
}

// What a new label holds: the selection marker alone.
SurfaceContent markerOnly() {
    SurfaceContent content;
    content.objects.push_back(marker());
    // The stacking list names objects by id. In each content built here it holds the id of every
    // object exactly once, so an added object needs its id added to the list too.
    content.stacking = {SelectionMarkerId};
    return content;
}

// A label as the editor leaves it: one element of each kind, ids with a gap, the marker on top and
// the stacking order different from creation order.
SurfaceContent typicalLabel() {
    SurfaceContent content;
    content.objects.push_back(marker());
    // The text spans two lines and two scripts, so both the line break and characters beyond ASCII
    // have to survive in the tag.
    content.objects.push_back(
        object(2, pattern(24, 8, false), 10, 12,
               composeTextDescriptor(true, false, true, 2, QStringLiteral("宋体"), QStringLiteral("10"),
                                     0x0000FF, QStringLiteral("Batch 42\r\n批次"))));
    content.objects.push_back(
        object(4, qrPicture(QStringLiteral("https://pinvaro.example/")), 200, 20,
               composeQrDescriptor(QStringLiteral("https://pinvaro.example/"), QStringLiteral("20"))));
    content.objects.push_back(object(
        5, pattern(30, 6, false).convertToFormat(QImage::Format_Mono), 40, 100,
        composeBarcodeDescriptor(QStringLiteral("690123456789"), QStringLiteral("8"), QStringLiteral("30"))));
    SurfaceObject picture = object(
        7, pattern(9, 9, true), 300, 150,
        composePictureDescriptor(QStringLiteral("logo.png"), QStringLiteral("12"), QStringLiteral("12")));
    // The two scales differ, so a reader that mixed up the axes would give another picture size.
    // writeCopiedElementsSeeds copies this very object, id 7, for its scaled seed.
    picture.scaleX = 1500;
    picture.scaleY = 750;
    content.objects.push_back(std::move(picture));
    // The last entry is the topmost, which is why the marker ends the list. Batch cells do not
    // follow this order; they go by the order in which the objects were added.
    content.stacking = {5, 2, 7, 4, SelectionMarkerId};
    return content;
}

// Values at the edges of their ranges: hidden objects, zero and negative scales, far positions,
// a null picture, an empty tag and pictures in the other forms the writer produces.
SurfaceContent edgeValues() {
    SurfaceContent content;
    // With left at the largest 32-bit value, adding even the picture's width of 5 overflows unless
    // it is done in a wider type; top sits at the opposite end.
    SurfaceObject far = object(3, pattern(5, 4, false), std::numeric_limits<std::int32_t>::max(),
                               std::numeric_limits<std::int32_t>::min(), QString());
    far.scaleX = std::numeric_limits<std::int32_t>::max();
    far.scaleY = 0;
    content.objects.push_back(std::move(far));
    // The tag itself begins with U+FEFF. A decoder that takes it for a byte order mark drops it,
    // and the tag no longer comes back as it was.
    SurfaceObject hidden = object(9, pattern(6, 6, true).convertToFormat(QImage::Format_RGBA64), -5, -5,
                                  QString(QChar(0xFEFF)) + QStringLiteral("bom"));
    hidden.visible = false;
    hidden.scaleX = -20;
    content.objects.push_back(std::move(hidden));
    // A null image: a writer has no pixels to encode here, and the object must still keep its id,
    // place and tag.
    content.objects.push_back(object(10, QImage(), 0, 0, QStringLiteral("empty")));
    content.objects.push_back(object(11, pattern(7, 5, false).convertToFormat(QImage::Format_Grayscale16), 1,
                                     1, QStringLiteral("g")));
    content.objects.push_back(object(2147483647, indexed(pattern(8, 3, false), true), 3, 3, QString()));
    content.stacking = {10, 2147483647, 3, 11, 9};
    return content;
}

// A state whose one picture is the given PNG file exactly: written with a stand-in picture that is
// then swapped for the file, length prefix included.
QByteArray stateWithPng(const QByteArray& png) {
    const QImage standIn = pattern(3, 2, false);
    SurfaceContent content;
    content.objects.push_back(object(1, standIn, 4, 4, QStringLiteral("p")));
    content.stacking = {1};
    // The detour is needed because SurfaceObject holds an image: put in that way, the given file
    // would be encoded afresh and its own interlacing and chunks would be lost.
    QByteArray state = writeSurfaceState(content);
    const QByteArray written = encodeWithQt(standIn, "png");
    const qsizetype at = state.indexOf(written);
    // A position below 4 covers both a missing match (-1) and one without room for the length in
    // front.
    if (written.isEmpty() || at < 4) {
        return QByteArray();
    }
    char length[4];
    qToLittleEndian(static_cast<std::uint32_t>(png.size()), length);
    // The four bytes in front go together with the picture, since the new file has another size. A
    // PNG of 100 bytes found at 40 means bytes 36 to 139 are replaced. Nothing else in the state
    // is adjusted; writeState then asks the reader whether the result holds together.
    state.replace(at - 4, written.size() + 4, QByteArray(length, 4) + png);
    return state;
}

void writeState(SeedWriter& out, const char* name, const QByteArray& state) {
    out.write("fuzz_load_state", name, state, readSurfaceState(state).has_value());
}

// Elements as copying puts them on the clipboard: all of a typical label's, and one alone.
void writeCopiedElementsSeeds(SeedWriter& out) {
    DesignSurface surface;
    surface.loadContent(typicalLabel());
    // The ids are those typicalLabel() gives its text, QR code, barcode and picture; the selection
    // marker is left out. Changing the ids there means changing them here.
    const SurfaceContent all = copyElements(surface, {2, 4, 5, 7});
    out.write("fuzz_copied_elements", "copied-four", writeCopiedElements(all),
              readCopiedElements(writeCopiedElements(all)).has_value());
    const SurfaceContent one = copyElements(surface, {7});
    out.write("fuzz_copied_elements", "copied-scaled-picture", writeCopiedElements(one),
              readCopiedElements(writeCopiedElements(one)).has_value());
}

void writeStateSeeds(SeedWriter& out) {
    writeState(out, "state-no-objects", writeSurfaceState(SurfaceContent()));
    writeState(out, "state-new-label", writeSurfaceState(markerOnly()));
    writeState(out, "state-typical", writeSurfaceState(typicalLabel()));
    writeState(out, "state-edges", writeSurfaceState(edgeValues()));
    for (const NamedPicture& p : pngPictures()) {
        // These are hand-made files, so they are put into the state byte for byte. A name matches
        // on either part: "png-grey-alpha16-adam7" does through its ending, "png-rgba8" not at
        // all.
        if (QByteArray(p.name).contains("adam7") || QByteArray(p.name).contains("alpha8")) {
            writeState(out, (QByteArray("state-") + p.name).constData(), stateWithPng(p.bytes));
        }
    }
}

// The margins come as left, right, top, bottom. All six are plain doubles, so the compiler does
// not notice two that are swapped.
LabelGeometry geometry(double width, double height, double left, double right, double top, double bottom) {
    LabelGeometry g;
    g.paperWidth = width;
    g.paperHeight = height;
    g.leftMargin = left;
    g.rightMargin = right;
    g.topMargin = top;
    g.bottomMargin = bottom;
    return g;
}

void writeLabel(SeedWriter& out, const char* name, const QByteArray& file) {
    out.write("fuzz_label_file", name, file, parseLabelFile(file).has_value());
}

void writeLabelSeeds(SeedWriter& out) {
    const QByteArray fresh = formatLabelFile(geometry(100, 150, 0, 0, 0, 0), writeSurfaceState(markerOnly()));
    // A copy to edit: replace() works in place, and the original with its CRLF line ends is still
    // needed below.
    QByteArray lineFeeds = fresh;
    lineFeeds.replace("\r\n", "\n");
    writeLabel(out, "label-typical",
               formatLabelFile(geometry(57, 30, 2, 2, 1.5, 1.5), writeSurfaceState(typicalLabel())));
    writeLabel(out, "label-new", fresh);
    writeLabel(out, "label-lf-final-newline", lineFeeds + "\n");
    writeLabel(out, "label-final-crlf", fresh + "\r\n");
    writeLabel(
        out, "label-fractions",
        formatLabelFile(geometry(62.5, 29.25, 0.1, 0.3, -1, 1e-3), writeSurfaceState(SurfaceContent())));
    // A width near the top of the range of double, a negative zero and the smallest positive
    // double: values whose text form is very long or easily loses its sign or its last digit.
    writeLabel(out, "label-edges",
               formatLabelFile(geometry(1e300, -0.0, 5e-324, 0, 0, 0), writeSurfaceState(edgeValues())));
    // Only the document is read back here, not the state inside it, so an empty state does not
    // fail the run.
    writeLabel(out, "label-empty-state", formatLabelFile(geometry(40, 20, 0, 0, 0, 0), QByteArray()));
    // The same target reads the state line alone as well.
    const QString blob = encodeBlobText(writeSurfaceState(markerOnly()));
    out.write("fuzz_label_file", "blob-new-label", blob.toLatin1(), decodeBlobText(blob).has_value());
    out.write("fuzz_label_file", "blob-short", encodeBlobText(QByteArray("PV", 2)).toLatin1());
}

// --- Settings files and the update page ---

QByteArray edited(QByteArray text, const QString& section, const QString& key, const QString& value) {
    // When the writer declines the edit, the text is used unchanged and nothing is reported; a
    // seed may then lack the entry its caller asked for.
    return withIniValue(text, section, key, value).value_or(text);
}

void writeIniSeeds(SeedWriter& out) {
    const QString pinvaro = QStringLiteral("Pinvaro");
    const QByteArray bom = "\xEF\xBB\xBF";
    QByteArray settings =
        edited(bom + "[Pinvaro]\r\n", pinvaro, QStringLiteral("Spacing"), QStringLiteral("3"));
    // The second edit starts from the result of the first, so both entries end up in one file
    // behind the same byte order mark.
    settings = edited(settings, pinvaro, QStringLiteral("快捷方式"), QStringLiteral("1"));
    out.write("fuzz_ini_text", "settings-bom-crlf", settings);
    out.write(
        "fuzz_ini_text", "settings-lf",
        edited("[Pinvaro]\nSpacing=-12.7abc\n", pinvaro, QStringLiteral("Spacing"), QStringLiteral("12")));
    out.write("fuzz_ini_text", "settings-new",
              edited(QByteArray(), pinvaro, QStringLiteral("Spacing"), QStringLiteral("0")));
    // In the section 信息 the key 校验 stands only in a comment line, and the live one belongs to
    // another section, while 版本 occurs twice there. A reader that ignores sections or comments
    // finds a value it should not.
    out.write("fuzz_ini_text", "update-page",
              "[信息]\r\n版本=1.2\r\n; 校验=commented\r\n版本=9\r\n[Other]\r\n校验=other\r\n");
    out.write("fuzz_ini_text", "blanks-and-case",
              bom + "  [ pinvaro ]  \r\n  spacing  =  7  \r\n快捷方式=\r\n[信息]\n 版本 = 2.0 ");
    // The section occurs twice with different values for the same key, and its line ends change
    // between the two forms, so a reader cannot settle on one from the first line.
    out.write("fuzz_ini_text", "mixed-endings",
              "; settings\r\n[Pinvaro]\nSpacing=1\r\n\r\n[Pinvaro]\r\nSpacing=2");
    out.write("fuzz_ini_text", "number-edges", "  -2147483648");
    out.write("fuzz_ini_text", "number-plus", "+42xyz");
    out.write("fuzz_ini_text", "bom-only", bom);
}

// --- Web server responses: a first byte for the size of the pieces, then the stream ---

void writeHttpResponseSeeds(SeedWriter& out) {
    const QByteArray ok = "HTTP/1.1 200 OK\r\n";
    const auto write = [&out](const char* name, char piece, const QByteArray& stream) {
        out.write("fuzz_http_response", name, QByteArray(1, piece) + stream);
    };
    write("length", 3, ok + "Content-Length: 5\r\n\r\nhello");
    // Neither a length nor chunks are announced, so the end of the connection is the only end of
    // this body.
    write("until-close", 0, ok + "Content-Type: text/plain\r\n\r\n[信息]\r\n版本=VLBL V1.0\r\n");
    // The chunk size is followed by an extension and the last chunk by a trailer field, both of
    // which must be skipped to leave just "abc" as the body.
    write("chunked", 6, ok + "Transfer-Encoding: chunked\r\n\r\n3;x=y\r\nabc\r\n0\r\nX-T: 1\r\n\r\n");
    // An interim response comes first; the body belongs to the second header block, so a reader
    // that stops at the first would find none.
    write("interim", 1, "HTTP/1.1 100 Continue\r\n\r\n" + ok + "Content-Length: 1\r\n\r\nx");
    write("redirect", 9, "HTTP/1.1 302 Found\r\nLocation: /next\r\nContent-Length: 0\r\n\r\n");
    write("bare-line-feeds", 2, "HTTP/1.0 404 Not Found\nContent-Length: 3\n\nabc");
}

// --- QR data: a header of parameters, then the data bytes ---

// The parameter bytes as the target reads them: version (-2..42), level (-1..6), mask (-2..9), Kanji
// flag, the four margins (-1..6), how many data bytes to withhold (0..3).
QByteArray symbolHeader(int version, int level, int mask, bool kanji, int margin, int cut = 0) {
    // Each range is moved up so that its lowest value but one or two lands at 0 or above: version
    // 0 is stored as 2, level 2 as 3, mask -1 as 1. The nine bytes keep fixed places, with the
    // margins at 4 to 7 and the cut at 8, and the huge-margin seed replaces byte 4 by its
    // position.
    QByteArray header;
    header.append(static_cast<char>(version + 2));
    header.append(static_cast<char>(level + 1));
    header.append(static_cast<char>(mask + 2));
    header.append(static_cast<char>(kanji ? 1 : 0));
    for (int i = 0; i < 4; ++i) {
        header.append(static_cast<char>(margin + 1));
    }
    header.append(static_cast<char>(cut));
    return header;
}

void writeSymbolSeeds(SeedWriter& out) {
    QByteArray digits;
    for (int i = 0; i < 300; ++i) {
        // The i / 10 shifts the run by one after every ten digits: the first ten start with 0, the
        // next with 1, so the data does not simply repeat.
        digits.append(static_cast<char>('0' + (i * 7 + i / 10) % 10));
    }
    QByteArray fullVersion40;
    // 2953 bytes is exactly what version 40 holds at level L in byte mode. The letters are lower
    // case, which the denser alphanumeric mode cannot take, so the symbol really is full.
    for (int i = 0; i < 2953; ++i) {
        fullVersion40.append(static_cast<char>('a' + (i * 11 + i / 26) % 26));
    }
    out.write("fuzz_encode_symbol", "url-auto-m",
              symbolHeader(0, 2, -1, false, 4) + "https://pinvaro.example/");
    out.write("fuzz_encode_symbol", "digits-l-mask5", symbolHeader(0, 1, 5, false, 1) + digits);
    // All characters belong to the alphanumeric set of QR codes, including its nine signs; a
    // single lower-case letter would end that.
    out.write("fuzz_encode_symbol", "alnum-q-v7", symbolHeader(7, 3, 2, false, 0) + "PINVARO 57X30 $%*+-./:");
    out.write("fuzz_encode_symbol", "mixed-h",
              symbolHeader(0, 4, 7, false, 2) + "Batch 0042 of 1000 -- ship to HANGZHOU B-7 0123456789");
    // 日本 and 漢字 in Shift JIS, between ASCII: Kanji segments next to byte segments.
    out.write("fuzz_encode_symbol", "kanji-shift-jis",
              symbolHeader(0, 2, 0, true, 4) + QByteArray("\x93\xfa\x96\x7b-\x8a\xbf\x8e\x9a 12", 13));
    out.write("fuzz_encode_symbol", "utf8-v3", symbolHeader(3, 2, 1, false, 1) + QByteArray("标签 57×30"));
    // Even at its lowest level version 1 holds no more than 41 digits, so these 300 lead to the
    // refusal of data that does not fit.
    out.write("fuzz_encode_symbol", "too-long-for-v1", symbolHeader(1, 4, 0, false, 0) + digits);
    out.write("fuzz_encode_symbol", "v40-l-full", symbolHeader(40, 1, -1, false, 4) + fullVersion40);
    // Asks to withhold three bytes where only two follow, so the count has to be limited to what
    // is there.
    out.write("fuzz_encode_symbol", "empty-cut", symbolHeader(0, 2, -1, true, 0, 3) + "AB");
    // 0xFF announces a full 32-bit number: a huge margin must be refused, not allocated.
    out.write("fuzz_encode_symbol", "huge-margin",
              symbolHeader(0, 2, -1, false, 0).replace(4, 1, QByteArray("\xFF\x00\x01\x00\x00", 5)) + "X");
}

// A content for each symbology, led by the byte that picks it, as the barcode panel would take it.
void writeBarcodeContentSeeds(SeedWriter& out) {
    const auto write = [&out](Symbology symbology, const char* content) {
        const auto table = symbologies();
        std::size_t index = 0;
        while (table[index].symbology != symbology)
            ++index;
        // The first byte is a position in the table of symbologies, not the enum value. Reordering
        // that table makes seeds already saved pick another symbology, so they have to be
        // generated again.
        const QByteArray input = QByteArray(1, static_cast<char>(index)) + QByteArray(content);
        const QString name = QStringLiteral("%1").arg(QLatin1String(table[index].name));
        out.write("fuzz_barcode_content", name.toLatin1().constData(), input,
                  encodeBarcodeSymbol(symbology, QString::fromUtf8(content)).ok());
    };
    write(Symbology::Code128, "PV-000123");
    write(Symbology::Ean13, "9501101530003+12");
    // The last digit, the check digit, is left out here and in the UPC-A content below, for the
    // encoder to add: 9638507 calls for a 4. The EAN-13 content above carries its own, 3, before
    // the add-on.
    write(Symbology::Ean8, "9638507");
    write(Symbology::UpcA, "03600029145");
    write(Symbology::UpcE, "0123456+12345");
    write(Symbology::Itf14, "15400141288763");
    write(Symbology::Code39, "ABC-123 $/+%.");
    write(Symbology::Code93, "Code 93: a~z!");
    write(Symbology::Codabar, "A123456B");
    write(Symbology::Gs1_128, "(00)095011015000000013");
    write(Symbology::DataMatrix, "货架 A-12 层 3");
    write(Symbology::Gs1DataMatrix, "(01)09501101530003(17)261231(10)ABC123");
    write(Symbology::Pdf417, "PDF417 0123456789");
    write(Symbology::Aztec, "Aztec ticket #42");
}

void writePictureSeeds(SeedWriter& out) {
    for (const NamedPicture& p : pngPictures()) {
        out.write("fuzz_qr_picture", p.name, p.bytes, !pictureToBitmap(p.bytes).isNull());
    }
    // Both lists go into the same folder, so a name may occur in only one of them; a second
    // picture of the same name would replace the first unnoticed.
    for (const NamedPicture& p : otherPictures()) {
        out.write("fuzz_qr_picture", p.name, p.bytes, !pictureToBitmap(p.bytes).isNull());
    }
}

// The PNG check's target reads a framing byte first; 0 hands the rest over as it is.
void writePngStructureSeeds(SeedWriter& out) {
    for (const NamedPicture& p : pngPictures()) {
        // The check gets the bare PNG, as the framing byte is meant for the target alone and would
        // spoil the signature.
        out.write("fuzz_png_structure", p.name, QByteArray(1, '\0') + p.bytes, pngStructureIsSafe(p.bytes));
    }
}

// Picture files as the picture element meets them: every form above, photos with an EXIF orientation
// and an animated GIF.
void writePictureFileSeeds(SeedWriter& out) {
    const auto write = [&out](const char* name, const QByteArray& bytes) {
        out.write("fuzz_picture_file", name, bytes,
                  decodePicture(bytes, PictureOrientation::Upright).fault == PictureFault::None);
    };
    for (const NamedPicture& p : pngPictures()) {
        write(p.name, p.bytes);
    }
    for (const NamedPicture& p : otherPictures()) {
        write(p.name, p.bytes);
    }
    const QByteArray photo = encodeWithQt(pattern(12, 7, false), "jpeg", 80);
    // Orientations 6 and 8 are quarter turns in opposite directions. The photo is 12 by 7 so that
    // the turn shows: upright it is 7 by 12.
    write("jpeg-exif-quarter", PictureFixtures::withExifOrientation(photo, 6));
    write("jpeg-exif-back", PictureFixtures::withExifOrientation(photo, 8));
    write("gif-two-frames", PictureFixtures::twoFrameGif());
}

// --- Table files for batch runs ---

void writeTable(SeedWriter& out, const char* name, const QByteArray& bytes) {
    QString error;
    // Both conditions are needed, since a file that breaks off halfway can give records and an
    // error. parseTable has to run first, as it is what fills the error; the && keeps that order.
    const bool read = !parseTable(bytes, &error).empty() && error.isEmpty();
    out.write("fuzz_table_file", name, bytes, read);
}

void writeTableSeeds(SeedWriter& out) {
    // Cells with a comma, quotes, a line break, a tab and outer blanks, a record of one empty cell
    // and one with empty cells at its end: each is lost or split if the writer does not quote it
    // where needed.
    writeTable(
        out, "csv-written",
        writeCsv({{QStringLiteral("名称"), QStringLiteral("二维码"), QStringLiteral("图片")},
                  {QStringLiteral("苹果"), QStringLiteral("https://pinvaro.example/1?a=1,b=2"),
                   QStringLiteral("pics/a.png")},
                  {QStringLiteral("say \"hi\""), QStringLiteral("line 1\nline 2"), QStringLiteral(" pad ")},
                  {QString()},
                  {QStringLiteral("a\tb"), QString(), QString()}}));
    // Two empty lines stand between records, and the last record has no line end. The quoted cell
    // reads as 7\" once its doubled quote is undone, that is a 7 and one quote character.
    writeTable(out, "csv-lf-no-final-end", "name,qty\napple,5\n\n\npear,\"7\"\"\"\nlast");
    // The records have three, one, four and three cells. A quote inside an unquoted cell, and text
    // after a closing quote, must not swallow what follows.
    writeTable(out, "csv-ragged-stray-quotes", "a,b,c\r\n5\" screen\r\n\"ab\"cd,e,f,g\r\n,,\r\n");
    // 品名,价格 / 苹果,5 and a character of four bytes, in GB18030.
    writeTable(out, "gb18030",
               "\xC6\xB7\xC3\xFB,\xBC\xDB\xB8\xF1\r\n\xC6\xBB\xB9\xFB,5\r\n"
               "\"\x95\x32\x82\x36,\r\n\"\r\n");
    // The first cell contains a comma and the third a quoted tab, so counting separators without
    // regard to the quotes, or taking the comma for one, cuts the cells wrongly.
    writeTable(out, "tab-separated", "\xEF\xBB\xBFSmith, John\tNo. 5\t\"a\tb\"\r\nx\ty\r\n");
    // One quoted cell holds all three kinds of line end, and none of them ends the record. The
    // four quotes after it are a cell of a single quote character.
    writeTable(out, "quoted-line-breaks", "\"cr\rlf\nboth\r\n\",\"\"\"\"\r\n\"\"\n");
}

// --- Batch rows put into label documents ---

// The target's input: the document's length, the document, then the cells separated by 0x1E, a
// picture cell marked by a leading 0x1D.
QByteArray batchRowInput(const QByteArray& document, const std::vector<QByteArray>& cells) {
    char length[4];
    qToLittleEndian(static_cast<std::uint32_t>(document.size()), length);
    QByteArray input = QByteArray(length, 4) + document;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        // Separators go between cells only, so empty cells still count: three empty ones and an
        // empty picture cell give three 0x1E bytes and one 0x1D.
        if (i > 0) {
            input.append('\x1e');
        }
        input += cells[i];
    }
    return input;
}

QByteArray pictureCell(const QByteArray& bytes) {
    // With no bytes given the marker stands alone, which is a picture cell without a picture and
    // not the same as an empty text cell.
    return QByteArray(1, '\x1d') + bytes;
}

// Texts of every alignment, codes and a picture at the far ends of the coordinate range, scaled, with
// sizes no picture can have: what a forged document may put before a batch run.
SurfaceContent farLabel() {
    constexpr std::int32_t most = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t least = std::numeric_limits<std::int32_t>::min();
    const auto text = [](std::int16_t alignment) {
        return composeTextDescriptor(false, false, false, alignment, QStringLiteral("DejaVu Sans"),
                                     QStringLiteral("8"), 0, QStringLiteral("designed"));
    };
    SurfaceContent content;
    content.objects.push_back(marker());
    // The right edge lies at 2147483600 + 200, which is 153 beyond the largest 32-bit value, so
    // working out the place of an aligned text needs a wider type.
    content.objects.push_back(object(2, pattern(200, 10, false), 2147483600, 10, text(3)));
    content.objects.push_back(object(3, pattern(60, 10, false), least + 10, most - 5, text(2)));
    SurfaceObject qr = object(4, qrPicture(QStringLiteral("far")), most, least,
                              composeQrDescriptor(QStringLiteral("far"), QStringLiteral("20")));
    qr.scaleX = 3000;
    qr.scaleY = 3000;
    content.objects.push_back(std::move(qr));
    // Sizes are kept as text in the descriptor, so it can carry values that no picture matches,
    // here a height of 1e9.
    content.objects.push_back(object(
        5, pattern(30, 6, false), least, 0,
        composeBarcodeDescriptor(QStringLiteral("FAR-1"), QStringLiteral("0.1"), QStringLiteral("1e9"))));
    content.objects.push_back(object(
        6, pattern(9, 9, true), -7, most,
        composePictureDescriptor(QStringLiteral("far.png"), QStringLiteral("99999"), QStringLiteral("-5"))));
    content.objects.push_back(object(7, pattern(20, 10, false), 30, 40, text(1)));
    content.stacking = {7, 6, 5, 4, 3, 2, SelectionMarkerId};
    return content;
}

// Shapes of every form, one drawn as its fields say and others whose fields no picture can have, and
// codes turned by each quarter turn (one turn a forged value): what a document with shapes and turns
// brings to a batch run and its pages.
SurfaceContent shapesAndTurns() {
    // Takes the sizes as text, the way ShapeFields stores them, so that impossible values pass
    // through without being checked or rounded.
    const auto shape = [](ShapeForm form, const char* width, const char* height, const char* line, bool fill,
                          const char* radius) {
        ShapeFields fields;
        fields.form = form;
        fields.widthMm = QString::fromLatin1(width);
        fields.heightMm = QString::fromLatin1(height);
        fields.lineWidthMm = QString::fromLatin1(line);
        fields.fill = fill;
        fields.radiusMm = QString::fromLatin1(radius);
        return fields;
    };
    const ShapeFields frame = shape(ShapeForm::Box, "20", "10", "0.3", false, "1.5");
    SurfaceContent content;
    content.objects.push_back(marker());
    // The only shape here whose picture is drawn from its fields; that needs fields for which an
    // outline exists. The other two pair a pattern with fields that do not match it.
    content.objects.push_back(
        object(2, drawShape(*designShapeOutline(frame).outline), 10, 10, frame.descriptor()));
    content.objects.push_back(object(3, pattern(40, 4, false), 10, 150,
                                     shape(ShapeForm::Line, "1e9", "-1e9", "0.5", false, "").descriptor()));
    content.objects.push_back(object(4, pattern(30, 30, true), 200, 20,
                                     shape(ShapeForm::Ellipse, "3", "3", "99999", true, "").descriptor()));
    const QString barcode =
        composeBarcodeDescriptor(QStringLiteral("PV-42"), QStringLiteral("8"), QStringLiteral("20"));
    // The picture is turned by the same 90 degrees that the tag records, so the two agree, as they
    // would after a turn in the editor.
    content.objects.push_back(
        object(5, qrPicture(QStringLiteral("turned")).transformed(QTransform().rotate(90)), 300, 100,
               tagWithQuarterTurn(composeQrDescriptor(QStringLiteral("turned"), QStringLiteral("5")), 90)));
    content.objects.push_back(object(6, pattern(80, 200, false), 100, 60, tagWithQuarterTurn(barcode, 270)));
    QString forged = barcode;
    // Put into the text by hand, right after the first character, because 45 is not a quarter
    // turn. The edit is made on a copy, so the plain descriptor stays as it was.
    forged.insert(1, QStringLiteral(";turn=45"));
    content.objects.push_back(object(7, pattern(200, 80, false), 100, 200, forged));
    content.stacking = {2, 3, 4, 5, 6, 7, SelectionMarkerId};
    return content;
}

void writeBatchRowSeeds(SeedWriter& out) {
    const auto write = [&out](const char* name, const QByteArray& document,
                              const std::vector<QByteArray>& cells) {
        const std::optional<LabelFileContent> read = parseLabelFile(document);
        // The document must pass as a file and its state as a surface; the && also keeps an empty
        // result from being dereferenced. The cells are not judged, so bad ones are welcome.
        out.write("fuzz_batch_row", name, batchRowInput(document, cells),
                  read && readSurfaceState(read->surfaceState).has_value());
    };
    const QByteArray typical =
        formatLabelFile(geometry(57, 30, 2, 2, 1.5, 1.5), writeSurfaceState(typicalLabel()));
    const QByteArray logo = encodeWithQt(pattern(16, 12, false), "png");
    // One cell for each element that takes content, in the order the objects were added: text, QR
    // code, barcode, picture. Shapes take none, so the document with shapes below has five of them
    // and codes but only three cells.
    write("typical-row", typical,
          {"Batch 43\r\n批次 43", "https://pinvaro.example/43", "690123456790", pictureCell(logo)});
    write("typical-empty-cells", typical, {"", "", "", pictureCell(QByteArray())});
    write("typical-short-row", typical, {"only the text"});
    // Text far too wide for its place, a very long code, characters a barcode may not accept and
    // bytes that are no picture: each cell can fail on its own while the document is valid.
    write("typical-bad-cells", typical,
          {QByteArray(300, 'W'), QByteArray(3000, '9'), "条形码", pictureCell("not a picture")});
    const QByteArray turned =
        formatLabelFile(geometry(57, 30, 0, 0, 0, 0), writeSurfaceState(shapesAndTurns()));
    write("shapes-and-turns", turned, {"https://pinvaro.example/turned", "PV-43", "PV-44"});
    const QByteArray far = formatLabelFile(geometry(57, 30, 0, 0, 0, 0), writeSurfaceState(farLabel()));
    write("far-longer-texts", far,
          {"a text much longer than the designed one", "a centred text longer than designed", "QR", "FAR-2",
           pictureCell(logo), "left"});
    write("far-shorter-texts", far, {"W", "W", "", "", pictureCell(QByteArray()), ""});
}

} // namespace

// --- Date fields and serial patterns ---

void writeContentFieldSeeds(SeedWriter& out) {
    const struct {
        const char* name;
        const char* text;
    } seeds[] = {
        {"date", "EXP {日期+30:yyyy-MM-dd}"}, {"time", "{时间:HH:mm} {时间}"},
        {"escapes", "{{日期}} }} {"},         {"json", "{\"id\":7}"},
        {"serial", "LOT-{7,1,4}/A"},          {"serial-braces", "{{x}}{-3,-1,2}}}"},
    };
    // No reader's verdict is passed on, so braces that form no field, as in the JSON text, do not
    // fail the run.
    for (const auto& seed : seeds)
        out.write("fuzz_content_fields", seed.name, QByteArray(seed.text));
}

// --- pinvaro-qr's command line and its UTF-8 text ---

// Command lines with their arguments separated by NUL, as the arguments' target splits them.
QByteArray commandLine(std::initializer_list<QByteArray> arguments) {
    QByteArray line;
    for (const QByteArray& argument : arguments) {
        // Separators go between arguments and none follows the last: \"-s\" and \"200\" make six
        // bytes. The test looks at the text so far, so a list has to begin with an argument that
        // is not empty.
        if (!line.isEmpty())
            line.append('\0');
        line.append(argument);
    }
    return line;
}

void writeToolSeeds(SeedWriter& out) {
    out.write("fuzz_qr_tool_arguments", "options",
              commandLine({"-s", "200", "-ftxt", "--margin=2", "-v1", "x", "-l", "H"}));
    // The same option appears with its value as a separate argument and joined by an equals sign,
    // and the -v after the bare -- is no longer an option but data.
    out.write("fuzz_qr_tool_arguments", "payload",
              commandLine({"--payload", "wifi", "--field", "ssid=x", "--field=password=y", "--", "-v"}));
    out.write("fuzz_qr_tool_arguments", "qt-options",
              commandLine({"-platform", "offscreen", "--style=fusion", "-reverse", "-hv", "--raw=1"}));
    // Well-formed sequences come first, then ones that UTF-8 forbids, and the text breaks off
    // after two bytes of a three-byte character, so the decoder has to deal with an end in
    // mid-character.
    out.write(
        "fuzz_utf8_text", "mixed",
        QByteArray("\xEF\xBB\xBF\xE4\xB8\xAD\xF0\x9F\x98\x80\xC0\x80\xED\xA0\x80 \xF4\x90\x80\x80\xE4\xB8"));
}

int main(int argc, char** argv) {
    // Set only when the caller has chosen no platform, and before the application object, which
    // reads it while it is being built. With it the program runs on machines without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // Created ahead of the argument check because Qt takes its own options out of argc and argv;
    // what remains should be the program name and the folder.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    SeedWriter out(QString::fromLocal8Bit(argv[1]));
    writeStateSeeds(out);
    writeCopiedElementsSeeds(out);
    writeLabelSeeds(out);
    writeIniSeeds(out);
    writeSymbolSeeds(out);
    writeBarcodeContentSeeds(out);
    writePictureSeeds(out);
    writePictureFileSeeds(out);
    writePngStructureSeeds(out);
    writeTableSeeds(out);
    writeBatchRowSeeds(out);
    writeHttpResponseSeeds(out);
    writeContentFieldSeeds(out);
    writeToolSeeds(out);
    // Reached only after every seed function has run, so one run reports all failures. 1 means a
    // refused or unwritten seed, 2 above a wrong call.
    return out.failed() ? 1 : 0;
}

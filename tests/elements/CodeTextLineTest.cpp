// SPDX-License-Identifier: GPL-3.0-or-later
#include "elements/CodeTextLine.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QPainter>

#include <random>
#include <thread>
#include <vector>

namespace {

// What a painter makes of the text: the extent from the font's metrics and the glyphs drawText draws,
// as code text was always measured and drawn.
CodeTextExtent extentByMetrics(const QString& text, std::int32_t pixels) {
    const QImage device(1, 1, QImage::Format_RGB32);
    const QFontMetrics metrics(codeTextFont(pixels), &device);
    const QRect ink = metrics.boundingRect(text);
    const std::int32_t left = std::min(0, ink.left());
    const std::int32_t right = std::max(metrics.horizontalAdvance(text), ink.right() + 1);
    return {left, right - left, metrics.height(), metrics.ascent()};
}

QImage whitePicture(QSize size) {
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::white);
    return picture;
}

QImage drawnByPainter(const QString& text, std::int32_t pixels, QSize size, QPoint origin) {
    QImage picture = whitePicture(size);
    QPainter painter(&picture);
    painter.setFont(codeTextFont(pixels));
    painter.setPen(Qt::black);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    painter.drawText(origin, text);
    return picture;
}

QImage drawnByLine(const CodeTextLine& line, QSize size, QPoint origin) {
    QImage picture = whitePicture(size);
    line.draw(picture, origin);
    return picture;
}

// Printable Latin-1: what a barcode's text can hold (the soft hyphen among it, which shows no ink).
QString latin1Printable() {
    QString characters;
    for (char16_t c = 0x20; c <= 0xFF; ++c) {
        if (c < 0x7F || c >= 0xA0)
            characters += QChar(c);
    }
    return characters;
}

void expectAsPainted(const QString& text, std::int32_t pixels) {
    // The engine keeps the glyphs a painter renders and measures them by their rendered boxes from then
    // on: the text is drawn once first, as every code with text was drawn before it was drawn again.
    drawnByPainter(text, pixels, QSize(1, 1), QPoint());
    const CodeTextLine line(text, pixels);
    const CodeTextExtent expected = extentByMetrics(text, pixels);
    const CodeTextExtent& extent = line.extent();
    EXPECT_EQ(line.drawnFromMasks(), !text.contains(QChar(0x00AD))) << text.toStdString();
    EXPECT_EQ(extent.left, expected.left) << text.toStdString() << " at " << pixels;
    EXPECT_EQ(extent.width, expected.width) << text.toStdString() << " at " << pixels;
    EXPECT_EQ(extent.height, expected.height) << pixels;
    EXPECT_EQ(extent.ascent, expected.ascent) << pixels;
    const QSize size(extent.width + 8, extent.height + 8);
    const QPoint origin(4 - extent.left, 4 + extent.ascent);
    EXPECT_EQ(drawnByLine(line, size, origin), drawnByPainter(text, pixels, size, origin))
        << text.toStdString() << " at " << pixels;
}

} // namespace

// Kerning pairs, spaces at either end, the soft hyphen, accented letters, digits, at the sizes the
// design and the printers use: the extent and the pixels are the painter's own.
TEST(CodeTextLine, MeasuresAndDrawsAsAPainterDoes) {
    const char16_t* texts[] = {u"AVAWAT",   u"To Ty Yo LT", u" lead",         u"trail  ",
                               u"a\u00ADb", u"Ä café ñ ÿ",  u"4006381333931", u"LOT 2026-12/B7 exp 2027",
                               u"WWWWMMMM", u"fi fl ffi"};
    for (const char16_t* text : texts) {
        for (const std::int32_t pixels : {6, 8, 9, 12, 15, 24, 37, 59})
            expectAsPainted(QString::fromUtf16(text), pixels);
    }
}

// Every printable Latin-1 character alone and in random company, at random sizes.
TEST(CodeTextLine, EveryLatin1CharacterAndRandomTextsAsAPainterDoes) {
    const QString characters = latin1Printable();
    for (const QChar c : characters)
        expectAsPainted(QString(c), 13);
    std::mt19937 random(2026);
    std::uniform_int_distribution<qsizetype> pick(0, characters.size() - 1);
    std::uniform_int_distribution<int> length(1, 24);
    std::uniform_int_distribution<std::int32_t> pixels(5, 64);
    for (int i = 0; i < 300; ++i) {
        QString text;
        for (int n = length(random); n > 0; --n)
            text += characters[pick(random)];
        expectAsPainted(text, pixels(random));
    }
}

// Glyphs that fall partly outside the picture are cut off at its edges, as a painter cuts them.
TEST(CodeTextLine, GlyphsOutsideThePictureAreCutOff) {
    const QString text = QStringLiteral("Wgjy Q|");
    const CodeTextLine line(text, 30);
    const QSize size(60, 20);
    for (const QPoint origin : {QPoint(-7, 15), QPoint(30, 40), QPoint(10, 5), QPoint(-200, 10)})
        EXPECT_EQ(drawnByLine(line, size, origin), drawnByPainter(text, 30, size, origin));
}

// Worker threads shape and draw with faces of their own and get the same pixels as the main thread.
TEST(CodeTextLine, WorkerThreadsDrawTheSamePixels) {
    const QString text = QStringLiteral("ART-0001 Wave");
    const CodeTextLine here(text, 17);
    const QSize size(here.extent().width, here.extent().height);
    const QPoint origin(-here.extent().left, here.extent().ascent);
    const QImage expected = drawnByLine(here, size, origin);
    std::vector<QImage> drawn(4);
    std::vector<std::thread> workers;
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        workers.emplace_back([&, i] {
            for (int n = 0; n < 50; ++n)
                drawn[i] = drawnByLine(CodeTextLine(text, 17), size, origin);
        });
    }
    for (std::thread& worker : workers)
        worker.join();
    for (const QImage& picture : drawn)
        EXPECT_EQ(picture, expected);
}

// The text fit takes a size as fitting when another size's line bounds its width under the limit:
// the bound must never be less than the width the text has when shaped at that size.
TEST(CodeTextLine, TheWidthBoundAtAnotherSizeIsNeverBelowTheWidthThere) {
    const QString characters = latin1Printable().remove(QChar(0x00AD));
    std::mt19937 random(42);
    std::uniform_int_distribution<qsizetype> pick(0, characters.size() - 1);
    std::uniform_int_distribution<int> length(1, 30);
    std::uniform_int_distribution<std::int32_t> pixels(5, 80);
    int tight = 0;
    for (int i = 0; i < 400; ++i) {
        QString text;
        for (int n = length(random); n > 0; --n)
            text += characters[pick(random)];
        if (i % 4 == 0)
            text = QStringLiteral("AVAWAT To Ty LT ").repeated(1 + i % 3);
        const std::int32_t shapedAt = pixels(random);
        const std::int32_t other = pixels(random);
        const std::optional<std::int32_t> bound = CodeTextLine(text, shapedAt).widthBoundAt(other);
        ASSERT_TRUE(bound.has_value()) << text.toStdString();
        const std::int32_t width = CodeTextLine(text, other).extent().width;
        EXPECT_GE(*bound, width) << text.toStdString() << " shaped at " << shapedAt << ", bound at " << other;
        if (*bound <= width + 3)
            ++tight;
    }
    // A bound far above every width would make the fit shape every size anew.
    EXPECT_GT(tight, 300);
}

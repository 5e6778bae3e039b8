// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/BlobTextCodec.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace {

// Samples are built from here so that each of the 256 values, zero and those above 127 included,
// passes through the codec at least once.
QByteArray everyByteValue() {
    QByteArray bytes;
    for (int i = 0; i < 256; ++i)
        bytes += static_cast<char>(i);
    return bytes;
}

TEST(BlobTextCodec, RoundTripsExactly) {
    // The fixed seed gives the same samples on each run, so a failure can be repeated.
    QRandomGenerator random(20261220);
    std::vector<QByteArray> samples = {QByteArray(), QByteArray(1, '\0'), QByteArray("ab"), everyByteValue()};
    // Lengths 1, 2 and 3 end in two, one and no padding characters.
    for (int length : {1, 2, 3, 4, 5, 1000, 100000}) {
        QByteArray bytes(length, Qt::Uninitialized);
        for (char& b : bytes)
            b = static_cast<char>(random.bounded(256));
        samples.push_back(bytes);
    }
    for (const QByteArray& bytes : samples) {
        const QString text = encodeBlobText(bytes);
        EXPECT_FALSE(text.contains(u'\r') || text.contains(u'\n') || text.contains(u' '));
        // Printable ASCII only, so the text survives a Latin-1 conversion unchanged.
        for (const QChar c : text)
            ASSERT_TRUE(c.unicode() > 0x20 && c.unicode() < 0x7F);
        const auto decoded = decodeBlobText(text);
        ASSERT_TRUE(decoded.has_value()) << bytes.size();
        EXPECT_EQ(*decoded, bytes);
    }
    EXPECT_EQ(encodeBlobText(QByteArray()), QString());
}

TEST(BlobTextCodec, IsStandardBase64) {
    // Eight bytes leave a group of two, hence one '='. The last byte, 0xFF, yields '/', which the
    // URL-safe alphabet would write as '_'.
    EXPECT_EQ(encodeBlobText("Pinvaro\xff"), "UGludmFyb/8=");
}

TEST(BlobTextCodec, RejectsAnythingButOneLineOfBase64) {
    for (const char* text : {"QUJD\r\nREVG", "QUJDREVG\n", " QUJD", "QUJ", "QU=D", "QUJD====", "QUJD!",
                             "QUJD-_", "Q", "====", "QUJDRA=", "\xe4\xb8\xad"})
        EXPECT_FALSE(decodeBlobText(QString::fromUtf8(text)).has_value()) << text;
    EXPECT_FALSE(decodeBlobText(QString::fromUtf16(u"QUJD\u00e9")).has_value());
    // The explicit length carries the zero character and the D into the string.
    EXPECT_FALSE(decodeBlobText(QString::fromUtf16(u"QUJ\0D", 5)).has_value());
}

} // namespace

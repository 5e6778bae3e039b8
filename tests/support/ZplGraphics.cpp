// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/ZplGraphics.h"

#include <QRegularExpression>

#include <cctype>

namespace {

// ZPL's repeat counts: G ... Y are 1 ... 19, g ... z are 20, 40, ... 400; several add up.
int repeatCount(char c) {
    if (c >= 'G' && c <= 'Y')
        return c - 'G' + 1;
    if (c >= 'g' && c <= 'z')
        return (c - 'g' + 1) * 20;
    // Zero tells decodeRows that c is no count. The count letters start right after F and f, so
    // they never clash with hex digits.
    return 0;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Decodes rows of hex digits from data at position until rows are complete; false on anything else.
bool decodeRows(const QByteArray& data, qsizetype& position, int bytesPerRow, int rows, QImage& image) {
    const int digitsPerRow = bytesPerRow * 2;
    QByteArray row;
    // A ':' before any finished row therefore yields a row of zeros.
    QByteArray previous(digitsPerRow, '0');
    int repeat = 0;
    int done = 0;
    // Runs only when row holds exactly digitsPerRow digits, which keeps the indexing by 2 * i + 1
    // in range.
    const auto finishRow = [&] {
        const int y = done++;
        uchar* line = image.scanLine(y);
        for (int i = 0; i < bytesPerRow; ++i)
            line[i] = static_cast<uchar>(hexValue(row[2 * i]) << 4 | hexValue(row[2 * i + 1]));
        previous = row;
        row.clear();
    };
    while (done < rows && position < data.size()) {
        const char c = data[position++];
        if (c == '\r' || c == '\n')
            continue;
        if (const int count = repeatCount(c)) {
            // Counts add until a data character uses them: "hI5" gives 40 + 3 = 43 fives.
            repeat += count;
            continue;
        }
        if (c == ',' || c == '!') {
            // Pads the rest of the row, or all of it when row is empty. The length is positive
            // here, as full rows were already cleared and longer ones rejected.
            row.append(digitsPerRow - row.size(), c == ',' ? '0' : 'F');
        } else if (c == ':') {
            if (!row.isEmpty())
                return false;
            row = previous;
        } else if (hexValue(c) >= 0) {
            row.append(repeat > 0 ? repeat : 1,
                       static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
        } else {
            return false;
        }
        repeat = 0;
        // A run may not spill into the next row: with 2 bytes per row, "J5" fills the 4 digits,
        // while "K5" makes 5 and fails.
        if (row.size() > digitsPerRow)
            return false;
        if (row.size() == digitsPerRow)
            finishRow();
    }
    return done == rows;
}

} // namespace

std::vector<QImage> decodeZplGraphics(const QByteArray& job) {
    std::vector<QImage> graphics;
    static const QRegularExpression header(QStringLiteral("~DG[^,]*,(\\d+),(\\d+),"));
    // Latin-1 maps each byte to one character, so match offsets in text are also valid offsets in
    // job.
    const QString text = QString::fromLatin1(job);
    for (auto it = header.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const int total = match.captured(1).toInt();
        const int bytesPerRow = match.captured(2).toInt();
        // Checked before the image is allocated. A number too large for int becomes 0 in toInt()
        // and stops here too.
        if (bytesPerRow <= 0 || total <= 0 || total % bytesPerRow != 0 || bytesPerRow > 4096 ||
            total > (1 << 24))
            break;
        const int rows = total / bytesPerRow;
        QImage image(bytesPerRow * 8, rows, QImage::Format_Mono);
        // A set bit is a black dot.
        image.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
        qsizetype position = match.capturedEnd();
        if (!decodeRows(job, position, bytesPerRow, rows, image))
            break;
        graphics.push_back(image);
    }
    return graphics;
}

// Only the first "^PW" in the job counts.
int zplPrintWidth(const QByteArray& job) {
    static const QRegularExpression width(QStringLiteral("\\^PW(\\d+)"));
    const QRegularExpressionMatch match = width.match(QString::fromLatin1(job));
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/LabelFileFormat.h"

#include "base/FileInput.h"
#include "base/FileOutput.h"
#include "designer/DocumentBound.h"
#include "documents/BlobTextCodec.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string_view>
#include <system_error>

namespace {

constexpr int GeometryLineCount = 6;

// A decimal number exactly as the writer produces it, in the C locale whatever the user's locale.
std::optional<double> parseDecimal(QByteArrayView line) {
    const std::string_view text(line.data(), static_cast<std::size_t>(line.size()));
    if (text.empty())
        return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// The shortest text that reads back as the same double: "57", "2.5".
QByteArray formatDecimal(double value) {
    // Fixed notation of the extreme doubles needs a little over 320 characters.
    constexpr std::size_t BufferBytes = 512;
    static_assert(BufferBytes + 2 <= MaxGeometryLineBytes, "the document bound keeps room for the line");
    std::array<char, BufferBytes> buffer{};
    const auto [end, error] =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed);
    if (error != std::errc())
        return QByteArray("0");
    return QByteArray(buffer.data(), static_cast<qsizetype>(end - buffer.data()));
}

} // namespace

std::optional<LabelFileContent> parseLabelFile(const QByteArray& bytes) {
    // A line ends at CR LF; a lone LF is accepted as well, so a document that passed through a tool
    // which rewrote the line endings still opens.
    std::array<double, GeometryLineCount> values{};
    qsizetype position = 0;
    for (int line = 0; line < GeometryLineCount; ++line) {
        const qsizetype lineFeed = bytes.indexOf('\n', position);
        if (lineFeed < 0)
            return std::nullopt;
        qsizetype end = lineFeed;
        if (end > position && bytes.at(end - 1) == '\r')
            --end;
        const auto value = parseDecimal(QByteArrayView(bytes).sliced(position, end - position));
        if (!value)
            return std::nullopt;
        values[static_cast<std::size_t>(line)] = *value;
        position = lineFeed + 1;
    }
    // The last line has no terminator; a CR LF or LF after it (an editor adds one) ends it as well.
    QByteArrayView stateLine = QByteArrayView(bytes).sliced(position);
    if (stateLine.endsWith("\r\n"))
        stateLine.chop(2);
    else if (stateLine.endsWith('\n'))
        stateLine.chop(1);
    auto state = decodeBlobText(QString::fromLatin1(stateLine));
    if (!state)
        return std::nullopt;

    LabelFileContent content;
    content.paperWidth = values[0];
    content.paperHeight = values[1];
    content.leftMargin = values[2];
    content.rightMargin = values[3];
    content.topMargin = values[4];
    content.bottomMargin = values[5];
    content.surfaceState = std::move(*state);
    return content;
}

QByteArray formatLabelFile(const LabelGeometry& geometry, const QByteArray& surfaceState) {
    QByteArray bytes;
    for (const double value : {geometry.paperWidth, geometry.paperHeight, geometry.leftMargin,
                               geometry.rightMargin, geometry.topMargin, geometry.bottomMargin}) {
        bytes += formatDecimal(value);
        bytes += "\r\n";
    }
    bytes += encodeBlobText(surfaceState).toLatin1();
    return bytes;
}

std::optional<QByteArray> readWholeFile(const QString& path) {
    FileInput file = readInputFile(path, MaxDocumentBytes);
    if (file.fault != FileInputFault::None)
        return std::nullopt;
    return std::move(file.bytes);
}

bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error) {
    // The same rule as every output of the program: a regular file is replaced atomically, a device
    // or FIFO chosen as the target is written into as it is, never replaced by a file.
    return writeOutputFile(path, bytes, error);
}

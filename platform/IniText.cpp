// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/IniText.h"

#include <vector>

namespace {

// One line of the text: its content without the terminator, and the terminator as it was ("\r\n",
// "\n" or nothing on the last line), so an edit gives back every untouched line byte for byte.
struct IniLine {
    QByteArray text;
    QByteArray terminator;
};

std::vector<IniLine> splitLines(const QByteArray& bytes) {
    std::vector<IniLine> lines;
    qsizetype position = 0;
    while (position < bytes.size()) {
        const qsizetype lineFeed = bytes.indexOf('\n', position);
        if (lineFeed < 0) {
            lines.push_back({bytes.mid(position), QByteArray()});
            break;
        }
        qsizetype end = lineFeed;
        if (end > position && bytes.at(end - 1) == '\r')
            --end;
        lines.push_back({bytes.mid(position, end - position), bytes.mid(end, lineFeed + 1 - end)});
        position = lineFeed + 1;
    }
    return lines;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

QByteArrayView trimBlanks(QByteArrayView text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin);
}

char asciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// ASCII letters match in either case; other characters, Chinese ones among them, match exactly.
bool sameName(QByteArrayView a, QByteArrayView b) {
    const QByteArrayView left = trimBlanks(a);
    const QByteArrayView right = trimBlanks(b);
    if (left.size() != right.size())
        return false;
    for (qsizetype i = 0; i < left.size(); ++i)
        if (asciiLower(left[i]) != asciiLower(right[i]))
            return false;
    return true;
}

// The name of a section header line "[name]", or nothing for any other line.
std::optional<QByteArrayView> sectionHeader(QByteArrayView line) {
    const QByteArrayView text = trimBlanks(line);
    if (!text.startsWith('['))
        return std::nullopt;
    const qsizetype close = text.indexOf(']');
    if (close < 0)
        return std::nullopt;
    return text.sliced(1, close - 1);
}

// Whether the line is "key=value" for the key.
bool isKeyLine(QByteArrayView line, QByteArrayView key) {
    if (trimBlanks(line).startsWith(';'))
        return false;
    const qsizetype equals = line.indexOf('=');
    return equals >= 0 && sameName(line.first(equals), key);
}

QByteArrayView withoutByteOrderMark(QByteArrayView text) {
    return text.startsWith("\xEF\xBB\xBF") ? text.sliced(3) : text;
}

// Index of the header line of the first section of that name, or -1.
qsizetype findSection(const std::vector<IniLine>& lines, QByteArrayView section) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const QByteArrayView text =
            i == 0 ? withoutByteOrderMark(lines[i].text) : QByteArrayView(lines[i].text);
        const auto name = sectionHeader(text);
        if (name && sameName(*name, section))
            return static_cast<qsizetype>(i);
    }
    return -1;
}

// A name that reads back as itself: no line break, and nothing that makes its line something else.
bool isSafeName(const QString& name) {
    const QString trimmed = name.trimmed();
    return !trimmed.isEmpty() && !name.contains(u'\r') && !name.contains(u'\n') && !trimmed.startsWith(u';');
}

} // namespace

QString iniValue(const QByteArray& text, const QString& section, const QString& key) {
    return iniEntry(text, section, key).value_or(QString());
}

std::optional<QString> iniEntry(const QByteArray& text, const QString& section, const QString& key) {
    const QByteArray wanted = key.toUtf8();
    const std::vector<IniLine> lines = splitLines(text);
    const qsizetype header = findSection(lines, section.toUtf8());
    if (header < 0)
        return std::nullopt;
    for (std::size_t i = static_cast<std::size_t>(header) + 1; i < lines.size(); ++i) {
        const QByteArrayView line = lines[i].text;
        if (sectionHeader(line))
            break;
        if (isKeyLine(line, wanted))
            return QString::fromUtf8(trimBlanks(line.sliced(line.indexOf('=') + 1)));
    }
    return std::nullopt;
}

std::optional<QByteArray> withIniValue(const QByteArray& text, const QString& section, const QString& key,
                                       const QString& value) {
    if (!isSafeName(section) || section.contains(u']') || !isSafeName(key) || key.contains(u'=') ||
        key.trimmed().startsWith(u'[') || value.contains(u'\r') || value.contains(u'\n'))
        return std::nullopt;

    std::vector<IniLine> lines = splitLines(text);
    const QByteArray newline = text.contains("\r\n") ? QByteArrayLiteral("\r\n") : QByteArrayLiteral("\n");
    const QByteArray keyLine = key.trimmed().toUtf8() + '=' + value.toUtf8();
    const QByteArray wanted = key.toUtf8();

    const qsizetype header = findSection(lines, section.toUtf8());
    if (header < 0) {
        if (!lines.empty() && lines.back().terminator.isEmpty())
            lines.back().terminator = newline;
        lines.push_back({'[' + section.trimmed().toUtf8() + ']', newline});
        lines.push_back({keyLine, newline});
    } else {
        std::size_t lastEntry = static_cast<std::size_t>(header);
        bool replaced = false;
        for (std::size_t i = static_cast<std::size_t>(header) + 1; i < lines.size(); ++i) {
            if (sectionHeader(lines[i].text))
                break;
            if (isKeyLine(lines[i].text, wanted)) {
                lines[i].text = keyLine;
                replaced = true;
                break;
            }
            if (!trimBlanks(lines[i].text).isEmpty())
                lastEntry = i;
        }
        if (!replaced) {
            // The key goes right after the section's last entry, before any blank lines that set it
            // apart from the next section.
            if (lines[lastEntry].terminator.isEmpty())
                lines[lastEntry].terminator = newline;
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(lastEntry) + 1,
                         IniLine{keyLine, newline});
        }
    }

    QByteArray edited;
    edited.reserve(text.size() + keyLine.size() + 16);
    for (const IniLine& line : lines)
        edited += line.text + line.terminator;
    return edited;
}

#include "app/SettingsFile.h"

#include <QFile>
#include <QSaveFile>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace {

const QByteArray SectionName = QByteArrayLiteral("Pinvaro");

// A settings file holds a handful of keys; anything far bigger is not ours and reads as empty.
constexpr qint64 MaximumSettingsFileBytes = 1024 * 1024;

// One line of the file: its text without the terminator, and the terminator as it was ("\r\n",
// "\n" or nothing on the last line), so a rewrite gives back every untouched line byte for byte.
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

QByteArray trimBlanks(QByteArrayView text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin).toByteArray();
}

// Section and key names match as in Windows profile files: blanks around them do not count and
// ASCII letters match in either case (other characters, Chinese ones among them, match exactly).
bool sameName(QByteArrayView a, QByteArrayView b) {
    const QByteArray left = trimBlanks(a);
    const QByteArray right = trimBlanks(b);
    if (left.size() != right.size())
        return false;
    for (qsizetype i = 0; i < left.size(); ++i) {
        char x = left.at(i);
        char y = right.at(i);
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

QByteArray withoutByteOrderMark(const QByteArray& text) {
    return text.startsWith("\xEF\xBB\xBF") ? text.mid(3) : text;
}

// The name of a section header line "[name]", or nothing for any other line.
std::optional<QByteArray> sectionHeader(const QByteArray& line) {
    const QByteArray text = trimBlanks(line);
    if (!text.startsWith('['))
        return std::nullopt;
    const qsizetype close = text.indexOf(']');
    if (close < 0)
        return std::nullopt;
    return text.mid(1, close - 1);
}

bool isComment(const QByteArray& line) {
    return trimBlanks(line).startsWith(';');
}

// The key line "key=value" for a given key, or nothing.
bool isKeyLine(const QByteArray& line, const QByteArray& key) {
    if (isComment(line))
        return false;
    const qsizetype equals = line.indexOf('=');
    return equals >= 0 && sameName(QByteArrayView(line).first(equals), key);
}

// The file's bytes: nothing when it is missing; std::nullopt when it exists but cannot be read or is
// too big to be a settings file.
std::optional<QByteArray> readSettingsBytes(const QString& path, bool& exists) {
    QFile file(path);
    exists = file.exists();
    if (!exists)
        return QByteArray();
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.read(MaximumSettingsFileBytes + 1);
    if (bytes.size() > MaximumSettingsFileBytes || file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

// Index of the header line of the first section "Pinvaro", or -1.
qsizetype findSection(const std::vector<IniLine>& lines) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const QByteArray text = i == 0 ? withoutByteOrderMark(lines[i].text) : lines[i].text;
        const auto name = sectionHeader(text);
        if (name && sameName(*name, SectionName))
            return static_cast<qsizetype>(i);
    }
    return -1;
}

bool isSafeKey(const QString& key) {
    const QString trimmed = key.trimmed();
    return !trimmed.isEmpty() && !key.contains(u'=') && !key.contains(u'\r') && !key.contains(u'\n') &&
           !trimmed.startsWith(u'[') && !trimmed.startsWith(u';');
}

} // namespace

SettingsFile::SettingsFile(QString path) : path_(std::move(path)) {}

QString SettingsFile::readSetting(const QString& key) const {
    bool exists = false;
    const auto bytes = readSettingsBytes(path_, exists);
    if (!bytes)
        return QString();
    const QByteArray wanted = key.toUtf8();
    const std::vector<IniLine> lines = splitLines(*bytes);
    const qsizetype section = findSection(lines);
    if (section < 0)
        return QString();
    for (std::size_t i = static_cast<std::size_t>(section) + 1; i < lines.size(); ++i) {
        const QByteArray& line = lines[i].text;
        if (sectionHeader(line))
            break;
        if (isKeyLine(line, wanted))
            return QString::fromUtf8(trimBlanks(QByteArrayView(line).sliced(line.indexOf('=') + 1)));
    }
    return QString();
}

bool SettingsFile::writeSetting(const QString& key, const QString& value) const {
    // A line break in a key or value would write extra lines into the file.
    if (!isSafeKey(key) || value.contains(u'\r') || value.contains(u'\n'))
        return false;
    bool exists = false;
    const auto bytes = readSettingsBytes(path_, exists);
    if (!bytes)
        return false; // never replace a file we could not read whole

    std::vector<IniLine> lines = splitLines(*bytes);
    // New lines take the file's own line ending; a new file gets the platform's.
    const QByteArray newline = bytes->contains("\r\n") ? QByteArrayLiteral("\r\n") : QByteArrayLiteral("\n");
    const QByteArray keyLine = key.trimmed().toUtf8() + '=' + value.toUtf8();
    const QByteArray wanted = key.toUtf8();

    const qsizetype section = findSection(lines);
    if (section < 0) {
        if (!lines.empty() && lines.back().terminator.isEmpty())
            lines.back().terminator = newline;
        lines.push_back({'[' + SectionName + ']', newline});
        lines.push_back({keyLine, newline});
    } else {
        std::size_t lastEntry = static_cast<std::size_t>(section);
        bool replaced = false;
        for (std::size_t i = static_cast<std::size_t>(section) + 1; i < lines.size(); ++i) {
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
            // The key goes right after the section's last entry, before any blank lines that
            // separate it from the next section.
            if (lines[lastEntry].terminator.isEmpty())
                lines[lastEntry].terminator = newline;
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(lastEntry) + 1,
                         IniLine{keyLine, newline});
        }
    }

    QByteArray output;
    for (const IniLine& line : lines)
        output += line.text + line.terminator;

    QSaveFile file(path_);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(output) != output.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

int settingAsInteger(const QString& value) {
    const QString text = value.trimmed();
    qsizetype end = 0;
    if (end < text.size() && (text[end] == u'+' || text[end] == u'-'))
        ++end;
    qsizetype digits = 0;
    while (end < text.size() && text[end].isDigit() && text[end].unicode() < 128) {
        ++end;
        ++digits;
    }
    if (end < text.size() && text[end] == u'.') {
        ++end;
        while (end < text.size() && text[end].unicode() >= '0' && text[end].unicode() <= '9') {
            ++end;
            ++digits;
        }
    }
    if (digits == 0)
        return 0;
    bool ok = false;
    const double number = text.first(end).toDouble(&ok);
    if (!ok || !std::isfinite(number))
        return 0;
    const double whole = std::trunc(number);
    if (whole < std::numeric_limits<int>::min() || whole > std::numeric_limits<int>::max())
        return 0;
    return static_cast<int>(whole);
}

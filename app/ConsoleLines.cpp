// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ConsoleLines.h"

#include "base/PrintableLine.h"

#include <cerrno>
#include <cstring>

#include <stdio_ext.h>

namespace {

// The bytes on standard output, flushed, so that a failure shows now and not at exit, when no one
// checks. On failure the system's error number, and whatever stayed in the buffer is dropped: it
// was already reported and must not come out later behind other lines.
int writeStandardOutput(const std::string& bytes) {
    errno = 0;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size() &&
                         std::fflush(stdout) == 0 && std::ferror(stdout) == 0;
    if (written)
        return 0;
    const int code = errno != 0 ? errno : EIO;
    __fpurge(stdout);
    std::clearerr(stdout);
    return code;
}

std::string lostOutputLine(int code) {
    return std::string("pinvaro: cannot write to standard output (") + std::strerror(code) + ")";
}

} // namespace

void printLine(std::FILE* stream, const QString& line) {
    std::fprintf(stream, "%s\n", printableLine(line.toStdString()).c_str());
    std::fflush(stream);
}

bool printResultLines(const QStringList& lines) {
    std::vector<std::string> spelled;
    for (const QString& line : lines)
        spelled.push_back(printableLine(line.toStdString()));
    return printSpelledResultLines(spelled);
}

bool printSpelledResultLines(const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& line : lines)
        bytes += line + '\n';
    const int code = writeStandardOutput(bytes);
    if (code == 0)
        return true;
    const std::string reason = lostOutputLine(code);
    for (const std::string& line : lines)
        std::fprintf(stderr, "%s: %s\n", reason.c_str(), line.c_str());
    std::fflush(stderr);
    return false;
}

bool printResultText(const QString& text) {
    const int code = writeStandardOutput(text.toUtf8().toStdString() + '\n');
    if (code == 0)
        return true;
    std::fprintf(stderr, "%s\n", lostOutputLine(code).c_str());
    std::fflush(stderr);
    return false;
}

int failLine(const QString& message) {
    printLine(stderr, QStringLiteral("pinvaro: ") + message);
    return 1;
}

#include "app/ConsoleLines.h"

#include "base/PrintableLine.h"

void printLine(std::FILE* stream, const QString& line) {
    std::fprintf(stream, "%s\n", printableLine(line.toStdString()).c_str());
    std::fflush(stream);
}

int failLine(const QString& message) {
    printLine(stderr, QStringLiteral("pinvaro: ") + message);
    return 1;
}

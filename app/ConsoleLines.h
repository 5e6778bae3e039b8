#pragma once

#include <QString>

#include <cstdio>

// One line of the headless modes on stdout or stderr, control characters spelled out so that a name
// or a message holding a line break still makes one line.
void printLine(std::FILE* stream, const QString& line);

// A failure of a headless mode: one line on standard error, prefixed with the program's name; returns
// the exit status 1.
int failLine(const QString& message);

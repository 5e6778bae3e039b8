// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <cstdio>
#include <string>
#include <vector>

// One line of the headless modes on stdout or stderr, control characters spelled out so that a name
// or a message holding a line break still makes one line.
void printLine(std::FILE* stream, const QString& line);

// Result lines of a headless mode on standard output, each spelled out as printLine does. A script
// knows what was done only from them, so none may be lost: when standard output cannot take them (a
// full disk, a closed file) each goes to standard error instead, after why, and the result is false,
// for the caller to end with exit status 1.
bool printResultLines(const QStringList& lines);
// The same for lines already spelled out (their parts each made printable, joined by tabs).
bool printSpelledResultLines(const std::vector<std::string>& lines);

// A text of several lines on standard output as it is (the help); false, with one line on standard
// error, when it cannot be written.
bool printResultText(const QString& text);

// A failure of a headless mode: one line on standard error, prefixed with the program's name; returns
// the exit status 1.
int failLine(const QString& message);

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "qr/CommandLineOptions.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QStringList>

#include <string>
#include <vector>

// What Qt's parser finds in arguments with the same options declared, spelled as ParsedOptions has it,
// so that the option reader of pinvaro-qr, which has no Qt, can be held to it. Every argument is taken
// as Latin-1, one character a byte. A found option's index is left 0: Qt gives only its name.
inline ParsedOptions qtParsedOptions(const std::vector<DeclaredOption>& declared,
                                     const std::vector<std::string>& arguments) {
    QCommandLineParser parser;
    for (const DeclaredOption& option : declared) {
        QStringList names;
        for (const std::string& name : option.names)
            names << QString::fromStdString(name);
        parser.addOption(option.takesValue ? QCommandLineOption(names, QString(), QStringLiteral("VALUE"))
                                           : QCommandLineOption(names, QString()));
    }
    QStringList list;
    for (const std::string& argument : arguments)
        list << QString::fromLatin1(argument.data(), qsizetype(argument.size()));
    const auto bytesOf = [](const QString& text) { return text.toLatin1().toStdString(); };
    ParsedOptions parsed;
    parsed.ok = parser.parse(list);
    if (!parser.unknownOptionNames().isEmpty())
        for (const QString& name : parser.unknownOptionNames())
            parsed.unknownNames.push_back(bytesOf(name));
    else if (!parsed.ok)
        parsed.errorText = bytesOf(parser.errorText());
    for (const QString& name : parser.optionNames())
        parsed.found.push_back({0, bytesOf(name)});
    parsed.values.resize(declared.size());
    for (std::size_t i = 0; i < declared.size(); ++i)
        for (const QString& value : parser.values(QString::fromStdString(declared[i].names.front())))
            parsed.values[i].push_back(bytesOf(value));
    for (const QString& argument : parser.positionalArguments())
        parsed.arguments.push_back(bytesOf(argument));
    return parsed;
}

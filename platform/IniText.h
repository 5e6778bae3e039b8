// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// INI text read and edited the way Windows profile functions treat it: UTF-8 lines "[section]" and
// "key=value" ending in CR LF or LF; section and key names match with surrounding blanks ignored and
// ASCII letters in either case; values lose their surrounding blanks; lines starting with ';' are
// comments; the first section and the first key of a name count.

// The value of the key in the section; empty when either is missing.
QString iniValue(const QByteArray& text, const QString& section, const QString& key);
// The same, telling a key written without a value ("key=") from a missing one (std::nullopt).
std::optional<QString> iniEntry(const QByteArray& text, const QString& section, const QString& key);

// The text with the key set: its line replaced, else the key added at the end of the section, else
// the section appended. Every other byte stays as it was; new lines take the text's own line ending.
// std::nullopt for a key or value that would break the line structure (line breaks, '=' or a leading
// '[' or ';' in the key, an empty key).
std::optional<QByteArray> withIniValue(const QByteArray& text, const QString& section, const QString& key,
                                       const QString& value);

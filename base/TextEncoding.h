// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Conversions between the system code page (GB18030, which covers all of Unicode) and UTF-8.
// Byte sequences that are not GB18030 become U+FFFD. std::nullopt only when the system offers no
// converter for GB18030.
std::optional<QByteArray> codePageToUtf8(const QByteArray& codePageText);
std::optional<QByteArray> toCodePage(const QString& text);

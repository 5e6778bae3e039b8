// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Bytes to one line of printable ASCII (standard Base64) and back, exact inverse.
QString encodeBlobText(const QByteArray& bytes);
// std::nullopt for text that is not valid Base64.
std::optional<QByteArray> decodeBlobText(const QString& text);

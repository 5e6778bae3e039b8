// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <tuple>

// One code read from a picture: the reader's name of its format ("QRCode", "Code128", ...) and its
// bytes.
struct ReadCode {
    QString format;
    QByteArray bytes;

    bool operator<(const ReadCode& other) const {
        return std::tie(format, bytes) < std::tie(other.format, other.bytes);
    }
    bool operator==(const ReadCode& other) const = default;
};

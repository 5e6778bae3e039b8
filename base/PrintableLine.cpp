// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/PrintableLine.h"

// Works byte by byte; doubling backslashes keeps a typed \n distinct from a real line break.
std::string printableLine(const std::string& message) {
    std::string shown;
    shown.reserve(message.size());
    for (const char c : message) {
        // Where char is signed, UTF-8 bytes from 0x80 up would otherwise compare below 0x20 and be
        // escaped.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\n') {
            shown += "\\n";
        } else if (c == '\r') {
            shown += "\\r";
        } else if (c == '\\') {
            shown += "\\\\";
        } else if (byte < 0x20 || byte == 0x7F) {
            static constexpr char Hex[] = "0123456789ABCDEF";
            shown += "\\x";
            // High digit first: byte 0x1B becomes \x1B.
            shown += Hex[byte >> 4];
            shown += Hex[byte & 0xF];
        } else {
            shown += c;
        }
    }
    return shown;
}

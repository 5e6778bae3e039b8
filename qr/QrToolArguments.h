// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <vector>

// What pinvaro-qr's command line asks for, read without Qt: the options the help text lists, in any
// order and spelling, Qt's own options accepted and left out, and every fault as the one line the
// tool prints.

// Bounds that keep every picture the tool makes within the engine's picture bound: a square that
// large still has no more pixels than the bound allows, and so does the largest symbol (177 modules)
// with the widest margin on both sides. Larger values are refused as options, not as failed pictures.
inline constexpr int QrToolMaxSize = 8000;
inline constexpr int QrToolMaxMargin = (QrToolMaxSize - 177) / 2;

enum class QrToolFormat { Png, Bmp, Jpeg, Gif, Tiff, Text, Svg, Eps };

struct QrToolOptions {
    int version = 0; // automatic
    int level = 1;   // L
    int mask = -1;   // the encoder's default, pattern 0
    std::optional<int> size;
    QrToolFormat format = QrToolFormat::Png;
    std::string formatName = "png"; // as given to -f
    int margin = 1;
    bool raw = false;
    bool kanji = false;
    bool batch = false; // one symbol per line of standard input, -o naming the numbered files
    std::optional<std::string> outputFile;
    std::optional<std::string> text;
    // --payload TYPE and its --field KEY=VALUE values as given, for the payload builder; no other
    // check has been made of them.
    std::optional<std::string> payloadType;
    std::vector<std::string> fields;
};

enum class QrToolRequest { Symbol, Help, Version };

struct QrToolCommand {
    QrToolRequest request = QrToolRequest::Symbol;
    QrToolOptions options;
    std::optional<std::string> failure; // the fault's message, without the program's name
};

// arguments[0] is the program's name.
QrToolCommand parseQrToolArguments(const std::vector<std::string>& arguments);

// A whole number in [lowest, highest] as written: decimal digits with an optional sign, blanks
// around them allowed.
std::optional<int> wholeNumber(const std::string& text, int lowest, int highest);

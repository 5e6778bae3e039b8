// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

// The rules every output file of the program is written by, on plain paths (bytes as the system
// takes them) and without Qt, so that small command-line tools can use them too.
//
// writeOutputFile: a regular file, or a name that does not exist yet, is replaced atomically: the
// bytes go to a temporary file beside it that is renamed over it, so a failed write leaves the old
// file whole. A symbolic link stays a link: its final target is the file replaced. Anything else that
// exists (a FIFO, a terminal, /dev/null or another device) is written into as it is, since renaming a
// new file over it would destroy the node itself rather than deliver the bytes. False on any failure,
// with *error (when not null) saying why, in the system's words.
bool writeOutputFile(const std::string& path, std::string_view bytes, std::string* error = nullptr);

// Creates a new regular file at path holding bytes, for outputs that must never replace anything.
// Exists, and nothing written, where any entry of that name is there already (a link included, even a
// dangling one). Failed, with *error saying why, when the file cannot be made or not all of bytes
// reached it; no part of a file is then left behind.
enum class NewFileOutcome { Written, Exists, Failed };
NewFileOutcome writeNewOutputFile(const std::string& path, std::string_view bytes,
                                  std::string* error = nullptr);

// Fills a new, empty regular file open at descriptor with bytes, as every replacing writer does before
// the new file takes the old one's name: every write checked, the bytes flushed to the disk, and the
// file's size the size meant. False on any failure, with *errorCode (when not null) the system's
// error number.
bool writeWholeFile(int descriptor, std::string_view bytes, int* errorCode = nullptr);

// Writes all of bytes to an open descriptor, going on after interruptions and short writes. False on
// failure, with *errorCode (when not null) the system's error number.
bool writeAllBytes(int descriptor, std::string_view bytes, int* errorCode = nullptr);

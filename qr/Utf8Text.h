// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

// The UTF-8 text that bytes given as UTF-8 stand for, as the program's own text handling reads them:
// every well-formed character kept as it is (a byte-order mark at the start too, since it is part of
// the text), and each byte that begins no well-formed character (a stray continuation byte, a lead
// byte whose sequence breaks off, an overlong form, a surrogate, a code point beyond U+10FFFF) one
// U+REPLACEMENT CHARACTER. A sequence cut off by the end of the bytes, all of whose bytes so far
// could still begin a character, is left out: it awaits bytes that never come.
std::string utf8Text(std::string_view bytes);

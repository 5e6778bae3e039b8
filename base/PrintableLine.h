// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

// The message with its line breaks and other control bytes spelled out (\n, \r, \xNN) and backslashes
// doubled. Error messages of the command-line tools hold option names, values and file names as given,
// and one of those with a line break must not turn a one-line error into two.
std::string printableLine(const std::string& message);

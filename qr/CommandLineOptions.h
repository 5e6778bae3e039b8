// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Options of a command line in the common spellings: --name, --name=value or --name value for long
// names; -n, -nvalue, -n=value or -n value for one-letter names, several of which may share one dash
// (-ab); a lone - is an argument; -- ends the options. Options and arguments come in any order.
// Arguments are bytes: names and values come back exactly as typed.

struct DeclaredOption {
    std::vector<std::string> names; // without dashes; each one letter or a word
    bool takesValue = false;
};

struct ParsedOptions {
    // Every option found, as the index of its declaration, in the order found, with the name it was
    // found by.
    struct Found {
        std::size_t option;
        std::string name;
    };
    std::vector<Found> found;
    std::vector<std::string> unknownNames;        // in the order found
    std::vector<std::vector<std::string>> values; // per declared option, in the order given
    std::vector<std::string> arguments;           // the arguments that are no options
    // The last fault other than an unknown name: "Missing value after '-o'." or "Unexpected value
    // after '--raw'." Empty without such a fault.
    std::string errorText;
    bool ok = true;

    bool isSet(std::size_t option) const;
};

// arguments[0] is the program's name, which is not looked at.
ParsedOptions parseOptions(const std::vector<DeclaredOption>& declared,
                           const std::vector<std::string>& arguments);

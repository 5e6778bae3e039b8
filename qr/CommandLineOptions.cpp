// SPDX-License-Identifier: GPL-3.0-or-later
#include "qr/CommandLineOptions.h"

#include <algorithm>
#include <optional>

namespace {

class OptionReader {
public:
    OptionReader(const std::vector<DeclaredOption>& known, const std::vector<std::string>& typed)
        : declared(known), arguments(typed) {
        parsed.values.resize(declared.size());
    }

    ParsedOptions read();

private:
    std::optional<std::size_t> optionNamed(const std::string& name) const {
        for (std::size_t i = 0; i < declared.size(); ++i)
            if (std::find(declared[i].names.begin(), declared[i].names.end(), name) !=
                declared[i].names.end())
                return i;
        return std::nullopt;
    }

    // Notes a name found on the line; its option, or none for an unknown name (a fault).
    std::optional<std::size_t> found(const std::string& name) {
        const std::optional<std::size_t> option = optionNamed(name);
        if (option) {
            parsed.found.push_back({*option, name});
        } else {
            parsed.unknownNames.push_back(name);
            parsed.ok = false;
        }
        return option;
    }

    void fault(const std::string& text) {
        parsed.errorText = text;
        parsed.ok = false;
    }

    // The value of a known option from after the first '=' of the argument, or else from the next
    // argument; a switch given a value is a fault.
    void readValue(std::size_t option, const std::string& argument);
    void readLongOption(const std::string& argument);
    void readShortOptions(const std::string& argument);

    const std::vector<DeclaredOption>& declared;
    const std::vector<std::string>& arguments;
    std::size_t next = 1; // the argument being read
    ParsedOptions parsed;
};

void OptionReader::readValue(std::size_t option, const std::string& argument) {
    const std::size_t equals = argument.find('=');
    if (declared[option].takesValue) {
        if (equals != std::string::npos) {
            parsed.values[option].push_back(argument.substr(equals + 1));
        } else if (next + 1 < arguments.size()) {
            parsed.values[option].push_back(arguments[++next]);
        } else {
            ++next;
            fault("Missing value after '" + argument + "'.");
        }
    } else if (equals != std::string::npos) {
        fault("Unexpected value after '" + argument.substr(0, equals) + "'.");
    }
}

void OptionReader::readLongOption(const std::string& argument) {
    const std::string spelled = argument.substr(2);
    const std::string name = spelled.substr(0, spelled.find('='));
    if (const std::optional<std::size_t> option = found(name))
        readValue(*option, argument);
}

// -abc is -a -b -c until an option that takes a value, which takes the rest (after a '=' if one
// follows the letter) or, at the end, the next argument. A '=' after a switch's letter ends the
// letters, and the switch is then given a value, which is a fault.
void OptionReader::readShortOptions(const std::string& argument) {
    std::string name;
    std::optional<std::size_t> option;
    for (std::size_t at = 1; at < argument.size(); ++at) {
        name = argument.substr(at, 1);
        option = found(name);
        if (!option)
            continue;
        if (declared[*option].takesValue) {
            if (at + 1 < argument.size()) {
                const std::size_t valueStart = argument[at + 1] == '=' ? at + 2 : at + 1;
                parsed.values[*option].push_back(argument.substr(valueStart));
                return;
            }
            break;
        }
        if (at + 1 < argument.size() && argument[at + 1] == '=')
            break;
    }
    if (option)
        readValue(*option, argument);
}

ParsedOptions OptionReader::read() {
    bool optionsEnded = false;
    for (; next < arguments.size(); ++next) {
        const std::string& argument = arguments[next];
        if (optionsEnded) {
            parsed.arguments.push_back(argument);
        } else if (argument.starts_with("--")) {
            if (argument.size() > 2)
                readLongOption(argument);
            else
                optionsEnded = true;
        } else if (argument.size() > 1 && argument[0] == '-') {
            readShortOptions(argument);
        } else {
            parsed.arguments.push_back(argument);
        }
    }
    return std::move(parsed);
}

} // namespace

bool ParsedOptions::isSet(std::size_t option) const {
    return std::any_of(found.begin(), found.end(), [option](const Found& f) { return f.option == option; });
}

ParsedOptions parseOptions(const std::vector<DeclaredOption>& declared,
                           const std::vector<std::string>& arguments) {
    return OptionReader(declared, arguments).read();
}

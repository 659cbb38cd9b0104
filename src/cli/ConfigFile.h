// Options read from an INI file, so a lab keeps one file per receiver. Keys are the long option
// names; keys at the top apply to every subcommand that has such an option, keys in a section
// named after a subcommand to that subcommand only and win over the top. A key that no
// subcommand knows, a section that is not a subcommand, a file that cannot be read or is not INI
// are errors: a typo in a file that runs unattended must not pass silently. A value is taken as
// written, ';' and '@Variant(...)' included; only quotes around the whole value are taken off.
// A command that reads a list of entries (ttff's receivers) takes them from sections [KIND.NAME]
// in the file's order, each holding the options of one entry; an entry named twice is an error.
// A file that holds a password (user:password@ in a caster, proxy or database option) and that
// group or others may use is refused, since anyone else on the machine could read it.
#pragma once

#include "cli/CommandDefinition.h"
#include "cli/OptionValues.h"

#include <map>
#include <string>
#include <vector>

struct ConfigFileRead {
    std::map<std::string, std::string> values;  // of `command`'s options, by option name
    std::vector<OptionSection> sections;        // `command`'s list entries, in the file's order
    std::string error;                          // one line; empty when the file was read
};

ConfigFileRead readConfigFile(const std::string& path, const CommandDefinition& command,
                              const std::vector<CommandDefinition>& commands);

// What satprobe's subcommands are called and which options each takes: the one table that the
// argument parser, the help texts and the configuration file are checked against.
#pragma once

#include <string>
#include <vector>

struct OptionDefinition {
    std::string name;       // the long option, without its dashes; also the key in a config file
    std::string valueName;  // empty for a flag
    std::string description;

    bool isFlag() const { return valueName.empty(); }
};

struct CommandDefinition {
    std::string name;
    std::string synopsis;  // "monitor --file FILE [--json] [--every S]"
    std::string summary;   // one line for the program's help
    std::vector<OptionDefinition> options;

    const OptionDefinition* option(const std::string& optionName) const;
};

// Every subcommand satprobe has.
const std::vector<CommandDefinition>& satprobeCommands();
const CommandDefinition* findCommand(const std::vector<CommandDefinition>& commands, const std::string& name);

// What satprobe's subcommands are called and which options each takes: the one table that the
// argument parser, the help texts and the configuration file are checked against.
#pragma once

#include <string>
#include <vector>

struct OptionDefinition {
    std::string name;       // the long option, without its dashes; also the key in a config file
    std::string valueName;  // empty for a flag
    std::string description;
    bool mayHoldPassword = false;  // a value of the form user:password@..., so a config file with it stays private

    bool isFlag() const { return valueName.empty(); }
};

struct CommandDefinition {
    std::string name;
    std::string synopsis;  // "monitor --file FILE [--json] [--every S]"
    std::string summary;   // one line for the program's help
    std::vector<OptionDefinition> options;
    std::string notes{};  // paragraphs after the options in the command's help

    const OptionDefinition* option(const std::string& optionName) const;
};

// Every subcommand satprobe has.
const std::vector<CommandDefinition>& satprobeCommands();
const CommandDefinition* findCommand(const std::vector<CommandDefinition>& commands, const std::string& name);

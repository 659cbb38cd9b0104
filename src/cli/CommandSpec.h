// What satprobe's subcommands are called and which options each takes: the one table that the
// argument parser, the help texts and the configuration file are checked against.
#pragma once

#include <string>
#include <vector>

struct OptionSpec {
    std::string name;       // the long option, without its dashes; also the key in a config file
    std::string valueName;  // empty for a flag
    std::string description;

    bool isFlag() const { return valueName.empty(); }
};

struct CommandSpec {
    std::string name;
    std::string synopsis;  // "monitor --file FILE [--json] [--every S]"
    std::string summary;   // one line for the program's help
    std::vector<OptionSpec> options;

    const OptionSpec* option(const std::string& optionName) const;
};

// Every subcommand satprobe has.
const std::vector<CommandSpec>& satprobeCommands();
const CommandSpec* findCommand(const std::vector<CommandSpec>& commands, const std::string& name);

// What satprobe's subcommands are called and which options each takes: the one table that the
// argument parser, the help texts and the configuration file are checked against.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct OptionDefinition {
    std::string name;       // the long option, without its dashes; also the key in a config file
    std::string valueName;  // empty for a flag
    std::string description;
    bool mayHoldPassword = false;  // a value of the form user:password@..., so a config file with it stays private
    bool repeatable = false;       // may be given more than once, each value counting (a --port per receiver)

    bool isFlag() const { return valueName.empty(); }
};

// A config file's sections [KIND.NAME] that a command reads as a list, one entry each (a receiver
// each), with the options an entry may hold. The entries stand for the values of the command's
// repeatable `listOption`: that option given on the command line replaces them, and given in the
// file beside them is an error, since the file would then name its entries twice.
struct SectionDefinition {
    std::string kind;
    std::string listOption;
    std::vector<std::string> options;  // listOption among them
};

struct CommandDefinition {
    std::string name;
    std::string synopsis;  // "monitor --file FILE [--json] [--every S]"
    std::string summary;   // one line for the program's help
    std::vector<OptionDefinition> options;
    std::string notes{};                          // paragraphs after the options in the command's help
    std::optional<SectionDefinition> sections{};  // the config file's list sections it reads

    const OptionDefinition* option(const std::string& optionName) const;
};

// Every subcommand satprobe has.
const std::vector<CommandDefinition>& satprobeCommands();
const CommandDefinition* findCommand(const std::vector<CommandDefinition>& commands, const std::string& name);

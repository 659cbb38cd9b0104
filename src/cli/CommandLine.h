// Reads satprobe's arguments: the subcommand, its options (from the command line, then from
// --config FILE), or a request for help or the version. Whatever the arguments, the answer is a run, a help
// text or one line saying what is wrong; an argument is echoed in that line only when it cannot
// be a caster's credentials.
#pragma once

#include "cli/CommandDefinition.h"
#include "cli/OptionValues.h"

#include <QStringList>

#include <string>
#include <vector>

struct Invocation {
    enum class Kind { Run, Help, Error };
    Kind kind = Kind::Error;
    std::string text;                            // the help or version text, or the error line without its newline
    const CommandDefinition* command = nullptr;  // for a run
    OptionValues options;
    std::vector<std::string> positional;
};

// `arguments` as the process got them, the program's name first.
Invocation readCommandLine(const QStringList& arguments, const std::vector<CommandDefinition>& commands);

// The help of the program, and of one subcommand.
std::string programHelp(const std::vector<CommandDefinition>& commands);
std::string commandHelp(const CommandDefinition& command);
// "satprobe <version>", the answer to --version.
std::string programVersion();

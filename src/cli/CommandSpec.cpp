/*
 * Holds the table of subcommands and looks up commands and options in it by name.
 */
#include "cli/CommandSpec.h"

const OptionSpec* CommandSpec::option(const std::string& optionName) const {
    for (const OptionSpec& spec : options)
        if (spec.name == optionName) return &spec;
    return nullptr;
}

const std::vector<CommandSpec>& satprobeCommands() {
    // Built on the first call and kept until the program ends, so pointers into it stay valid.
    static const std::vector<CommandSpec> commands{
        {"monitor",
         "monitor --file FILE [--json] [--every S] [--bytes-per-second N]",
         "the stream monitor over a recorded RTCM 2 or RTCM 3 stream",
         {{"file", "FILE", "The recorded stream to read."},
          {"json", "", "Print one JSON object per decoded message instead of the tables."},
          {"every", "S", "Also print the tables every S seconds of stream time."},
          {"bytes-per-second", "N",
           "The pace of a recording without RTCM 3 epochs (RTCM 2), in bytes per second of stream time "
           "(default 1000)."}}},
    };
    return commands;
}

// The result points into the caller's vector, which has to outlive it; an unknown name gives
// nullptr.
const CommandSpec* findCommand(const std::vector<CommandSpec>& commands, const std::string& name) {
    for (const CommandSpec& command : commands)
        if (command.name == name) return &command;
    return nullptr;
}

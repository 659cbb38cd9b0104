#include "cli/CommandDefinition.h"

const OptionDefinition* CommandDefinition::option(const std::string& optionName) const {
    for (const OptionDefinition& candidate : options)
        if (candidate.name == optionName) return &candidate;
    return nullptr;
}

const std::vector<CommandDefinition>& satprobeCommands() {
    static const std::vector<CommandDefinition> commands{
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

const CommandDefinition* findCommand(const std::vector<CommandDefinition>& commands, const std::string& name) {
    for (const CommandDefinition& command : commands)
        if (command.name == name) return &command;
    return nullptr;
}

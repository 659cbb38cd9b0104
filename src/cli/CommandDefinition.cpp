#include "cli/CommandDefinition.h"

#include "cli/HistoryDatabase.h"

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
        {"ttff",
         "ttff --assist CASTER --port DEVICE [--cycles N] [--pause S] [--timeout S] [--mode full|none] "
         "[--criterion P:L] [--label TEXT] [--csv FILE] [--junit FILE] [--baud N] [--parity none|odd] [--db URL]",
         "a TTFF series on the receiver at DEVICE with the caster's assistance set; exit 1 when the criterion is not "
         "met",
         {{"assist", "CASTER",
           "The assistance caster, [user[:password]@]host[:port]/MOUNT (not needed with --mode none)."},
          {"port", "DEVICE", "The receiver's serial port."},
          {"cycles", "N", "Cycles of the series, 1 to 10000 (default 20)."},
          {"pause", "S", "Seconds between cycles, 0 to 3600 (default 10)."},
          {"timeout", "S", "Seconds to wait for each fix, 1 to 3600 (default 120)."},
          {"mode", "MODE", "full: the whole assistance set after each restart (default); none: no assistance."},
          {"criterion", "P:L", "P % of the cycles must fix within L seconds (default 95:20)."},
          {"label", "TEXT", "The receiver or firmware under test, stored with the series."},
          {"csv", "FILE", "Write the series' CSV report, as the window saves it."},
          {"junit", "FILE", "Write a JUnit XML report: a test case per cycle and one for the verdict."},
          {"baud", "N", "The port's baud rate (default 115200)."},
          {"parity", "PARITY", "none (default) or odd."},
          {"db", "URL", kDatabaseOptionHelp}}},
        {"history",
         "history [--label TEXT] [--csv] [--db URL]",
         "the stored TTFF series, the latest first",
         {{"label", "TEXT", "Only the series of this label."},
          {"csv", "", "Print CSV with a header row instead of the table."},
          {"db", "URL", kDatabaseOptionHelp}}},
    };
    return commands;
}

const CommandDefinition* findCommand(const std::vector<CommandDefinition>& commands, const std::string& name) {
    for (const CommandDefinition& command : commands)
        if (command.name == name) return &command;
    return nullptr;
}

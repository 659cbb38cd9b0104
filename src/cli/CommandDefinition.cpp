/*
 * Holds the table of satprobe's commands and the lookups over it. A command gives its own options
 * and the helpers append those for reaching a caster, so that shared options have one wording. The
 * table is built on the first call of satprobeCommands() and then stays in place, which lets
 * findCommand() and option() answer with pointers into it, null when there is no such name. The
 * defaults and limits in the help texts are words only: nothing here applies them, so they have to
 * be kept in step with the code that reads the options.
 */
#include "cli/CommandDefinition.h"

#include "cli/HistoryDatabase.h"

// Compares the whole name, written without its leading dashes ("tls-pin"). The scan follows the
// list, so if a name stood there twice the first would win, which is the command's own option
// rather than one appended by the helpers. The result points into `options` and holds only while
// this definition lives and its list is not changed.
const OptionDefinition* CommandDefinition::option(const std::string& optionName) const {
    // Walked by reference because the address of the entry is returned; the address of a copy
    // would be dead after the loop.
    for (const OptionDefinition& candidate : options)
        if (candidate.name == optionName) return &candidate;
    // An unknown name is no error here, so the caller has to test for null before using the
    // result.
    return nullptr;
}

namespace {

// How a command reaches its caster, after its own options.
std::vector<OptionDefinition> withConnectionOptions(std::vector<OptionDefinition> own) {
    // Listed once for monitor, record, relay and ttff. An option added here appears in all four,
    // so its name must not be one that any of them already uses, or option() would find only the
    // command's own.
    const OptionDefinition connection[] = {
        {"ntrip2", "", "Send an NTRIP 2.0 request."},
        {"tls", "",
         "Send the NTRIP 2.0 request over TLS, as CASTER written ntrips://... does; the caster's certificate must be "
         "vouched for by the system's authorities and name its host."},
        {"tls-pin", "SHA256",
         "Accept a lab caster's own certificate by its SHA-256 fingerprint (64 hexadecimal digits, colons "
         "allowed), and no other."},
        {"gga", "LAT,LON,H", "Report this position to the caster as a GGA sentence (degrees, degrees, metres)."},
        {"gga-period", "S", "Report the position every S seconds (default 10)."},
        {"proxy", "[USER:PASS@]HOST:PORT", "Go through this HTTP proxy (HOST a name or four numbers).", true},
    };
    // Appended at the end, so the command's own options come first and these keep the order
    // written above. `own` was taken by value, so a caller's list changes only if the caller moved
    // it in.
    own.insert(own.end(), std::begin(connection), std::end(connection));
    return own;
}

// The options of every command that receives a caster's stream until it is stopped, after its own.
std::vector<OptionDefinition> withCasterOptions(std::vector<OptionDefinition> own) {
    // The steps here fix the order of the list: the command's own options, duration, the
    // connection options, verbose. For record that is 3 + 1 + 6 + 1 = 11 options.
    own.push_back({"duration", "S", "Stop after S seconds (default: until interrupted)."});
    // The list is moved through the helper and assigned back, so `own` is whole again before the
    // next line adds to it.
    own = withConnectionOptions(std::move(own));
    // ttff calls withConnectionOptions directly and so gets neither this option nor duration; its
    // length follows from its cycles.
    own.push_back({"verbose", "", "Show the bench's log lines on stderr."});
    return own;
}

// The receiver's port and line, for the commands that talk to a receiver.
const OptionDefinition kPortOption{"port", "DEVICE", "The receiver's serial port."};
// Shared by relay and ttff. The default is only named here: readLineSettings takes it from
// FixedLinePortView::kDefaultBaudRate, and accepts a given rate from 1 to 4000000.
const OptionDefinition kBaudOption{"baud", "N", "The port's baud rate (default 115200)."};
// readLineSettings accepts exactly these two lower-case words, so "Odd" is refused; a new parity
// needs a change there as well as in this text.
const OptionDefinition kParityOption{"parity", "PARITY", "none (default) or odd."};
// The receivers of a series measured side by side, each on its own port and under its own label.
const OptionDefinition kReceiverPortsOption{
    "port", "DEVICE[=LABEL]",
    "A receiver's serial port, and the label its series is stored under (default: --label, or DEVICE when "
    "there are several). Give it once per receiver to measure several at once; --baud and --parity apply to each.",
    false, true};
// The receiver's own output kept, for the commands that talk to a receiver.
const OptionDefinition kReceiverLogOption{
    "rx-log", "FILE",
    "Keep every byte the receiver sends in FILE, made private, with RTKLIB time tags in FILE.tag: "
    "str2str -in file://FILE::T replays it at its pace, convbin reads FILE."};
// The two numbers repeat what readLineOptions takes from kDefaultReceiverLogMegabytes and
// ReceiverLog::kMostBytes, so they must change together. A megabyte is counted there as 2^20
// bytes, and the option is refused when --rx-log is not given.
const OptionDefinition kReceiverLogMaxOption{
    "rx-log-max", "MB",
    "Past MB megabytes (default 100, at most 4000) FILE and FILE.tag become FILE.1 and FILE.1.tag and a new pair "
    "begins."};

// Where the caster's password comes from, for the commands that reach a caster.
const char* const kPasswordNotes =
    "Password: a CASTER that names a user without a password takes it from the environment variable\n"
    "SATPROBE_PASSWORD, else from the bench's saved caster settings for the same user, host and port,\n"
    "else asks for it on the terminal without echo (with no terminal the run ends with an error).\n"
    "A password written in CASTER works, but other users of the machine can see it (ps): satprobe\n"
    "warns of it. A --config file that holds a password must be readable by its owner only.\n";

// How a series over several receivers is given and reported, for ttff's help.
const char* const kReceiversNotes =
    "Receivers: each --port DEVICE[=LABEL] is one receiver; all are restarted together, each is sent the\n"
    "one assistance set and measured on its own, and the pause waits for the slowest. In a --config file\n"
    "each receiver is a section [receiver.NAME] with port=DEVICE and optionally baud=, parity= and\n"
    "label= (default NAME); --baud and --parity, or the file's baud= and parity=, apply to the sections\n"
    "without their own, and --port on the command line replaces the sections. With several receivers\n"
    "each cycle line and each summary line begins with the receiver's label, a receiver whose port is\n"
    "lost fails its cycles with the reason while the others go on, and the exit status is 0 only when\n"
    "every receiver meets the criterion. The history stores one series per receiver, all of one run.\n";

// What monitor's output and conditions mean, for its help.
const char* const kMonitorNotes =
    "JSON lines: one object per message, as gpsd's gpsdecode -j prints it, with \"time\", the instant it\n"
    "arrived in ISO 8601 UTC (for a --file, the run's start plus the stream time read so far). Each line\n"
    "is flushed as its message is decoded. When the reader of the output goes away (| head), the run\n"
    "ends quietly with exit status 0.\n"
    "Sky: the tables show each satellite with a broadcast orbit as seen from the stream's station (1005,\n"
    "1006 or RTCM 2 type 3), its azimuth and elevation in degrees and the signals of the latest epoch\n"
    "with their strengths, as the window's sky plot does; a SKY line holds the same.\n"
    "Conditions: --expect, --max-gap, --max-latency and --min-rate make the run a check. When it ends\n"
    "(--duration, an interrupt, the end of the --file) each condition not met is one line on stderr,\n"
    "\"satprobe monitor: unmet: CONDITION: what was measured\", and the exit status is 1.\n";

}  // namespace

// Each entry holds the command's name, its usage line, a summary, the options, the notes for its
// help and, for ttff, the section that describes one receiver in a config file. The usage line is
// written by hand beside the option list, so an option added to one must be added to the other;
// the connection options and --verbose are left out of the usage lines. ttff words its own rx-log
// entry, because it adds that only one receiver may be logged, so a change to kReceiverLogOption
// has to be repeated there.
const std::vector<CommandDefinition>& satprobeCommands() {
    // Initialised once, on the first call, which the language guarantees even when several threads
    // make it together. The shared options are copied into the lists at that moment.
    static const std::vector<CommandDefinition> commands{
        {"monitor",
         "monitor (CASTER | --file FILE) [--json [--no-time] [--sky]] [--every S] [--out FILE] [--expect TYPES] "
         "[--max-gap S] [--max-latency S] [--min-rate TYPE:HZ] [--junit FILE] [--bytes-per-second N] [--duration S]",
         "the stream monitor over a caster's stream or a recorded RTCM 2 or RTCM 3 stream; exit 1 when a condition "
         "is not met",
         withCasterOptions(
             {{"file", "FILE", "The recorded stream to read instead of a caster's."},
              {"json", "",
               "Print one JSON object per decoded message instead of the tables, each line as its message is "
               "decoded."},
              {"no-time", "", "Leave the \"time\" of arrival out of the JSON lines, which are then gpsdecode -j's."},
              {"sky", "",
               "With --json: also a {\"class\":\"SKY\"} line with the sky table at the end and every --every S."},
              {"every", "S", "Also print the tables every S seconds (of stream time for a --file)."},
              {"out", "FILE", "Write the tables or the JSON lines to FILE, made private (default, or -: stdout)."},
              {"expect", "TYPES", "Every listed message type must arrive: 1005,1077,2/18 (2/N is RTCM 2 type N)."},
              {"max-gap", "S", "No silence longer than S seconds from the first message to the end."},
              {"max-latency", "S", "No observation epoch later than S seconds (a CASTER only)."},
              {"min-rate", "TYPE:HZ", "Each listed type at least HZ messages a second over the run: 1077:1,1005:0.1."},
              {"junit", "FILE", "Write a JUnit XML report: a test case per condition."},
              {"bytes-per-second", "N",
               "The pace of a recording without RTCM 3 epochs (RTCM 2), in bytes per second of stream time "
               "(default 1000)."}}),
         std::string(kMonitorNotes) + "\n" + kPasswordNotes},
        {"record", "record CASTER [--out FILE] [--append | --force] [--duration S]",
         "receive a caster's stream and record it to a file",
         withCasterOptions({{"out", "FILE", "The file to write (default MOUNT-YYYYMMDD-HHMMSS.rtcm), made private."},
                            {"append", "", "Add to FILE when it exists."},
                            {"force", "", "Replace FILE when it exists, once the first byte arrives."}}),
         kPasswordNotes},
        {"relay",
         "relay CASTER --port DEVICE [--baud N] [--parity none|odd] [--binr] [--rx-log FILE [--rx-log-max MB]] "
         "[--duration S]",
         "relay a caster's corrections to the receiver at DEVICE, as the window's relay does",
         withCasterOptions({kPortOption,
                            kBaudOption,
                            kParityOption,
                            {"binr", "", "Wrap each block of up to 256 bytes in a checked BINR frame."},
                            kReceiverLogOption,
                            kReceiverLogMaxOption}),
         kPasswordNotes},
        {"ttff",
         "ttff --assist CASTER --port DEVICE[=LABEL]... [--cycles N] [--pause S] [--timeout S] [--mode full|none] "
         "[--criterion P:L[:M]] [--accuracy M] [--reference LAT,LON,H] [--label TEXT] [--csv FILE] [--junit FILE] "
         "[--baud N] [--parity none|odd] [--db URL] [--rx-log FILE [--rx-log-max MB]]",
         "a TTFF series on the receiver at DEVICE, or on several side by side, with the caster's assistance set; "
         "exit 1 when the criterion is not met",
         withConnectionOptions(
             {{"assist", "CASTER",
               "The assistance caster, [user[:password]@]host[:port]/MOUNT (not needed with --mode none).", true},
              kReceiverPortsOption,
              {"cycles", "N", "Cycles of the series, 1 to 10000 (default 20)."},
              {"pause", "S", "Seconds between cycles, 0 to 3600 (default 10)."},
              {"timeout", "S", "Seconds to wait for each fix, 1 to 3600 (default 120)."},
              {"mode", "MODE", "full: the whole assistance set after each restart (default); none: no assistance."},
              {"criterion", "P:L[:M]",
               "P % of the cycles must fix within L seconds (default 95:20), and within M metres of the reference "
               "when given (with --accuracy, M is the gate's unless given)."},
              {"accuracy", "M",
               "Count a fix only within M metres (horizontal) of the reference; earlier fixes are coarse "
               "(default: the first fix counts)."},
              {"reference", "LAT,LON,H",
               "The surveyed reference position, degrees and metres above the ellipsoid (default: the position "
               "the assistance sends)."},
              {"label", "TEXT", "The receiver or firmware under test, stored with the series (one receiver only)."},
              {"csv", "FILE", "Write the series' CSV report, as the window saves it, a receiver column last."},
              {"junit", "FILE",
               "Write a JUnit XML report: a test suite per receiver, a test case per cycle and one for the verdict."},
              kBaudOption,
              kParityOption,
              {"db", "URL", kDatabaseOptionHelp, true},
              {"rx-log", "FILE",
               "Keep every byte the receiver sends in FILE, made private, with RTKLIB time tags in FILE.tag: "
               "str2str -in file://FILE::T replays it at its pace, convbin reads FILE (one receiver only)."},
              kReceiverLogMaxOption}),
         std::string(kReceiversNotes) + "\n" + kPasswordNotes,
         SectionDefinition{"receiver", "port", {"port", "baud", "parity", "label"}}},
        {"history",
         "history [--label TEXT] [--csv] [--db URL]",
         "the stored TTFF series, the latest first",
         {{"label", "TEXT", "Only the series of this label."},
          {"csv", "", "Print CSV with a header row instead of the table."},
          {"db", "URL", kDatabaseOptionHelp, true}}},
    };
    // Every call returns the same table, so pointers found in it stay good until the program ends.
    // A caller that copies the vector and searches the copy gets pointers that die with the copy.
    return commands;
}

// Scans in table order for the exact name, case included: "ttff" matches at the fourth entry,
// "TTFF" not at all. The result points into the caller's `commands`, which must outlive it, so a
// temporary vector must not be passed if the pointer is used afterwards.
const CommandDefinition* findCommand(const std::vector<CommandDefinition>& commands, const std::string& name) {
    for (const CommandDefinition& command : commands)
        if (command.name == name) return &command;
    // Also the answer for an empty table or an empty name, since no command is unnamed in
    // satprobeCommands().
    return nullptr;
}

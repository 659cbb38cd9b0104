/*
 * Answers a help or version request with text for the caller to print, and any other command line
 * with nullopt. Arguments are compared whole and by exact case, so "--help=x" or "-H" gets no
 * answer here.
 */
#include "app/ProgramOptions.h"

#include "platform/BenchVersion.h"

#include <initializer_list>

namespace {

const char* const kProgram = "orvix-sat-probe";

std::string helpText() {
    return std::string("Usage: ") + kProgram +
           " [options]\n\n"
           "The test bench for assisted GNSS receivers: an NTRIP caster's corrections and assistance data\n"
           "to a receiver on a serial port, the stream monitor and TTFF series, in one window.\n\n"
           "Options:\n"
           "  -h, --help     Show this help.\n"
           "  --version      Show the version.\n"
           "Qt's own options (-platform, -style, ...) apply too.\n\n"
           "satprobe runs the same bench without a window; see satprobe --help.\n";
}

}  // namespace

std::optional<std::string> commandLineAnswer(const std::vector<std::string_view>& arguments) {
    // Help first, as most programs do when both are asked for.
    const auto asked = [&arguments](std::initializer_list<std::string_view> names) {
        // Starts at 1 to pass over the program's name; with an empty vector the loop does not run
        // and the answer is false.
        for (std::size_t i = 1; i < arguments.size(); ++i)
            for (std::string_view name : names)
                if (arguments[i] == name) return true;
        return false;
    };
    if (asked({"--help", "-h"})) return helpText();
    if (asked({"--version"})) return std::string(kProgram) + " " + std::string(kBenchVersion) + "\n";
    return std::nullopt;
}

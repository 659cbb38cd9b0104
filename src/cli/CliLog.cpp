#include "cli/CliLog.h"

CliLog::CliLog(std::ostream& out, ProgressLine& progress, std::string prefix)
    : out_(out), progress_(progress), prefix_(std::move(prefix)) {}

void CliLog::appendLog(std::string_view text) {
    if (!echo_) return;
    // A text of several lines (a caster's reply) is shown line by line, each with the prefix.
    bool finished = false;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (line.empty()) continue;
        if (!finished) progress_.finish();
        finished = true;
        out_ << prefix_ << ": " << line << '\n';
    }
    out_ << std::flush;
}

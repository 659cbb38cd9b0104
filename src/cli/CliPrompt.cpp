/*
 * Passes each box text through show(), which flattens and keeps it before printing.
 */
#include "cli/CliPrompt.h"

CliPrompt::CliPrompt(std::ostream& out, ProgressLine& progress, std::string prefix)
    : out_(out), progress_(progress), prefix_(std::move(prefix)) {}

void CliPrompt::show(std::string_view text) {
    // One line whatever the text: a box's line breaks become blanks.
    std::string line(text);
    // Each break character becomes one blank, so "\r\n" leaves two.
    for (char& c : line)
        if (c == '\n' || c == '\r') c = ' ';
    // Kept before the echo test, so a quiet prompt still has its message.
    lastMessage_ = line;
    if (!echo_) return;
    progress_.finish();
    out_ << prefix_ << ": " << line << '\n' << std::flush;
}

void CliPrompt::message(std::string_view text) { show(text); }

bool CliPrompt::question(std::string_view text, std::string_view caption) {
    show(std::string(caption) + ": " + std::string(text) + " (answered no)");
    return false;
}

void CliPrompt::exception(std::string_view text) { show(text); }

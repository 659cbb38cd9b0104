// The message boxes of a run without a window: each message is one line on stderr, after the
// progress line is ended, and a question is answered with its default button, "No", since
// nobody is there to click. The last message is kept, so a command can say in its own one line
// why something failed while the prompt is quiet.
#pragma once

#include "cli/ProgressLine.h"
#include "platform/Prompt.h"

#include <ostream>
#include <string>

class CliPrompt final : public Prompt {
public:
    // Lines are written as "<prefix>: <message>".
    CliPrompt(std::ostream& out, ProgressLine& progress, std::string prefix);

    void message(std::string_view text) override;
    bool question(std::string_view text, std::string_view caption) override;
    void exception(std::string_view text) override;

    void setEcho(bool echo) { echo_ = echo; }
    // The last message, shown or not; empty before any.
    const std::string& lastMessage() const { return lastMessage_; }

private:
    void show(std::string_view text);

    std::ostream& out_;
    ProgressLine& progress_;
    std::string prefix_;
    bool echo_ = true;
    std::string lastMessage_;
};

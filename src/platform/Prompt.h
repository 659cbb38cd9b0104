// The one way the program shows message boxes and asks questions, so tests answer them
// instead of blocking on a modal dialog.
#pragma once

#include <string_view>

class Prompt {
public:
    virtual ~Prompt() = default;
    // A message box with an OK button.
    virtual void message(std::string_view text) = 0;
    // A yes/no question under its caption, "No" the default button; true for yes.
    virtual bool question(std::string_view text, std::string_view caption) = 0;
    // The error box for an exception that reached the top of a handler.
    virtual void exception(std::string_view text) = 0;
};

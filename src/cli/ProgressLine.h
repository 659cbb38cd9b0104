// Progress for a person watching stderr: on a terminal one line redrawn in place (carriage
// return, and spaces over what a longer line before left), elsewhere (a log, a CI job) plain
// lines, one per report.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>

class ProgressLine {
public:
    ProgressLine(std::ostream& out, bool redraw) : out_(out), redraw_(redraw) {}

    bool redraws() const { return redraw_; }
    // Shows `text` unless it is what is shown already.
    void show(const std::string& text);
    // Ends the redrawn line so that what follows starts on a line of its own.
    void finish();

private:
    std::ostream& out_;
    bool redraw_;
    std::string shown_;
    bool open_ = false;
};

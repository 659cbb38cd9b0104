/*
 * Writes progress reports, skipping repeats and remembering the last text to know what must be
 * covered.
 */
#include "cli/ProgressLine.h"

void ProgressLine::show(const std::string& text) {
    if (open_ && text == shown_) return;
    if (!redraw_) {
        out_ << text << '\n' << std::flush;
    } else {
        // Going from "10 bytes" to "9 bytes" needs one space to wipe the old last letter.
        const std::size_t cover = shown_.size() > text.size() ? shown_.size() - text.size() : 0;
        out_ << '\r' << text << std::string(cover, ' ') << std::flush;
    }
    shown_ = text;
    open_ = true;
}

void ProgressLine::finish() {
    if (open_ && redraw_) out_ << '\n' << std::flush;
    open_ = false;
    shown_.clear();
}

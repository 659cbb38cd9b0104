/*
 * Splits a text at its line feeds, stores the pieces, shows them to the sink and only then applies
 * the limit.
 */
#include "platform/OperatorLog.h"

bool OperatorLog::append(std::string_view text) {
    const std::size_t before = lines_.size();
    std::size_t start = 0;
    for (;;) {
        const std::size_t lf = text.find('\n', start);
        if (lf == std::string_view::npos) {
            lines_.emplace_back(text.substr(start));
            break;
        }
        std::size_t end = lf;
        if (end > start && text[end - 1] == '\r') --end;
        lines_.emplace_back(text.substr(start, end - start));
        start = lf + 1;
    }
    // Must run before the limit check, or the lines that a clear drops would never reach the sink.
    if (sink_)
        for (std::size_t i = before; i < lines_.size(); ++i) sink_(lines_[i]);
    if (lines_.size() >= kLineLimit) {
        lines_.clear();
        return true;
    }
    return false;
}

void OperatorLog::deleteLastLine() {
    if (!lines_.empty()) lines_.pop_back();
}

// The operator log as lines of text: how an appended text becomes lines, and the cap that
// clears the log when it reaches its limit. A line sink, when set, sees every line added, so a
// copy kept elsewhere survives the clears.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class OperatorLog {
public:
    static constexpr std::size_t kLineLimit = 500;

    // Adds one line per piece between line breaks (CR LF, or a bare LF); a text that ends in a
    // line break leaves an empty line after it. Returns true when the change brought the log to
    // the limit and it was cleared.
    bool append(std::string_view text);
    void clear() { lines_.clear(); }
    // Sees each line as it is added; empty to stop.
    void setLineSink(std::function<void(std::string_view)> sink) { sink_ = std::move(sink); }
    void deleteLastLine();

    const std::vector<std::string>& lines() const { return lines_; }

private:
    std::vector<std::string> lines_;
    std::function<void(std::string_view)> sink_;
};

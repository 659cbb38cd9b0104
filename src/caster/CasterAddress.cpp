/*
 * Rebuilds typed address and port texts in plain decimal, or returns a problem that names the
 * field through `what`. Both readers isolate a run of digits, turn it into a number with
 * cappedValue and compare that with their limit. The text is filled in last, so a result with a
 * problem carries none.
 */
#include "caster/CasterAddress.h"

#include <algorithm>

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Value of a run of digits, capped so that any long run stays above every limit checked here.
long cappedValue(std::string_view digits) {
    long value = 0;
    // Capping at each step keeps the arithmetic from overflowing however many digits come: the
    // largest intermediate value is 1000000 * 10 + 9.
    for (const char c : digits) value = std::min(value * 10 + (c - '0'), 1000000L);
    return value;
}

}  // namespace

CheckedText readDottedAddress(std::string_view typed, std::string_view what) {
    CheckedText result;
    long numbers[4] = {};
    int read = 0;
    std::size_t at = 0;
    for (int part = 0; part < 4; ++part) {
        if (part > 0) {
            // Numbers from the first misfit on stay 0: " 10. 1" is rebuilt as 10.1.0.0.
            if (at >= typed.size() || typed[at] != '.') break;
            ++at;
        }
        while (at < typed.size() && typed[at] == ' ') ++at;
        const std::size_t start = at;
        while (at < typed.size() && isDigit(typed[at])) ++at;
        if (at == start) break;
        const std::string_view digits = typed.substr(start, at - start);
        while (at < typed.size() && typed[at] == ' ') ++at;
        numbers[part] = cappedValue(digits);
        ++read;
        if (numbers[part] > 255) {
            // Quotes the digits as typed, since the capped value may differ from them.
            result.problem = std::string(what) + " number " + std::string(digits) + " is above 255";
            return result;
        }
    }
    // Nothing typed would mean 0.0.0.0, which connects to this machine.
    if (read == 0) {
        result.problem = "no " + std::string(what);
        return result;
    }
    for (int part = 0; part < 4; ++part) {
        if (part > 0) result.text += '.';
        result.text += std::to_string(numbers[part]);
    }
    return result;
}

CheckedText readPortText(std::string_view typed, std::string_view what) {
    CheckedText result;
    std::string_view digits = typed;
    while (!digits.empty() && digits.front() == ' ') digits.remove_prefix(1);
    while (!digits.empty() && digits.back() == ' ') digits.remove_suffix(1);
    if (digits.empty()) {
        result.problem = std::string(what) + " is empty";
        return result;
    }
    // Only the outer blanks were removed, so a blank between digits is refused here: "80 80" is
    // not a number.
    for (const char c : digits) {
        if (!isDigit(c)) {
            result.problem = std::string(what) + " \"" + std::string(typed) + "\" is not a number";
            return result;
        }
    }
    const long value = cappedValue(digits);
    if (value > 65535) {
        result.problem = std::string(what) + " " + std::string(digits) + " is above 65535";
        return result;
    }
    result.text = std::to_string(value);
    return result;
}

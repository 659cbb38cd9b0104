/*
 * Decides by tests in a fixed order: a plain number passes unchanged, then a formula start or a
 * special character brings in the quotes.
 */
#include "platform/CsvCell.h"

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// An optional sign, digits with at most one decimal point among them, nothing else: the numbers
// the bench writes ("-12", "3.250").
bool isPlainNumber(std::string_view text) {
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
    bool digit = false, point = false;
    for (const char c : text) {
        if (isDigit(c)) {
            digit = true;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    // A lone "-" or "." has no digit, so it is text and goes on to the formula test.
    return digit;
}

bool startsLikeAFormula(std::string_view text) {
    return !text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos;
}

}  // namespace

std::string csvCell(std::string_view text) {
    // Must come before the formula test, which would take the '-' of "-12" for a formula.
    if (isPlainNumber(text)) return std::string(text);
    const bool formula = startsLikeAFormula(text);
    if (!formula && text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
    // =1+2 becomes "'=1+2" with both quotes.
    std::string quoted = formula ? "\"'" : "\"";
    for (const char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

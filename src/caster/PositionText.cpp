/*
 * Reads typed coordinates and numbers, giving nothing for text that breaks the rules.
 * readMaskedCoordinate cuts its text at fixed positions and lets digitGroup and hemisphere read
 * the parts, while readDecimal normalises free text and hands it to from_chars.
 */
#include "caster/PositionText.h"

#include <charconv>
#include <cmath>
#include <string>

namespace {

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

// The digits of a fixed group of positions; blanks are positions left empty.
std::optional<int> digitGroup(std::string_view group, bool& anyDigit) {
    // Blanks are skipped and hold no place: " 55" and "55 " both give 55, and three blanks give 0
    // without setting anyDigit, which tells an empty mask from a typed 0.
    int value = 0;
    for (const char c : group) {
        if (c == ' ') continue;
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
        anyDigit = true;
    }
    return value;
}

// +1 or -1 for a hemisphere letter of the axis, 0 for anything else.
int hemisphere(std::string_view letter, Axis axis) {
    struct Letter {
        std::string_view text;
        Axis axis;
        int sign;
    };
    // The letters are texts, not single characters, because a Cyrillic letter takes two bytes in
    // UTF-8.
    static constexpr Letter kLetters[] = {
        {"N", Axis::Latitude, 1},  {"n", Axis::Latitude, 1},  {"S", Axis::Latitude, -1},  {"s", Axis::Latitude, -1},
        {"С", Axis::Latitude, 1},  {"с", Axis::Latitude, 1},  {"Ю", Axis::Latitude, -1},  {"ю", Axis::Latitude, -1},
        {"E", Axis::Longitude, 1}, {"e", Axis::Longitude, 1}, {"W", Axis::Longitude, -1}, {"w", Axis::Longitude, -1},
        {"В", Axis::Longitude, 1}, {"в", Axis::Longitude, 1}, {"З", Axis::Longitude, -1}, {"з", Axis::Longitude, -1},
    };
    for (const Letter& l : kLetters)
        if (l.text == letter && l.axis == axis) return l.sign;
    return 0;
}

}  // namespace

std::optional<double> readMaskedCoordinate(std::string_view positions, Axis axis) {
    if (positions.size() < 9) return std::nullopt;
    bool anyDigit = false;
    const auto degrees = digitGroup(positions.substr(0, 3), anyDigit);
    const auto minutes = digitGroup(positions.substr(3, 2), anyDigit);
    const auto thousandths = digitGroup(positions.substr(5, 3), anyDigit);
    const int sign = hemisphere(trimmed(positions.substr(8)), axis);
    if (!degrees || !minutes || !thousandths || !anyDigit || sign == 0 || *minutes >= 60) return std::nullopt;
    // "05545123N" gives 55 + (45 + 0.123) / 60 = 55.75205, and the same digits with S give
    // -55.75205. Exactly 90 or 180 still passes the test below.
    const double value = *degrees + (*minutes + *thousandths / 1000.0) / 60.0;
    if (value > (axis == Axis::Latitude ? 90.0 : 180.0)) return std::nullopt;
    return sign * value;
}

std::optional<double> readDecimal(std::string_view text) {
    std::string number(trimmed(text));
    for (char& c : number)
        if (c == ',') c = '.';
    // from_chars accepts a minus sign but no plus.
    if (number.starts_with('+')) number.erase(0, 1);
    if (number.empty()) return std::nullopt;
    double value = 0;
    const auto [end, error] =
        std::from_chars(number.data(), number.data() + number.size(), value, std::chars_format::fixed);
    // The end test refuses "1e3" and "1.2.3", of which from_chars reads only the start; isfinite
    // refuses "nan" and "inf", which it accepts.
    if (error != std::errc() || end != number.data() + number.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

// Reads the position the operator entered: the Assisted page's masked coordinates (degrees,
// minutes with thousandths and a hemisphere letter) and plain decimal numbers typed with a
// comma or a dot (degrees, metres). What is not a usable value reads as nothing.
#pragma once

#include <optional>
#include <string_view>

enum class Axis { Latitude, Longitude };

// A coordinate mask's input positions as one text, a blank for every position not filled:
// three digits of degrees, two of minutes, three of thousandths of a minute and the hemisphere
// letter, e.g. "05545123N". Letters N/S or E/W (also the Cyrillic С/Ю or В/З); degrees south
// and west are negative. Nothing when no digit was entered, the letter does not fit the axis,
// minutes reach 60 or the value leaves the axis' range.
std::optional<double> readMaskedCoordinate(std::string_view positions, Axis axis);

// A decimal number with a comma or a dot and an optional sign, blanks around it allowed. No
// exponent, no "nan" or "inf": what an operator types as degrees or metres.
std::optional<double> readDecimal(std::string_view text);

// Turns the operator's address and port texts into the texts the connection uses, or says
// what is wrong with them.
#pragma once

#include <string>
#include <string_view>

struct CheckedText {
    std::string text;     // the rebuilt text, when usable
    std::string problem;  // what is wrong, for the log; empty when usable
    bool usable() const { return problem.empty(); }
};

// Reads an address mask's text as four decimal numbers separated by dots; blanks around a
// number (the unfilled positions of a mask field) are skipped, reading stops at the first
// character that does not fit, and numbers not read count as 0. Rebuilds it as four numbers
// without leading zeros joined by ".". A number above 255 is a problem, and so is a text
// without any number (the empty mask), which would otherwise address this machine.
CheckedText readDottedAddress(std::string_view typed, std::string_view what);

// A port text: decimal digits with optional blanks around them, 65535 at most; rebuilt without
// leading zeros. Empty, non-numeric and too large texts are problems.
CheckedText readPortText(std::string_view typed, std::string_view what);

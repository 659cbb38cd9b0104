// What the window program answers on its command line without opening a window: --version and
// --help print their text and the program ends. Every other argument is left to Qt (-platform,
// -style, ...), so the window starts as before.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The text to print for `arguments` (the program's name first), or none when the window starts.
std::optional<std::string> commandLineAnswer(const std::vector<std::string_view>& arguments);

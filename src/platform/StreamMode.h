// Which stream the caster's mountpoint carries: the item index of the mode selector.
#pragma once

#include <string_view>

enum class StreamMode { Assisted = 0, DIFF = 1, RTK = 2, BINR = 3 };

// The page of each mode on the page control, by mode index.
inline constexpr std::string_view kStreamModePages[] = {"TabSheet1", "TabSheet2", "TabSheet3", "BINR"};

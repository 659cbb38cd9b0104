// Which stream the caster's mountpoint carries: the item index of the mode selector.
#pragma once

enum class StreamMode { Assisted = 0, DIFF = 1, RTK = 2, BINR = 3 };

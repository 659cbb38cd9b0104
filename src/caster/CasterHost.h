// The caster's address as the operator typed it: four numbers as in the address mask, or a
// host name that the connection resolves without holding the window.
#pragma once

#include "caster/CasterAddress.h"

#include <string_view>

// A text with a letter in it is a host name: letters, digits, hyphens and dots, labels of at
// most 63 characters that neither start nor end with a hyphen, 253 characters at most; blanks
// around it are dropped. Any other text is read as four numbers (ReadDottedAddress).
CheckedText readCasterHost(std::string_view typed, std::string_view what);

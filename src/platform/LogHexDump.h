// Appends one log line with each byte as two upper-case hexadecimal digits and a blank.
#pragma once

#include "platform/ControlsByName.h"

#include <cstdint>

void LogHexDump(OperatorLogView& controls, const std::uint8_t* bytes, int count);

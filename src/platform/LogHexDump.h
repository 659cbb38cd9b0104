// Appends one log line with each byte as two upper-case hexadecimal digits and a blank.
#pragma once

#include "platform/OperatorLogView.h"

#include <cstdint>

void logHexDump(OperatorLogView& log, const std::uint8_t* bytes, int count);

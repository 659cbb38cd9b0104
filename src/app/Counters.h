// Byte counters kept in label captions: read the caption as an integer, add, write back.
#pragma once

#include "app/ControlsByName.h"

#include <string_view>

void advanceCounter(ControlsByName& controls, std::string_view label, long long amount);

// The indicator grids of the mode pages: one label per number, named prefix + number + "Label"
// ("GPSDIFF12Label"), on while enabled.
#pragma once

#include "app/ControlsByName.h"

#include <string>
#include <string_view>

std::string indicatorName(std::string_view prefix, int number);

// Turns off the indicators first..last of a grid.
void dimIndicators(ControlsByName& controls, std::string_view prefix, int first, int last);

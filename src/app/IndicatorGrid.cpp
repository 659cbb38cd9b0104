/*
 * Builds indicator names and disables a range of indicators, both ends included; nothing happens
 * when first is above last.
 */
#include "app/IndicatorGrid.h"

std::string indicatorName(std::string_view prefix, int number) {
    return std::string(prefix) + std::to_string(number) + "Label";
}

void dimIndicators(ControlsByName& controls, std::string_view prefix, int first, int last) {
    for (int n = first; n <= last; ++n) controls.setEnabled(indicatorName(prefix, n), false);
}

/*
 * Turns satellite numbers into indicator names, so setGpsLit(5, true) enables GPSDIFF5Label. The
 * received total replaces the caption as decimal text; nothing is summed here.
 */
#include "app/DiffControls.h"

#include "app/IndicatorGrid.h"

#include <string>

namespace {
constexpr const char* kCounter = "DIFFReceivedBytesCounterLabel";
}

void DiffControls::setGpsLit(int satellite, bool lit) {
    controls_.setEnabled(indicatorName("GPSDIFF", satellite), lit);
}

void DiffControls::setGlonassLit(int satellite, bool lit) {
    controls_.setEnabled(indicatorName("GLONASSDIFF", satellite), lit);
}

void DiffControls::showReceivedBytes(std::uint64_t total) { controls_.setText(kCounter, std::to_string(total)); }

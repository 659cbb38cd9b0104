#include "app/DiffControls.h"

#include "app/Counters.h"
#include "app/IndicatorGrid.h"

namespace {
constexpr const char* kCounter = "DIFFReceivedBytesCounterLabel";
}

void DiffControls::setGpsLit(int satellite, bool lit) { controls_.setEnabled(IndicatorName("GPSDIFF", satellite), lit); }

void DiffControls::setGlonassLit(int satellite, bool lit) {
    controls_.setEnabled(IndicatorName("GLONASSDIFF", satellite), lit);
}

void DiffControls::addReceivedBytes(int count) { AdvanceCounter(controls_, kCounter, count); }

void DiffControls::resetReceivedBytes() { controls_.setText(kCounter, "0"); }

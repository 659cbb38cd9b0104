#include "app/DiffControls.h"

#include "app/Counters.h"
#include "app/IndicatorGrid.h"

namespace {
constexpr const char* kCounter = "DIFFReceivedBytesCounterLabel";
}

void DiffControls::setGpsLit(int satellite, bool lit) {
    controls_.setEnabled(indicatorName("GPSDIFF", satellite), lit);
}

void DiffControls::setGlonassLit(int satellite, bool lit) {
    controls_.setEnabled(indicatorName("GLONASSDIFF", satellite), lit);
}

void DiffControls::addReceivedBytes(int count) { advanceCounter(controls_, kCounter, count); }

void DiffControls::resetReceivedBytes() { controls_.setText(kCounter, "0"); }

/*
 * Lights and darkens the RTK page's indicators by control name. The constructor builds the label
 * names into arrays, and each mark method turns its number into an index there. Marks only add up:
 * nothing goes dark until darkenAll.
 */
#include "app/RtkPageControls.h"

#include "app/IndicatorGrid.h"

#include <algorithm>

namespace {

// In the order of RtkSignal.
constexpr const char* kSignalBoxes[] = {"GPSL1CheckBox", "GPSL2CheckBox", "GLONASSL1CheckBox", "GLONASSL2CheckBox"};

}  // namespace

RtkPageControls::RtkPageControls(ControlsByName& controls) : controls_(controls) {
    for (int n = 1; n <= kGpsSatellites; ++n) gps_[n - 1] = indicatorName("GPSRTK", n);
    for (int n = 1; n <= kGlonassSatellites; ++n) glonass_[n - 1] = indicatorName("GLONASSRTK", n);
    // The arrays start at 0: message 1001 goes to index 0 and 1012 to index 11.
    for (int type = kFirstRtcm3Message; type <= kLastRtcm3Message; ++type)
        rtcm3_[type - kFirstRtcm3Message] = indicatorName("RTKMessage", type);
    for (std::size_t i = 0; i < kRtcm2Types.size(); ++i) rtcm2_[i] = indicatorName("RTCM2Type", kRtcm2Types[i]);
}

// A type outside 1001 to 1012 makes at() throw std::out_of_range; 1000 does too, as -1 becomes a
// huge index.
void RtkPageControls::markRtcm3Message(int type) { controls_.setEnabled(rtcm3_.at(type - kFirstRtcm3Message), true); }

void RtkPageControls::markRtcm2Type(int type) {
    const auto at = std::find(kRtcm2Types.begin(), kRtcm2Types.end(), type);
    // Type 19 is found at index 2. An unlisted type gives index 5, one past the last, and at()
    // throws.
    controls_.setEnabled(rtcm2_.at(static_cast<std::size_t>(at - kRtcm2Types.begin())), true);
}

void RtkPageControls::markSignal(RtkSignal signal) {
    controls_.setChecked(kSignalBoxes[static_cast<int>(signal)], true);
}

void RtkPageControls::markGpsSatellite(int sat) { controls_.setEnabled(gps_.at(sat - 1), true); }

void RtkPageControls::markGlonassSatellite(int sat) { controls_.setEnabled(glonass_.at(sat - 1), true); }

void RtkPageControls::darkenAll() {
    for (const auto& name : gps_) controls_.setEnabled(name, false);
    for (const auto& name : glonass_) controls_.setEnabled(name, false);
    for (const auto& name : rtcm3_) controls_.setEnabled(name, false);
    // The signals are check boxes, so they are unchecked, while the labels are disabled.
    for (const char* box : kSignalBoxes) controls_.setChecked(box, false);
    for (const auto& name : rtcm2_) controls_.setEnabled(name, false);
}

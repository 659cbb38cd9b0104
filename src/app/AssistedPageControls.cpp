/*
 * Translates typed calls from the assistance and fix-monitor code into reads and writes of
 * controls looked up by name. No state is cached: each getter reads the control as it stands now,
 * and texts go back unparsed, so checking them is left to the caller. Date and time go through the
 * two picker callbacks instead, though enabling those pickers still goes by name.
 */
#include "app/AssistedPageControls.h"

#include "app/IndicatorGrid.h"
#include "assist/SendOrder.h"
#include "binr/BinrMessages.h"

#include <string>

namespace {

constexpr const char* kLocalTime = "UseLocalTimeCheckBox";
constexpr const char* kServerTime = "UseServerTimeCheckBox";
constexpr const char* kServerPosition = "UseServerCoordinatesCheckBox";
constexpr const char* kLatitude = "LatitudeMaskEdit";
constexpr const char* kLongitude = "LongitudeMaskEdit";
constexpr const char* kHeight = "HeightEdit";
constexpr int kGpsIndicators = 32;
constexpr int kGlonassIndicators = 24;

// Boxes count from 1, so box 2 is AssistedSendPriorityComboBox2.
std::string sendOrderBox(int box) { return "AssistedSendPriorityComboBox" + std::to_string(box); }

}  // namespace

AssistedPageControls::AssistedPageControls(ControlsByName& controls, Pickers pickers)
    : controls_(controls), pickers_(std::move(pickers)) {}

// An indicator is lit by enabling its control and dimmed by disabling it. Any system other than
// kSystemGps lands on the GLONASS indicators, so the caller must pass only those two systems.
void AssistedPageControls::showSatelliteAssist(std::uint8_t system, int satellite, bool arrived) {
    controls_.setEnabled(indicatorName(system == binr::kSystemGps ? "GPS0x62N" : "GLONASS0x62N", satellite), arrived);
}

void AssistedPageControls::showSystemAssist(std::uint8_t system, bool arrived) {
    controls_.setChecked(system == binr::kSystemGps ? "GPS0x63CheckBox" : "GLONASS0x63CheckBox", arrived);
}

void AssistedPageControls::showCommonAssist(bool arrived) { controls_.setChecked("GPS0x64CheckBox", arrived); }

// Resets what the three show methods above can set: satellites 1 to 32 for GPS and 1 to 24 for
// GLONASS, then the check boxes. An indicator added to those methods has to be added here too, or
// it stays lit after a clear.
void AssistedPageControls::clearAssistIndicators() {
    dimIndicators(controls_, "GPS0x62N", 1, kGpsIndicators);
    dimIndicators(controls_, "GLONASS0x62N", 1, kGlonassIndicators);
    for (const char* box : {"GPS0x64CheckBox", "GPS0x63CheckBox", "GLONASS0x63CheckBox"})
        controls_.setChecked(box, false);
}

// The local and server time choices are separate check boxes, and setting one here does not clear
// the other; keeping them consistent is up to the caller.
bool AssistedPageControls::usesLocalTime() const { return controls_.isChecked(kLocalTime); }
void AssistedPageControls::setUsesLocalTime(bool checked) { controls_.setChecked(kLocalTime, checked); }
bool AssistedPageControls::usesServerTime() const { return controls_.isChecked(kServerTime); }
void AssistedPageControls::setUsesServerTime(bool checked) { controls_.setChecked(kServerTime, checked); }
void AssistedPageControls::setLocalTimeChoiceEnabled(bool enabled) { controls_.setEnabled(kLocalTime, enabled); }
void AssistedPageControls::setServerTimeChoiceEnabled(bool enabled) { controls_.setEnabled(kServerTime, enabled); }

void AssistedPageControls::setManualTimeEnabled(bool enabled) {
    controls_.setEnabled("TimePicker", enabled);
    controls_.setEnabled("DatePicker", enabled);
}

void AssistedPageControls::setDeviationEnabled(bool enabled) { controls_.setEnabled("DeviationEdit", enabled); }
std::string AssistedPageControls::deviationText() const { return controls_.text("DeviationEdit"); }
// Without a read callback the result is 0, which the caller cannot tell from a picker that really
// returned 0.
DateTime AssistedPageControls::manualTime() const { return pickers_.read ? pickers_.read() : 0; }

void AssistedPageControls::showManualTime(DateTime utc) {
    if (pickers_.show) pickers_.show(utc);
}

bool AssistedPageControls::usesServerPosition() const { return controls_.isChecked(kServerPosition); }
std::string AssistedPageControls::latitudeText() const { return controls_.text(kLatitude); }
std::string AssistedPageControls::longitudeText() const { return controls_.text(kLongitude); }
std::string AssistedPageControls::heightText() const { return controls_.text(kHeight); }

void AssistedPageControls::showPosition(std::string_view latitude, std::string_view longitude,
                                        std::string_view height) {
    controls_.setText(kLatitude, latitude);
    controls_.setText(kLongitude, longitude);
    controls_.setText(kHeight, height);
}

// Covers only the three fields; the check box that chooses the server's position keeps its state.
void AssistedPageControls::setPositionEnabled(bool enabled) {
    for (const char* field : {kLatitude, kLongitude, kHeight}) controls_.setEnabled(field, enabled);
}

void AssistedPageControls::showTransferTime(std::string_view time) {
    controls_.setText("AssistedTransferTimeLabel", time);
}

// A negative index means nothing is selected, and that is answered before the text is looked at.
// The leading :: is required: inside the class the plain name finds this member, which takes a box
// number, and hides the free function that maps the text to an id.
std::optional<std::uint8_t> AssistedPageControls::sendOrderId(int box) const {
    if (controls_.itemIndex(sendOrderBox(box)) < 0) return std::nullopt;
    return ::sendOrderId(controls_.text(sendOrderBox(box)));
}

void AssistedPageControls::showTimeToFirstFix(std::string_view time) { controls_.setText("TTFFLabel", time); }

void AssistedPageControls::setSendOrderEnabled(bool enabled) {
    // The bound is inclusive because boxes count from 1.
    for (int box = 1; box <= static_cast<int>(kSendOrderBoxes); ++box) controls_.setEnabled(sendOrderBox(box), enabled);
}

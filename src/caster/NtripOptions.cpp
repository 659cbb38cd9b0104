#include "caster/NtripOptions.h"

#include "caster/PositionText.h"

#include <charconv>

namespace {

std::optional<double> heightOrZero(const std::string& text) {
    if (text.find_first_not_of(' ') == std::string::npos) return 0.0;
    return ReadDecimal(text);
}

}  // namespace

std::optional<GgaPosition> ReferencePosition(const ControlsByName& controls) {
    const auto latitude = ReadMaskedCoordinate(controls.text("LatitudeMaskEdit"), Axis::Latitude);
    const auto longitude = ReadMaskedCoordinate(controls.text("LongitudeMaskEdit"), Axis::Longitude);
    const auto height = heightOrZero(controls.text("HeightEdit"));
    if (!latitude || !longitude || !height) return std::nullopt;
    return GgaPosition{*latitude, *longitude, *height};
}

std::string ReadNtripOptions(const ControlsByName& controls, NtripOptions& options) {
    using namespace NtripControls;
    options = {};
    options.ntrip2 = controls.isChecked(kNtrip2);
    if (!controls.isChecked(kSendGga)) return {};

    GgaReport report;
    const std::string periodText = controls.text(kGgaPeriod);
    int period = 0;
    const auto [end, error] = std::from_chars(periodText.data(), periodText.data() + periodText.size(), period);
    if (error != std::errc() || end != periodText.data() + periodText.size() || period < 1 || period > kMaxGgaPeriod)
        return "GGA period \"" + periodText + "\" is not a number of seconds from 1 to " + std::to_string(kMaxGgaPeriod);
    report.period = std::chrono::seconds(period);

    if (controls.isChecked(kGgaFromReference)) {
        const auto reference = ReferencePosition(controls);
        if (!reference) return "the reference position for GGA is not entered";
        report.position = *reference;
    } else {
        const auto latitude = ReadDecimal(controls.text(kGgaLatitude));
        const auto longitude = ReadDecimal(controls.text(kGgaLongitude));
        const auto height = heightOrZero(controls.text(kGgaHeight));
        if (!latitude || *latitude < -90 || *latitude > 90) return "GGA latitude is not a number of degrees from -90 to 90";
        if (!longitude || *longitude < -180 || *longitude > 180)
            return "GGA longitude is not a number of degrees from -180 to 180";
        if (!height) return "GGA height is not a number of metres";
        report.position = {*latitude, *longitude, *height};
    }
    options.gga = report;
    return {};
}

#include "caster/NtripOptions.h"

#include "caster/PositionText.h"

#include <charconv>

namespace {

std::optional<double> heightOrZero(std::string_view text) {
    if (text.find_first_not_of(' ') == std::string_view::npos) return 0.0;
    return ReadDecimal(text);
}

bool within(const std::optional<double>& value, double low, double high) {
    return value && *value >= low && *value <= high;
}

const std::string kHeightRange = " from " + std::to_string(static_cast<int>(kMinGgaHeight)) + " to " +
                                 std::to_string(static_cast<int>(kMaxGgaHeight));

}  // namespace

std::optional<GgaPosition> ReferencePosition(const ControlsByName& controls) {
    const auto latitude = ReadMaskedCoordinate(controls.text("LatitudeMaskEdit"), Axis::Latitude);
    const auto longitude = ReadMaskedCoordinate(controls.text("LongitudeMaskEdit"), Axis::Longitude);
    const auto height = heightOrZero(controls.text("HeightEdit"));
    if (!latitude || !longitude || !height) return std::nullopt;
    return GgaPosition{*latitude, *longitude, *height};
}

std::string GgaTextProblem(std::string_view control, std::string_view text) {
    using namespace NtripControls;
    if (control == kGgaPeriod) {
        int period = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), period);
        if (error != std::errc() || end != text.data() + text.size() || period < 1 || period > kMaxGgaPeriod)
            return "GGA period \"" + std::string(text) + "\" is not a number of seconds from 1 to " +
                   std::to_string(kMaxGgaPeriod);
    } else if (control == kGgaLatitude) {
        if (!within(ReadDecimal(text), -90, 90)) return "GGA latitude is not a number of degrees from -90 to 90";
    } else if (control == kGgaLongitude) {
        if (!within(ReadDecimal(text), -180, 180)) return "GGA longitude is not a number of degrees from -180 to 180";
    } else if (control == kGgaHeight) {
        if (!within(heightOrZero(text), kMinGgaHeight, kMaxGgaHeight))
            return "GGA height is not a number of metres" + kHeightRange;
    }
    return {};
}

std::string TypedGgaProblem(const ControlsByName& controls) {
    using namespace NtripControls;
    for (const char* field : {kGgaPeriod, kGgaLatitude, kGgaLongitude, kGgaHeight}) {
        const std::string text = controls.text(field);
        if (text.empty()) continue;
        if (std::string problem = GgaTextProblem(field, text); !problem.empty()) return problem;
    }
    return {};
}

std::string ReadNtripOptions(const ControlsByName& controls, NtripOptions& options) {
    using namespace NtripControls;
    options = {};
    options.ntrip2 = controls.isChecked(kNtrip2);
    if (!controls.isChecked(kSendGga)) return {};

    GgaReport report;
    const std::string periodText = controls.text(kGgaPeriod);
    if (std::string problem = GgaTextProblem(kGgaPeriod, periodText); !problem.empty()) return problem;
    report.period = std::chrono::seconds(std::stoi(periodText));

    if (controls.isChecked(kGgaFromReference)) {
        const auto reference = ReferencePosition(controls);
        if (!reference) return "the reference position for GGA is not entered";
        if (!ReportablePosition(*reference))
            return "the reference height for GGA is not a number of metres" + kHeightRange;
        report.position = *reference;
    } else {
        for (const char* field : {kGgaLatitude, kGgaLongitude, kGgaHeight})
            if (std::string problem = GgaTextProblem(field, controls.text(field)); !problem.empty()) return problem;
        report.position = {*ReadDecimal(controls.text(kGgaLatitude)), *ReadDecimal(controls.text(kGgaLongitude)),
                           *heightOrZero(controls.text(kGgaHeight))};
    }
    options.gga = report;
    return {};
}

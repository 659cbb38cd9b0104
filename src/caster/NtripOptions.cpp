/*
 * Turns the operator's typed reception choices into usable settings, or into one sentence saying
 * what is wrong. The GGA rules sit in ggaTextProblem. readNtripOptions applies them at a connect,
 * where an empty period, latitude or longitude is refused, and typedOptionsProblem applies them
 * while skipping empty fields. An empty result means no problem, and checking stops at the first
 * problem found. In readNtripOptions a field is checked before it is converted, so the conversions
 * rely on that order.
 */
#include "caster/NtripOptions.h"

#include "caster/CertificatePin.h"
#include "caster/PositionText.h"

#include <charconv>
#include <utility>

namespace {

// Blank or empty text counts as a height of 0, while other text that is not a number stays
// nothing, so "abc" is refused rather than read as 0.
std::optional<double> heightOrZero(std::string_view text) {
    if (text.find_first_not_of(' ') == std::string_view::npos) return 0.0;
    return readDecimal(text);
}

bool within(const std::optional<double>& value, double low, double high) {
    return value && *value >= low && *value <= high;
}

const std::string kHeightRange = " from " + std::to_string(static_cast<int>(kMinGgaHeight)) + " to " +
                                 std::to_string(static_cast<int>(kMaxGgaHeight));

}  // namespace

std::optional<GgaPosition> referencePosition(const ReferencePositionText& text) {
    const auto latitude = readMaskedCoordinate(text.latitude, Axis::Latitude);
    const auto longitude = readMaskedCoordinate(text.longitude, Axis::Longitude);
    const auto height = heightOrZero(text.height);
    if (!latitude || !longitude || !height) return std::nullopt;
    return GgaPosition{*latitude, *longitude, *height};
}

std::string ggaTextProblem(GgaField field, std::string_view text) {
    if (field == GgaField::Period) {
        int period = 0;
        // from_chars takes no leading blank or plus sign and stops at the first character it
        // cannot use, so the end test refuses "10s", which would otherwise read as 10.
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), period);
        if (error != std::errc() || end != text.data() + text.size() || period < 1 || period > kMaxGgaPeriod)
            return "GGA period \"" + std::string(text) + "\" is not a number of seconds from 1 to " +
                   std::to_string(kMaxGgaPeriod);
    } else if (field == GgaField::Latitude) {
        if (!within(readDecimal(text), -90, 90)) return "GGA latitude is not a number of degrees from -90 to 90";
    } else if (field == GgaField::Longitude) {
        if (!within(readDecimal(text), -180, 180)) return "GGA longitude is not a number of degrees from -180 to 180";
    } else if (field == GgaField::Height) {
        if (!within(heightOrZero(text), kMinGgaHeight, kMaxGgaHeight))
            return "GGA height is not a number of metres" + kHeightRange;
    }
    return {};
}

std::string typedOptionsProblem(const NtripOptionsText& text) {
    const std::pair<GgaField, const std::string*> fields[] = {{GgaField::Period, &text.period},
                                                              {GgaField::Latitude, &text.latitude},
                                                              {GgaField::Longitude, &text.longitude},
                                                              {GgaField::Height, &text.height}};
    for (const auto& [field, value] : fields) {
        // Only a truly empty field passes; a period of one blank goes on to ggaTextProblem and is
        // refused.
        if (value->empty()) continue;
        if (std::string problem = ggaTextProblem(field, *value); !problem.empty()) return problem;
    }
    std::string pin;
    return readCertificatePin(text.tlsPin, pin);
}

std::string readNtripOptions(const NtripOptionsText& text, NtripOptions& options) {
    // Cleared first, so after a refused GGA field options.gga is empty and not left from an
    // earlier call; tls and ntrip2 are already set by then.
    options = {};
    options.tls = text.tls;
    options.ntrip2 = text.ntrip2 || text.tls;
    if (std::string problem = readCertificatePin(text.tlsPin, options.tlsPin); !problem.empty()) return problem;
    if (!text.sendGga) return {};

    GgaReport report;
    if (std::string problem = ggaTextProblem(GgaField::Period, text.period); !problem.empty()) return problem;
    // stoi cannot throw here, as the check above leaves only whole numbers from 1 to
    // kMaxGgaPeriod.
    report.period = std::chrono::seconds(std::stoi(text.period));

    if (text.ggaFromReference) {
        const auto reference = referencePosition(text.reference);
        if (!reference) return "the reference position for GGA is not entered";
        if (!reportablePosition(*reference))
            return "the reference height for GGA is not a number of metres" + kHeightRange;
        report.position = *reference;
    } else {
        if (std::string problem = ggaTextProblem(GgaField::Latitude, text.latitude); !problem.empty()) return problem;
        if (std::string problem = ggaTextProblem(GgaField::Longitude, text.longitude); !problem.empty()) return problem;
        if (std::string problem = ggaTextProblem(GgaField::Height, text.height); !problem.empty()) return problem;
        // The three checks above ensure that each dereferenced value exists.
        report.position = {*readDecimal(text.latitude), *readDecimal(text.longitude), *heightOrZero(text.height)};
    }
    options.gga = report;
    return {};
}

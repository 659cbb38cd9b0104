// The caster group's choices beyond the plain NTRIP 1.0 reception, read from the operator's
// controls at every connect: the NTRIP 2.0 request, and the GGA sentence that tells a network
// RTK caster where the rover is (the Assisted page's reference position, or a position typed
// beside the check box).
#pragma once

#include "caster/GgaSentence.h"
#include "platform/ControlsByName.h"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

struct GgaReport {
    GgaPosition position;
    std::chrono::seconds period{10};
};

struct NtripOptions {
    bool ntrip2 = false;
    std::optional<GgaReport> gga;  // nothing: no GGA is sent
};

// The controls these options are read from.
namespace NtripControls {
inline constexpr const char* kNtrip2 = "Ntrip2CheckBox";
inline constexpr const char* kSendGga = "GGACheckBox";
inline constexpr const char* kGgaPeriod = "GGAPeriodEdit";
inline constexpr const char* kGgaFromReference = "GGAReferenceCheckBox";
inline constexpr const char* kGgaLatitude = "GGALatitudeEdit";
inline constexpr const char* kGgaLongitude = "GGALongitudeEdit";
inline constexpr const char* kGgaHeight = "GGAHeightEdit";
}  // namespace NtripControls

// Longest GGA period the operator may choose, in seconds.
inline constexpr int kMaxGgaPeriod = 3600;

// Reads the options; returns what is wrong with them for the log, empty when usable.
std::string ReadNtripOptions(const ControlsByName& controls, NtripOptions& options);

// What is wrong with the text of one of the GGA report's typed fields (the period, latitude,
// longitude or height edit), empty when it is usable; a control that is none of them has
// nothing wrong. The same rules hold at the connect, in the options window and for the values
// read back from the settings store: NaN, infinities and values out of range are refused.
std::string GgaTextProblem(std::string_view control, std::string_view text);

// The problem of the first typed GGA field whose text cannot be used, empty when there is none.
// An empty field is one not filled in yet and passes: the connect asks for what it needs.
std::string TypedGgaProblem(const ControlsByName& controls);

// The position the operator entered on the Assisted page (LatitudeMaskEdit, LongitudeMaskEdit,
// HeightEdit; an empty height counts as 0), or nothing when latitude or longitude is not usable.
std::optional<GgaPosition> ReferencePosition(const ControlsByName& controls);

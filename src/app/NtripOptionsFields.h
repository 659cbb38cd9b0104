// The NTRIP options and the caster fields as the main window's controls hold them: the names
// of those controls, and their texts read into the typed values the caster side judges.
#pragma once

#include "caster/CasterRequestFields.h"
#include "caster/NtripOptions.h"
#include "app/ControlsByName.h"

#include <optional>
#include <string>
#include <string_view>

// The controls the NTRIP options are read from.
namespace ntrip_controls {
inline constexpr const char* kNtrip2 = "Ntrip2CheckBox";
inline constexpr const char* kTls = "TlsCheckBox";
inline constexpr const char* kTlsPin = "TlsPinEdit";
inline constexpr const char* kSendGga = "GGACheckBox";
inline constexpr const char* kGgaPeriod = "GGAPeriodEdit";
inline constexpr const char* kGgaFromReference = "GGAReferenceCheckBox";
inline constexpr const char* kGgaLatitude = "GGALatitudeEdit";
inline constexpr const char* kGgaLongitude = "GGALongitudeEdit";
inline constexpr const char* kGgaHeight = "GGAHeightEdit";
}  // namespace ntrip_controls

// The NTRIP options window's fields, with the Assisted page's reference position.
NtripOptionsText ntripOptionsText(const ControlsByName& controls);
// The caster group's fields (IPMaskEdit, PortEdit, LoginEdit, PasswordEdit, MNTEdit) with the
// NTRIP options.
CasterRequestFields casterRequestFields(const ControlsByName& controls);
// The Assisted page's reference position (LatitudeMaskEdit, LongitudeMaskEdit, HeightEdit).
ReferencePositionText referencePositionText(const ControlsByName& controls);

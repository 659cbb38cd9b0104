// The position a TTFF series measures its fixes' errors against: a surveyed one the operator gives,
// or else the one the Assisted page sends the receiver in its 0x6A message (the caster's, or the
// operator's own fields), which is only as exact as that message's fixed-point fields.
#pragma once

#include "assist/AssistStore.h"
#include "assist/AssistedPageView.h"
#include "binr/GeodeticPosition.h"

#include <cstdint>
#include <optional>
#include <string_view>

enum class TtffReferenceSource { None, Assistance, Surveyed };

struct TtffReference {
    TtffReferenceSource source = TtffReferenceSource::None;
    std::optional<GeodeticPosition> position;
};

// The position in bytes 0..7 of a 0x6A body: latitude and longitude as signed 24-bit fixed-point
// fractions of 90 and 360 radians, then the height in whole metres as a signed 16-bit number.
GeodeticPosition referencePositionOf6A(const std::uint8_t* bytes);

// The position the transfer sends with the page as it stands: the caster's 0x6A unless the page
// asks for the operator's fields and they hold a valid position. Nothing when the position to be
// sent is the caster's and none has arrived, or the operator's fields hold no number.
std::optional<GeodeticPosition> sentReferencePosition(const AssistStore& store, const AssistedPageView& page);

// "LAT,LON,H": degrees (south and west negative) and metres above the ellipsoid; nothing unless it
// is three decimal numbers with the latitude within -90..90, the longitude within -180..360 and
// the height within the range a receiver may report.
std::optional<GeodeticPosition> readSurveyedPosition(std::string_view text);

// "surveyed", "assistance" or "none", as reports and the window name the reference.
const char* referenceSourceName(TtffReferenceSource source);
// The source of one of those names; None for any other text.
TtffReferenceSource referenceSourceNamed(std::string_view name);

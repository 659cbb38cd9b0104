/*
 * Produces the position that fixes are measured against, from the bytes of a 0x6A message, from
 * the page and the store, or from typed text. Operator fields are first encoded into message bytes
 * and then decoded again, so the reference carries the same rounding as what the receiver is sent.
 * Angles leave here in radians, whichever way they came in.
 */
#include "assist/TtffReference.h"

#include "assist/AssistCodec.h"
#include "binr/NavigationPosition.h"

#include <charconv>
#include <cmath>
#include <numbers>
#include <string>

namespace {

constexpr double kScale = 8388608.0;  // 2^23
constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;

double fixedPointAngle(const std::uint8_t* bytes, double range) {
    std::int32_t raw = bytes[0] | (bytes[1] << 8) | (bytes[2] << 16);
    // Bit 23 is the sign, so it has to be extended by hand: 0xFFFFFF becomes -1 and 0x800000
    // becomes -8388608, which gives exactly minus the range.
    if (raw & 0x800000) raw -= 0x1000000;
    return raw * range / kScale;
}

bool contains(const std::string& text, char letter) { return text.find(letter) != std::string::npos; }

std::optional<double> decimal(std::string_view text) {
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number must use up the whole text, so "12.5m" and " 12" are refused. from_chars also
    // accepts "inf" and "nan", which only the finite check keeps out.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

}  // namespace

GeodeticPosition referencePositionOf6A(const std::uint8_t* bytes) {
    // One step of latitude is 90 / 2^23, about 0.0000107 radians or some 68 m on the ground; a
    // step of longitude is four times as large.
    return {fixedPointAngle(bytes, 90.0), fixedPointAngle(bytes + 3, 360.0),
            static_cast<double>(static_cast<std::int16_t>(bytes[6] | (bytes[7] << 8)))};
}

std::optional<GeodeticPosition> sentReferencePosition(const AssistStore& store, const AssistedPageView& page) {
    const bool casterPosition = store.slot_6A.state == SlotStored;
    if (!page.usesServerPosition()) {
        const std::string latitude = page.latitudeText();
        const std::string longitude = page.longitudeText();
        // Fields without their hemisphere letters make the transfer send the caster's position.
        if ((contains(latitude, 'N') || contains(latitude, 'S')) &&
            (contains(longitude, 'E') || contains(longitude, 'W'))) {
            const EncodedPosition own = encodePosition(latitude, longitude, page.heightText());
            // Fields that have their letters but fail to encode give no reference at all, rather
            // than falling back to the caster's position.
            if (!own.ok) return std::nullopt;
            return referencePositionOf6A(own.bytes.data());
        }
    }
    if (!casterPosition) return std::nullopt;
    return referencePositionOf6A(store.slot_6A.bytes.data());
}

std::optional<GeodeticPosition> readSurveyedPosition(std::string_view text) {
    const std::size_t first = text.find(',');
    // Without a first comma the second is not searched for, because npos + 1 would wrap to 0 and
    // restart the search at the beginning.
    const std::size_t second = first == std::string_view::npos ? first : text.find(',', first + 1);
    if (second == std::string_view::npos) return std::nullopt;
    const auto latitude = decimal(text.substr(0, first));
    const auto longitude = decimal(text.substr(first + 1, second - first - 1));
    // A third comma stays in this last part and makes the height unreadable, so four fields are
    // refused.
    const auto height = decimal(text.substr(second + 1));
    if (!latitude || !longitude || !height || std::abs(*latitude) > 90.0 || *longitude < -180.0 || *longitude > 360.0 ||
        *height < kLowestHeightMetres || *height > kHighestHeightMetres)
        return std::nullopt;
    return GeodeticPosition{*latitude * kRadiansPerDegree, *longitude * kRadiansPerDegree, *height};
}

const char* referenceSourceName(TtffReferenceSource source) {
    switch (source) {
        case TtffReferenceSource::Surveyed:
            return "surveyed";
        case TtffReferenceSource::Assistance:
            return "assistance";
        case TtffReferenceSource::None:
            break;
    }
    return "none";
}

TtffReferenceSource referenceSourceNamed(std::string_view name) {
    // Comparing with the names given out above keeps both directions in step when a name changes.
    for (const auto source : {TtffReferenceSource::Surveyed, TtffReferenceSource::Assistance})
        if (name == referenceSourceName(source)) return source;
    return TtffReferenceSource::None;
}

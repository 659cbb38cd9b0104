/*
 * Turns a report into a position only when all three coordinates pass; values exactly on a limit
 * are accepted. The status byte is not consulted.
 */
#include "binr/NavigationPosition.h"

#include <cmath>
#include <numbers>

std::optional<GeodeticPosition> navigationPosition(const Msg88& report) {
    const double latitude = report.latitude;
    const double longitude = report.longitude;
    const double height = report.height;
    // Must come before the range checks: a NaN compares neither above nor below a limit, so they
    // would let it through.
    if (!std::isfinite(latitude) || !std::isfinite(longitude) || !std::isfinite(height)) return std::nullopt;
    if (std::abs(latitude) > std::numbers::pi / 2) return std::nullopt;
    if (longitude < -std::numbers::pi || longitude > 2 * std::numbers::pi) return std::nullopt;
    if (height < kLowestHeightMetres || height > kHighestHeightMetres) return std::nullopt;
    return GeodeticPosition{latitude, longitude, height};
}

/*
 * Converts between Cartesian and geodetic positions on one ellipsoid. The way to Cartesian is a
 * closed formula; the way back has to iterate, because latitude and height each depend on the
 * other. Angles are degrees at the interface and radians inside.
 */
#include "monitor/Wgs84.h"

#include <cmath>
#include <numbers>

Geodetic geodeticFromEcef(const Ecef& position) {
    constexpr double a = 6378137.0;
    constexpr double f = 1.0 / 298.257223563;
    constexpr double e2 = f * (2.0 - f);
    const double p = std::hypot(position.x, position.y);
    Geodetic out;
    out.longitude = std::atan2(position.y, position.x) * 180.0 / std::numbers::pi;
    // Fixed-point iteration on the latitude; converges to well below a millimetre in a few steps
    // everywhere on or near the Earth's surface.
    double latitude = std::atan2(position.z, p * (1.0 - e2));
    double height = 0.0;
    for (int i = 0; i < 10; ++i) {
        const double sine = std::sin(latitude);
        const double n = a / std::sqrt(1.0 - e2 * sine * sine);
        // Near the poles the cosine approaches zero and the division would blow up, so height
        // comes from z instead. At the pole itself n * (1 - e2) is about 6356752 m, the polar
        // radius, which leaves just the height.
        height =
            std::abs(std::cos(latitude)) > 1e-12 ? p / std::cos(latitude) - n : std::abs(position.z) - n * (1.0 - e2);
        latitude = std::atan2(position.z, p * (1.0 - e2 * n / (n + height)));
    }
    out.latitude = latitude * 180.0 / std::numbers::pi;
    out.height = height;
    return out;
}

Ecef ecefFromGeodetic(const Geodetic& position) {
    constexpr double a = 6378137.0;
    constexpr double f = 1.0 / 298.257223563;
    constexpr double e2 = f * (2.0 - f);
    const double lat = position.latitude * std::numbers::pi / 180.0,
                 lon = position.longitude * std::numbers::pi / 180.0;
    // Radius of curvature in the prime vertical: equal to a at the equator, about 6399594 m at the
    // poles.
    const double n = a / std::sqrt(1.0 - e2 * std::sin(lat) * std::sin(lat));
    return {(n + position.height) * std::cos(lat) * std::cos(lon),
            (n + position.height) * std::cos(lat) * std::sin(lon), (n * (1.0 - e2) + position.height) * std::sin(lat)};
}

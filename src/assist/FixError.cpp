/*
 * Converts geodetic positions to earth-centred coordinates and back, and measures the offset
 * between two of them. fixError turns both into x, y, z and rotates their difference into the
 * reference's east, north and up axes; offsetPosition applies the reverse rotation and converts
 * back through geodetic. Angles are in radians, lengths in metres.
 */
#include "assist/FixError.h"

#include <cmath>

namespace {

// The WGS 84 ellipsoid.
constexpr double kSemiMajorAxis = 6378137.0;
constexpr double kFlattening = 1.0 / 298.257223563;
constexpr double kEccentricitySquared = kFlattening * (2.0 - kFlattening);

struct EarthCentred {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

// Distance from the surface to the Earth's axis along the ellipsoid's normal: 6378137 m at the
// equator, about 6399594 m at the poles.
double primeVerticalRadius(double latitude) {
    const double s = std::sin(latitude);
    return kSemiMajorAxis / std::sqrt(1.0 - kEccentricitySquared * s * s);
}

EarthCentred earthCentred(const GeodeticPosition& p) {
    const double n = primeVerticalRadius(p.latitude);
    const double c = std::cos(p.latitude);
    return {(n + p.height) * c * std::cos(p.longitude), (n + p.height) * c * std::sin(p.longitude),
            (n * (1.0 - kEccentricitySquared) + p.height) * std::sin(p.latitude)};
}

GeodeticPosition geodetic(const EarthCentred& e) {
    const double p = std::hypot(e.x, e.y);
    // Exact for a point on the ellipsoid, so the loop below only has to correct for height. atan2
    // also copes with p = 0 at the poles.
    double latitude = std::atan2(e.z, p * (1.0 - kEccentricitySquared));
    // Fixed-point iteration on the latitude; converges to well below a millimetre in a few steps.
    for (int i = 0; i < 10; ++i) {
        const double n = primeVerticalRadius(latitude);
        latitude = std::atan2(e.z + kEccentricitySquared * n * std::sin(latitude), p);
    }
    const double s = std::sin(latitude);
    // This form of the height holds at the poles too, where p / cos(latitude) would not.
    const double height =
        p * std::cos(latitude) + e.z * s - kSemiMajorAxis * std::sqrt(1.0 - kEccentricitySquared * s * s);
    return {latitude, std::atan2(e.y, e.x), height};
}

}  // namespace

double FixError::horizontal() const { return std::hypot(east, north); }

// At latitude 0 and longitude 0 the rotation reduces to east = dy, north = dz, up = dx. Up is
// measured from the flat horizon plane: a fix 1000 m east at the same height gives about -0.08 m.
FixError fixError(const GeodeticPosition& reference, const GeodeticPosition& fix) {
    const EarthCentred r = earthCentred(reference);
    const EarthCentred f = earthCentred(fix);
    const double dx = f.x - r.x;
    const double dy = f.y - r.y;
    const double dz = f.z - r.z;
    const double sinLat = std::sin(reference.latitude);
    const double cosLat = std::cos(reference.latitude);
    const double sinLon = std::sin(reference.longitude);
    const double cosLon = std::cos(reference.longitude);
    return {-sinLon * dx + cosLon * dy, -sinLat * cosLon * dx - sinLat * sinLon * dy + cosLat * dz,
            cosLat * cosLon * dx + cosLat * sinLon * dy + sinLat * dz};
}

GeodeticPosition offsetPosition(const GeodeticPosition& reference, double east, double north, double up) {
    const EarthCentred r = earthCentred(reference);
    const double sinLat = std::sin(reference.latitude);
    const double cosLat = std::cos(reference.latitude);
    const double sinLon = std::sin(reference.longitude);
    const double cosLon = std::cos(reference.longitude);
    return geodetic({r.x - sinLon * east - sinLat * cosLon * north + cosLat * cosLon * up,
                     r.y + cosLon * east - sinLat * sinLon * north + cosLat * sinLon * up,
                     r.z + cosLat * north + sinLat * up});
}

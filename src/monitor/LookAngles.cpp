/*
 * Rotates the station-to-satellite vector into east, north and up axes at the station's latitude
 * and longitude, then reads both angles from those components.
 */
#include "monitor/LookAngles.h"

#include <cmath>

LookAngles lookAngles(const Ecef& station, const Ecef& satellite) {
    constexpr double kDegree = 3.14159265358979323846 / 180.0;
    const Geodetic g = geodeticFromEcef(station);
    const double lat = g.latitude * kDegree, lon = g.longitude * kDegree;
    const double dx = satellite.x - station.x, dy = satellite.y - station.y, dz = satellite.z - station.z;
    const double east = -std::sin(lon) * dx + std::cos(lon) * dy;
    const double north = -std::sin(lat) * std::cos(lon) * dx - std::sin(lat) * std::sin(lon) * dy + std::cos(lat) * dz;
    const double up = std::cos(lat) * std::cos(lon) * dx + std::cos(lat) * std::sin(lon) * dy + std::sin(lat) * dz;
    double azimuth = std::atan2(east, north) / kDegree;
    // atan2 gives -180 to 180, so directions west of north come out negative: due west is -90 and
    // becomes 270.
    if (azimuth < 0) azimuth += 360.0;
    const double elevation = std::atan2(up, std::hypot(east, north)) / kDegree;
    return {azimuth, elevation};
}

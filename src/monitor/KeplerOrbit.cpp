/*
 * Turns broadcast elements into earth-fixed coordinates. The time from toe gives the mean anomaly,
 * the eccentric and true anomalies follow from it, harmonic terms correct angle, radius and
 * inclination, and the point in the orbital plane is then rotated to the earth-fixed axes. The
 * constellation picks the constants, and for BeiDou the satellite number also picks the final
 * rotation. Angles must be in radians, since they go straight into the trigonometric functions.
 */
#include "monitor/KeplerOrbit.h"

#include <cmath>

namespace {

constexpr double kWeek = 604800.0;
constexpr double kEarthRotation = 7.2921151467e-5;        // GPS, Galileo, QZSS, rad/s
constexpr double kBeiDouEarthRotation = 7.292115e-5;      // CGCS2000
constexpr double kGpsGravity = 3.986005e14;               // GPS and QZSS, m^3/s^2
constexpr double kGalileoBeiDouGravity = 3.986004418e14;  // Galileo and BeiDou

// The constellation is tested as well as the number, because other systems use the same satellite
// numbers for ordinary orbits.
bool beidouGeostationary(const KeplerEphemeris& k) {
    return k.constellation == Constellation::BeiDou && (k.satellite <= 5 || k.satellite >= 59);
}

}  // namespace

double keplerAge(const KeplerEphemeris& ephemeris, double time) {
    double age = time - ephemeris.toe;
    // The shorter way round the week is taken: toe 604000 and time 500 differ by -603500, which
    // becomes 1300.
    if (age > kWeek / 2) age -= kWeek;
    if (age < -kWeek / 2) age += kWeek;
    return age;
}

Ecef keplerPosition(const KeplerEphemeris& k, double time) {
    const bool gpsConstants = k.constellation == Constellation::GPS || k.constellation == Constellation::QZSS;
    const double mu = gpsConstants ? kGpsGravity : kGalileoBeiDouGravity;
    const double earthRotation = k.constellation == Constellation::BeiDou ? kBeiDouEarthRotation : kEarthRotation;

    const double a = k.sqrtA * k.sqrtA;
    const double tk = keplerAge(k, time);
    // Mean motion from Kepler's third law, with the broadcast correction added.
    const double n = std::sqrt(mu / (a * a * a)) + k.deltaN;
    const double meanAnomaly = k.m0 + n * tk;
    // Kepler's equation by fixed-point iteration: the eccentricities are small.
    double eccentricAnomaly = meanAnomaly;
    // Each pass shrinks the error by about a factor of e, so 0.01 settles in about eight passes.
    // The limit of 30 ends the loop even if the threshold is not reached, and the last estimate is
    // then used.
    for (int i = 0; i < 30; ++i) {
        const double next = meanAnomaly + k.e * std::sin(eccentricAnomaly);
        const bool done = std::abs(next - eccentricAnomaly) < 1e-14;
        eccentricAnomaly = next;
        if (done) break;
    }
    // Both arguments lack the same positive divisor, 1 - e cos E, which does not change the angle;
    // atan2 keeps the right quadrant.
    const double trueAnomaly =
        std::atan2(std::sqrt(1.0 - k.e * k.e) * std::sin(eccentricAnomaly), std::cos(eccentricAnomaly) - k.e);
    const double phi = trueAnomaly + k.omega;
    const double sin2 = std::sin(2 * phi), cos2 = std::cos(2 * phi);
    const double u = phi + k.cus * sin2 + k.cuc * cos2;
    const double r = a * (1.0 - k.e * std::cos(eccentricAnomaly)) + k.crs * sin2 + k.crc * cos2;
    const double inclination = k.i0 + k.cis * sin2 + k.cic * cos2 + k.iDot * tk;
    const double xOrbit = r * std::cos(u), yOrbit = r * std::sin(u);

    if (beidouGeostationary(k)) {
        // In the inertial frame of the reference time, then tilted by -5 degrees about x and
        // turned with the earth since the reference time.
        const double node = k.omega0 + k.omegaDot * tk - earthRotation * k.toe;
        const double x = xOrbit * std::cos(node) - yOrbit * std::cos(inclination) * std::sin(node);
        const double y = xOrbit * std::sin(node) + yOrbit * std::cos(inclination) * std::cos(node);
        const double z = yOrbit * std::sin(inclination);
        const double tilt = -5.0 * 3.14159265358979323846 / 180.0;
        // The node above leaves out the earth's turn since toe, so it is applied here, after the
        // tilt. The order matters, because rotations about x and z do not commute.
        const double turn = earthRotation * tk;
        const double yTilted = y * std::cos(tilt) + z * std::sin(tilt);
        const double zTilted = -y * std::sin(tilt) + z * std::cos(tilt);
        return {x * std::cos(turn) + yTilted * std::sin(turn), -x * std::sin(turn) + yTilted * std::cos(turn), zTilted};
    }
    // With no tilt in between, the earth's turn since toe is about the same axis as the node and
    // can be folded into it.
    const double node = k.omega0 + (k.omegaDot - earthRotation) * tk - earthRotation * k.toe;
    return {xOrbit * std::cos(node) - yOrbit * std::cos(inclination) * std::sin(node),
            xOrbit * std::sin(node) + yOrbit * std::cos(inclination) * std::cos(node), yOrbit * std::sin(inclination)};
}

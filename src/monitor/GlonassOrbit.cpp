/*
 * Steps a GLONASS state of position and velocity, in metres and seconds, from the ephemeris's tb
 * to the asked time. glonassPosition takes the signed span from glonassAge and calls advance once
 * per step, which in turn evaluates derivative four times. Nothing is kept between calls, so each
 * call integrates again from tb.
 */
#include "monitor/GlonassOrbit.h"

#include <array>
#include <cmath>

namespace {

constexpr double kDay = 86400.0;
constexpr double kGravity = 398600.4418e9;  // PZ-90, m^3/s^2
constexpr double kEarthRadius = 6378136.0;  // m
constexpr double kJ2 = 1082625.75e-9;
constexpr double kEarthRotation = 7.292115e-5;  // rad/s
constexpr double kStep = 60.0;                  // s

using State = std::array<double, 6>;  // position, velocity

// Velocity fills the first three places and acceleration the last three. The w2 and 2 *
// kEarthRotation terms are the centrifugal and Coriolis accelerations of a frame turning about z,
// so z has neither.
State derivative(const State& s, const std::array<double, 3>& luniSolar) {
    const double r2 = s[0] * s[0] + s[1] * s[1] + s[2] * s[2];
    const double r = std::sqrt(r2);
    const double r3 = r2 * r;
    const double j2 = 1.5 * kJ2 * kGravity * kEarthRadius * kEarthRadius / (r2 * r3);
    const double zRatio = 5.0 * s[2] * s[2] / r2;
    const double central = -kGravity / r3 - j2 * (1.0 - zRatio);
    const double w2 = kEarthRotation * kEarthRotation;
    return {s[3],
            s[4],
            s[5],
            (central + w2) * s[0] + 2.0 * kEarthRotation * s[4] + luniSolar[0],
            (central + w2) * s[1] - 2.0 * kEarthRotation * s[3] + luniSolar[1],
            (central - 2.0 * j2) * s[2] + luniSolar[2]};
}

State advance(const State& s, double h, const std::array<double, 3>& luniSolar) {
    auto plus = [](const State& a, const State& b, double f) {
        State out;
        for (std::size_t i = 0; i < out.size(); ++i) out[i] = a[i] + b[i] * f;
        return out;
    };
    const State k1 = derivative(s, luniSolar);
    const State k2 = derivative(plus(s, k1, h / 2), luniSolar);
    const State k3 = derivative(plus(s, k2, h / 2), luniSolar);
    const State k4 = derivative(plus(s, k3, h), luniSolar);
    State out;
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = s[i] + h / 6.0 * (k1[i] + 2.0 * k2[i] + 2.0 * k3[i] + k4[i]);
    return out;
}

}  // namespace

double glonassAge(const GlonassEphemeris& ephemeris, double time) {
    double age = time - ephemeris.tb;
    // A difference beyond half a day means midnight lies between: tb 85500 and time 300 give
    // -85200, which becomes 1200.
    if (age > kDay / 2) age -= kDay;
    if (age < -kDay / 2) age += kDay;
    return age;
}

Ecef glonassPosition(const GlonassEphemeris& g, double time) {
    State s{g.position[0], g.position[1], g.position[2], g.velocity[0], g.velocity[1], g.velocity[2]};
    double left = glonassAge(g, time);
    while (left != 0.0) {
        // Full steps in the span's direction, then the remainder: -150 runs as -60, -60, -30.
        // Taking exactly `left` as the last step brings it to 0.0, which ends the loop.
        const double h = std::abs(left) < kStep ? left : std::copysign(kStep, left);
        s = advance(s, h, g.acceleration);
        left -= h;
    }
    return {s[0], s[1], s[2]};
}

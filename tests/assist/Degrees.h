// Degrees as the radians that positions are kept in, for the tests that write positions in degrees.
#pragma once

#include <numbers>

inline constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;

// The observation epoch an RTCM 3 message carries (legacy 1001-1004 and 1009-1012, MSM1-7 of
// every constellation), as milliseconds of the GPS day, so epochs of different constellations
// line up: GLONASS time is UTC plus three hours, BeiDou time runs 14 s behind GPS time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

inline constexpr std::int64_t kMillisecondsPerDay = 86'400'000;

// `message` is the frame's message part (after the three header bytes). Nothing for a message
// without an epoch or too short to hold one.
std::optional<std::int64_t> epochOfDay(const std::uint8_t* message, std::size_t length);

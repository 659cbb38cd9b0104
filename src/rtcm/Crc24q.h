// CRC-24Q, the check of every RTCM 3 frame (preamble, length and message are covered; the
// frame's last three bytes carry the value). Shared by the RTK monitor, the stream monitor and
// the playback's epoch reader, so it is written once.
//
// The check is linear over GF(2) and starts from zero, so the value of any stretch of a stream
// follows from two running values: crc(bytes [a, b)) = run(b) ^ crc24qShift(run(a), b - a), where
// run(p) is crc24qAppend over the stream from any common start up to p. That lets a framer judge
// overlapping candidates without running over their bytes again.
#pragma once

#include <cstddef>
#include <cstdint>

std::uint32_t crc24q(const std::uint8_t* bytes, std::size_t count);

// The value after `count` more bytes, from the value `crc` of the bytes before them.
std::uint32_t crc24qAppend(std::uint32_t crc, const std::uint8_t* bytes, std::size_t count);

// The value `crc` followed by `count` zero bytes, in time independent of `count` up to one
// RTCM 3 frame's length.
std::uint32_t crc24qShift(std::uint32_t crc, std::size_t count);

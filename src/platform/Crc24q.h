// CRC-24Q, the check of every RTCM 3 frame (preamble, length and message are covered; the
// frame's last three bytes carry the value). Shared by the RTK monitor, the stream monitor and
// the playback's epoch reader, so it is written once.
#pragma once

#include <cstddef>
#include <cstdint>

std::uint32_t crc24q(const std::uint8_t* bytes, std::size_t count);

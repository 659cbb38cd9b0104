// Reads a recorded stream (a capture file or any RTCM 2/3 or BINR recording) whole, for playback.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

// Larger files are refused rather than held in memory: no correction recording comes near it.
inline constexpr std::uintmax_t kLargestRecording = 256ull * 1024 * 1024;

// The file's bytes, or nothing when it cannot be read or is larger than kLargestRecording.
std::optional<std::vector<std::uint8_t>> readRecording(const std::filesystem::path& path);

// Reads a recorded stream (a capture file or any RTCM 2/3 or BINR recording) for playback, a
// slice at a time, so that a large file does not hold up the window.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

// Larger files are refused rather than held in memory: no correction recording comes near it.
inline constexpr std::uintmax_t kLargestRecording = 256ull * 1024 * 1024;

class RecordingReader {
public:
    explicit RecordingReader(const std::filesystem::path& path);

    // Reads up to `bytes` more; true once the whole file is in or reading has failed.
    bool advance(std::size_t bytes);
    // The file opened, is no larger than kLargestRecording, and every read so far succeeded.
    bool ok() const { return ok_; }
    // What was read, once advance() has returned true and ok() holds.
    std::vector<std::uint8_t> take() { return std::move(bytes_); }

private:
    std::ifstream in_;
    std::vector<std::uint8_t> bytes_;
    std::size_t size_ = 0;
    bool ok_ = false;
};

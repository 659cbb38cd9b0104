// The RTK chunk handler wired to test doubles: a recording page, log and byte counter, a manual
// clock and capture files in a folder of its own, removed at the end.
#pragma once

#include "stream/CaptureFiles.h"
#include "rtk/RtkChunkHandler.h"
#include "support/ManualClock.h"
#include "support/RecordingLog.h"
#include "support/RecordingReceivedBytes.h"
#include "support/RecordingRtkPage.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace rtktest {

inline std::filesystem::path freshFolder() {
    static std::atomic<int> serial{0};
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("rtk_test_" + std::to_string(::getpid()) + "_" + std::to_string(serial++));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

struct RtkTestBench {
    RtkTestBench() : folder(freshFolder()), captures(folder), handler(page, received, logged, clock, captures) {}
    ~RtkTestBench() {
        std::error_code error;
        std::filesystem::remove_all(folder, error);
    }
    RtkTestBench(const RtkTestBench&) = delete;
    RtkTestBench& operator=(const RtkTestBench&) = delete;

    // One chunk, as the dispatcher hands it over: copied into a zero-filled 256-byte work buffer
    // when it fits, else passed as it is.
    void chunk(const std::vector<std::uint8_t>& bytes) {
        if (bytes.size() <= 256) {
            std::uint8_t work[256] = {};
            std::copy(bytes.begin(), bytes.end(), work);
            handler.handleChunk({work, bytes.size()});
        } else {
            handler.handleChunk({bytes.data(), bytes.size()});
        }
    }

    std::vector<std::string> log() const { return logged.lines(); }
    const RtkDecoder& decoder() const { return handler.decoder(); }

    std::filesystem::path folder;
    RecordingRtkPage page;
    RecordingReceivedBytes received;
    RecordingLog logged;
    ManualClock clock;
    CaptureFiles captures;
    RtkChunkHandler handler;
};

// The hex-dump line that ends the handling of every chunk.
inline std::string hexLine(const std::vector<std::uint8_t>& bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string line;
    for (const std::uint8_t b : bytes) {
        line += kDigits[b >> 4];
        line += kDigits[b & 0x0F];
        line += ' ';
    }
    return line;
}

}  // namespace rtktest

// Cuts a fuzzer's input into the pieces a harness feeds: chunks whose sizes come from the
// input itself, so the fuzzer explores chunk boundaries as well as contents. Also the scratch
// folder where the harnesses' chunk handlers write their capture files.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>

// Calls feed(bytes, count) for successive chunks of 0..maxChunk bytes. Each chunk is preceded
// in the input by one byte that sets its size.
template <class Feed>
void ForEachChunk(const std::uint8_t* data, std::size_t size, std::size_t maxChunk, Feed feed) {
    std::size_t at = 0;
    while (at < size) {
        const std::size_t wanted = data[at++] * (maxChunk + 1) / 256;
        const std::size_t count = std::min(wanted, size - at);
        feed(data + at, static_cast<int>(count));
        at += count;
    }
}

// A folder of the harness's own under the temporary folder, emptied of the capture file the
// previous input left, so that the files never grow across inputs.
inline std::filesystem::path CaptureFolder(const char* harness, const char* captureFile) {
    static const std::filesystem::path folder = [harness] {
        const auto path = std::filesystem::temp_directory_path() / harness;
        std::filesystem::create_directories(path);
        return path;
    }();
    std::filesystem::remove_all(folder / captureFile);
    return folder;
}

/*
 * Fixes the file's size at construction and then fills one buffer up to it over repeated advance()
 * calls. Bytes appended to the file later are not read.
 */
#include "playback/RecordingFile.h"

#include <algorithm>
#include <system_error>

RecordingReader::RecordingReader(const std::filesystem::path& path) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    // Leaves ok_ false, so advance() returns true at once and the caller has to look at ok() to
    // tell failure from completion.
    if (error || size > kLargestRecording) return;
    in_.open(path, std::ios::binary);
    size_ = static_cast<std::size_t>(size);
    bytes_.reserve(size_);
    ok_ = static_cast<bool>(in_);
}

bool RecordingReader::advance(std::size_t bytes) {
    if (!ok_ || bytes_.size() == size_) return true;
    const std::size_t start = bytes_.size();
    // The last slice is cut to what remains, so a short read can only mean failure.
    const std::size_t count = std::min(bytes, size_ - start);
    bytes_.resize(start + count);
    in_.read(reinterpret_cast<char*>(bytes_.data() + start), static_cast<std::streamsize>(count));
    if (static_cast<std::size_t>(in_.gcount()) != count) {
        ok_ = false;  // the file shrank or could not be read
        return true;
    }
    return bytes_.size() == size_;
}

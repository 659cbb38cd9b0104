// The receiver's own output kept as evidence: every byte it sent, in order, in FILE, with RTKLIB's
// time tags in FILE.tag (the form its file stream reads with the ::T option: a 64-byte header,
// the start time in GPS time, then per block the milliseconds since the start and a file
// position, four bytes each), so that `str2str -in file://FILE::T` replays it at its pace and
// convbin reads FILE. The position is the file's size before the block: str2str sends the data
// up to the position of the first tag still ahead of its clock, so with the size after the block
// (as RTKLIB's own writer puts it) every block would go out one block early. Both files are private and never opened
// through a link. Once FILE would pass its bound the pair becomes FILE.1 and FILE.1.tag (an older pair of those names
// goes) and a new pair begins, so a run that lasts for days keeps at most two bounds' worth.
#pragma once

#include "platform/Clock.h"
#include "platform/PrivateFile.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

class ReceiverLog {
public:
    // A block's file position is four bytes in the tag file, so a file stays below 4 GiB.
    static constexpr std::uint64_t kMostBytes = 4000ull << 20;

    // `clock` must outlive this; `maxBytes` is at most kMostBytes.
    ReceiverLog(std::filesystem::path path, std::uint64_t maxBytes, const Clock& clock);

    // Creates the pair (replacing one of the same name); why it cannot, when it cannot.
    std::optional<std::string> open();
    // Appends bytes that arrived now as one tagged block. False once a write has failed: the log
    // then takes nothing more and failure() says why.
    bool append(const std::uint8_t* bytes, std::size_t count);
    std::string failure() const { return failure_; }

    static std::filesystem::path tagPath(const std::filesystem::path& path);

private:
    bool fail(const std::filesystem::path& path, int error);
    bool rotate();

    std::filesystem::path path_;
    std::uint64_t maxBytes_;
    const Clock& clock_;
    std::optional<PrivateFile> data_;
    std::optional<PrivateFile> tags_;
    Clock::Steady start_{};
    std::uint64_t size_ = 0;
    std::string failure_;
};

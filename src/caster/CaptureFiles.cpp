/*
 * Appends raw bytes and rebuilt BINR frames to capture files. During playback both entry points
 * write nothing and report success; otherwise they run the name search, then open, write and close
 * the file within the one call, so no handle stays open in between. A failure is logged once,
 * until a completed name search rearms the log line.
 */
#include "caster/CaptureFiles.h"

#include "binr/BinrFrameReader.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <system_error>

CaptureFiles::CaptureFiles(std::filesystem::path folder) : folder_(std::move(folder)) {}

// Tries the present name first, then the prefix with 1.dat, 2.dat and so on until one is free. A
// lookup error makes exists return false, which also ends the loop.
void CaptureFiles::searchName(CaptureFile& file) {
    if (CaptureNameSearchDone) return;
    std::error_code error;
    for (int n = 1; std::filesystem::exists(pathOf(file), error); ++n)
        file.name = file.prefix + std::to_string(n) + ".dat";
    CaptureNameSearchDone = true;
    failureReported_ = false;
}

// Opens, writes and closes, checking each: a full disk often only shows when the buffered
// bytes are flushed by the close.
bool CaptureFiles::append(const CaptureFile& file, const std::uint8_t* bytes, std::size_t count) {
    // EIO stands in when a call fails without setting errno, because an error of 0 would read as
    // success.
    const auto lastError = [] { return errno != 0 ? errno : EIO; };
    int error = 0;
    errno = 0;
    std::FILE* out = std::fopen(pathOf(file).c_str(), "ab");
    if (!out) {
        error = lastError();
    } else {
        if (count > 0 && std::fwrite(bytes, 1, count, out) != count) error = lastError();
        if (std::fclose(out) != 0 && error == 0) error = lastError();
    }
    if (error == 0) return true;
    if (!failureReported_ && log_) log_("Can't write " + file.name + ": " + std::generic_category().message(error));
    failureReported_ = true;
    return false;
}

bool CaptureFiles::AppendCapture(CaptureFile& file, const std::uint8_t* bytes, int count) {
    if (playingBack()) return true;
    searchName(file);
    return append(file, bytes, count > 0 ? static_cast<std::size_t>(count) : 0);
}

bool CaptureFiles::CaptureBinrFrame(std::uint8_t id, const BinrFrameReader& reader) {
    if (playingBack()) return true;
    std::array<std::uint8_t, 256> frame{};
    searchName(binr);
    // The body starts at buffer byte 1, so the byte before it is taken off the count; a count of 0
    // gives an empty body instead of a wrapped length.
    const auto bodyLength = static_cast<std::uint16_t>(reader.count > 0 ? reader.count - 1 : 0);
    const std::int16_t length = BinrFrameWriter::WriteFrame(id, reader.buffer.data() + 1, bodyLength, frame.data(),
                                                             static_cast<std::uint16_t>(frame.size()));
    // Four of the 256 bytes go to framing, so a body above 252 escaped bytes ends here and nothing
    // is appended.
    if (length < 0) return false;
    return append(binr, frame.data(), static_cast<std::size_t>(length));
}

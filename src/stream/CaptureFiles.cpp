#include "stream/CaptureFiles.h"

#include "binr/BinrFrameReader.h"
#include "binr/BinrFrameWriter.h"
#include "platform/PrivateFile.h"

#include <array>
#include <cerrno>
#include <system_error>

CaptureFiles::CaptureFiles(std::filesystem::path folder) : folder_(std::move(folder)) {}

// The search itself happens at the file's creation: a name is free when the exclusive create
// succeeds, so no file, folder or link that appears under it in between is ever written into.
void CaptureFiles::searchName(CaptureFile& file) {
    if (CaptureNameSearchDone) return;
    creating_ = &file;
    CaptureNameSearchDone = true;
    failureReported_ = false;
}

PrivateFile CaptureFiles::createNew(CaptureFile& file) {
    for (int n = 1;; ++n) {
        PrivateFile out(folder_ / file.name, PrivateFile::Mode::CreateNew);
        if (out.isOpen() || out.error() != EEXIST) return out;
        file.name = file.prefix + std::to_string(n) + ".dat";
    }
}

// Opens, writes and closes, checking each: some file systems report a full disk only at the
// close.
bool CaptureFiles::append(CaptureFile& file, const std::uint8_t* bytes, std::size_t count) {
    const bool first = creating_ == &file;
    PrivateFile out = first ? createNew(file) : PrivateFile(pathOf(file), PrivateFile::Mode::Append);
    if (first && out.isOpen()) creating_ = nullptr;
    if (out.isOpen() && (count == 0 || out.write(bytes, count)) && out.close()) return true;
    if (!failureReported_ && log_)
        log_("Can't write " + file.name + ": " + std::generic_category().message(out.error() != 0 ? out.error() : EIO));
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
    const auto bodyLength = static_cast<std::uint16_t>(reader.count > 0 ? reader.count - 1 : 0);
    const std::int16_t length = BinrFrameWriter::WriteFrame(id, reader.buffer.data() + 1, bodyLength, frame.data(),
                                                            static_cast<std::uint16_t>(frame.size()));
    if (length < 0) return false;
    return append(binr, frame.data(), static_cast<std::size_t>(length));
}

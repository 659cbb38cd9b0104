#include "caster/CaptureFiles.h"

#include "binr/BinrFrameReader.h"

#include <array>
#include <cstdio>

CaptureFiles::CaptureFiles(std::filesystem::path folder) : folder_(std::move(folder)) {}

void CaptureFiles::searchName(CaptureFile& file) {
    if (CaptureNameSearchDone) return;
    std::error_code error;
    for (int n = 1; std::filesystem::exists(pathOf(file), error); ++n)
        file.name = file.prefix + std::to_string(n) + ".dat";
    CaptureNameSearchDone = true;
}

bool CaptureFiles::AppendCapture(CaptureFile& file, const std::uint8_t* bytes, int count) {
    searchName(file);
    std::FILE* out = std::fopen(pathOf(file).c_str(), "ab");
    if (!out) return false;
    if (count > 0) std::fwrite(bytes, 1, static_cast<std::size_t>(count), out);
    std::fclose(out);
    return true;
}

bool CaptureFiles::CaptureBinrFrame(std::uint8_t id, const BinrFrameReader& reader) {
    std::array<std::uint8_t, 256> frame{};
    searchName(binr);
    const auto bodyLength = static_cast<std::uint16_t>(reader.count > 0 ? reader.count - 1 : 0);
    const std::int16_t length = BinrFrameWriter::WriteFrame(id, reader.buffer.data() + 1, bodyLength, frame.data(),
                                                             static_cast<std::uint16_t>(frame.size()));
    if (length < 0) return false;
    std::FILE* out = std::fopen(pathOf(binr).c_str(), "ab");
    if (!out) return false;
    std::fwrite(frame.data(), 1, static_cast<std::size_t>(length), out);
    std::fclose(out);
    return true;
}

#include "caster/CaptureFiles.h"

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

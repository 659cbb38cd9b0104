/*
 * Locates test data files and loads them whole; a missing file gives an empty path, and one that
 * cannot be opened gives an empty vector.
 */
#include "support/SharedData.h"

#include <fstream>
#include <iterator>

std::filesystem::path sharedDataFile(const std::string& name) {
    const std::filesystem::path path = std::filesystem::path(BENCH_TEST_DATA_DIR) / name;
    std::error_code error;
    return std::filesystem::is_regular_file(path, error) ? path : std::filesystem::path();
}

std::vector<std::uint8_t> readFileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

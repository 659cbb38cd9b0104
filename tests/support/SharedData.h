// Locates the recorded streams beside the project; tests skip cleanly where they are absent.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// Full path of a file in the shared data folder, or an empty path when it is not there.
std::filesystem::path sharedDataFile(const std::string& name);

std::vector<std::uint8_t> readFileBytes(const std::filesystem::path& path);

// Use at the top of a test: skips it with a clear message when the file is absent.
#define REQUIRE_SHARED_DATA(var, name)                                                           \
    const std::filesystem::path var = sharedDataFile(name);                                      \
    if (var.empty()) GTEST_SKIP() << "recorded stream " << (name) << " not found beside the project"

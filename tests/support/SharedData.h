// The recorded streams kept with the project in tests/data: their paths and their bytes.
// A test that needs one fails when it is missing, since every clone carries them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// Full path of a file in tests/data, or an empty path when it is not there.
std::filesystem::path sharedDataFile(const std::string& name);

std::vector<std::uint8_t> readFileBytes(const std::filesystem::path& path);

// Use at the top of a test: the test fails with a clear message when the file is missing.
#define REQUIRE_SHARED_DATA(var, name)                      \
    const std::filesystem::path var = sharedDataFile(name); \
    ASSERT_FALSE(var.empty()) << "recorded stream " << (name) << " is missing from tests/data"

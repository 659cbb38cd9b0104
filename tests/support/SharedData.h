// The recorded streams kept with the project in tests/data: their paths and their bytes.
// A test that needs one fails when it is missing, since every clone carries them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

// Full path of a file in tests/data, or an empty path when it is not there.
std::filesystem::path sharedDataFile(const std::string& name);

std::vector<std::uint8_t> readFileBytes(const std::filesystem::path& path);

// The recorded streams by their RTCM version, and all of them.
inline constexpr const char* kRecordedRtcm3Streams[] = {"rtcm3_testglo_1004-1012-1005-1019-1020.rtcm3",
                                                        "rtcm3_bndm_legacy.rtcm3",
                                                        "rtcm3_usno_resync_14badframes.rtcm3",
                                                        "rtcm3_msm7_stfu_GPS-GLO-GAL-SBAS.rtcm3",
                                                        "rtcm3_msm7_GMSD7_first190k.rtcm3",
                                                        "rtcm3_msm4_GMSD7_transcoded.rtcm3"};
inline constexpr const char* kRecordedRtcm2Streams[] = {"rtcm2_bend_types1-3-18-19-22-23-24.rtcm2",
                                                        "rtcm2_naujoks_types1-3-14-16-31.rtcm2"};
inline std::vector<const char*> allRecordedStreams() {
    std::vector<const char*> all(std::begin(kRecordedRtcm3Streams), std::end(kRecordedRtcm3Streams));
    all.insert(all.end(), std::begin(kRecordedRtcm2Streams), std::end(kRecordedRtcm2Streams));
    return all;
}

// Use at the top of a test: the test fails with a clear message when the file is missing.
#define REQUIRE_SHARED_DATA(var, name)                      \
    const std::filesystem::path var = sharedDataFile(name); \
    ASSERT_FALSE(var.empty()) << "recorded stream " << (name) << " is missing from tests/data"

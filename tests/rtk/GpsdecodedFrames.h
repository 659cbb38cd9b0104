// A recorded RTCM 3 stream from tests/data split into its frames beside gpsdecode's report of
// each, for the tests that hold a decoder against gpsdecode frame by frame.
#pragma once

#include "rtk/Rtcm3TestFrames.h"
#include "support/Gpsdecode.h"
#include "support/SharedData.h"

#include <cstdint>
#include <vector>

// Reads recorded stream `name` into `data`, its frames into `frames` and gpsdecode's reports
// into `reports`; fails when the stream is missing or the frames and the reports do not pair up,
// skips the test when gpsdecode is not installed.
#define REQUIRE_GPSDECODED_FRAMES(frames, data, reports, name)                     \
    REQUIRE_GPSDECODE_REPORTS(reports, reports##Path, name);                       \
    const std::vector<std::uint8_t> data = readFileBytes(reports##Path);           \
    const std::vector<rtktest::RecordedFrame> frames = rtktest::splitFrames(data); \
    ASSERT_EQ((frames).size(), (reports)->size()) << "the test's frame splitter and gpsdecode disagree"

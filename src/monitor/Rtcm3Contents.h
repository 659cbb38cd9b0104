// Reads one checked RTCM 3 message into the stream model: every type is counted; MSM1-7 and
// the legacy observations give satellites, signals and the epoch's latency; 1005/1006 the
// station position; 1007, 1008 and 1033 the antenna and receiver descriptors; the ephemerides
// their satellites.
#pragma once

#include "monitor/StreamModel.h"

#include <cstddef>
#include <cstdint>

// `message` is the frame's message part (after the three header bytes), `length` its size.
void readRtcm3Message(const std::uint8_t* message, std::size_t length, StreamModel& model, StreamModel::TimePoint now);

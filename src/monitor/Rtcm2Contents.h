// Reads one complete RTCM 2 message into the stream model: every type is counted; types 1 and
// 9 give the GPS satellites (L1) and the epoch's latency, 31 and 34 the GLONASS satellites, 3
// the station position, 18 to 21 the latency.
#pragma once

#include "monitor/StreamModel.h"
#include "rtcm/Rtcm2WordReader.h"

void readRtcm2Message(const Rtcm2WordReader::Message& message, StreamModel& model, StreamModel::TimePoint now);

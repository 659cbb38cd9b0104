// Alignment of epoch times: a message carries only the seconds of an hour, a week or
// a day; each alignment puts them into the hour, week or day nearest to epoch_time and stores
// the result there. An epoch_time of 0 whole seconds is first set from the PC clock.
#pragma once

#include "rtk/RtkDecoder.h"

// z: the RTCM 2 modified Z-count in seconds.
void alignHour(RtkDecoder& decoder, double z);
// tow: the RTCM 3 GPS time of week in seconds.
void alignWeek(RtkDecoder& decoder, double tow);
// tod: the RTCM 3 GLONASS time of day (UTC + 3 h) in seconds.
void alignGlonassDay(RtkDecoder& decoder, double tod);

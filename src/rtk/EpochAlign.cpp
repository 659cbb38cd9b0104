/*
 * Completes a partial time against decoder.epoch_time: the stored time is split into the start of
 * its period and an offset, the new offset moves by one period if it lies more than half a period
 * away, and the result becomes the reference for the next call.
 */
#include "rtk/EpochAlign.h"

#include <cmath>

namespace {

void ensureEpochTime(RtkDecoder& decoder) {
    if (decoder.epoch_time.time != 0) return;
    decoder.epoch_time = utcToGps(decoder.clock ? timeNowUtc(*decoder.clock) : GnssTime{});
}

}  // namespace

void alignHour(RtkDecoder& decoder, double z) {
    ensureEpochTime(decoder);
    int week = 0;
    const double tow = timeToGps(decoder.epoch_time, &week);
    const double hour = std::floor(tow / 3600.0);
    const double s = tow - hour * 3600.0;
    // With s = 3590 and z = 5, z becomes 3605, 5 s into the next hour.
    if (z < s - 1800.0)
        z += 3600.0;
    else if (z > s + 1800.0)
        z -= 3600.0;
    decoder.epoch_time = timeFromGps(week, hour * 3600.0 + z);
}

void alignWeek(RtkDecoder& decoder, double tow) {
    ensureEpochTime(decoder);
    int week = 0;
    const double tow0 = timeToGps(decoder.epoch_time, &week);
    if (tow < tow0 - 302400.0)
        tow += 604800.0;
    else if (tow > tow0 + 302400.0)
        tow -= 604800.0;
    decoder.epoch_time = timeFromGps(week, tow);
}

void alignGlonassDay(RtkDecoder& decoder, double tod) {
    ensureEpochTime(decoder);
    // The day is split in UTC + 3 h, so the result must be shifted back and returned to GPS time.
    const GnssTime t = timeShift(gpsToUtc(decoder.epoch_time), 10800.0);
    int week = 0;
    double tow = timeToGps(t, &week);
    const double tod0 = std::fmod(tow, 86400.0);
    tow -= tod0;
    if (tod < tod0 - 43200.0)
        tod += 86400.0;
    else if (tod > tod0 + 43200.0)
        tod -= 86400.0;
    decoder.epoch_time = utcToGps(timeShift(timeFromGps(week, tow + tod), -10800.0));
}

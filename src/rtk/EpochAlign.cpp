#include "rtk/EpochAlign.h"

#include <cmath>

namespace {

void ensure_epoch_time(RtkDecoder& decoder) {
    if (decoder.epoch_time.time != 0) return;
    decoder.epoch_time = utc_to_gps(decoder.clock ? time_now_utc(*decoder.clock) : GnssTime{});
}

}  // namespace

void align_hour(RtkDecoder& decoder, double z) {
    ensure_epoch_time(decoder);
    int week = 0;
    const double tow = time_to_gps(decoder.epoch_time, &week);
    const double hour = std::floor(tow / 3600.0);
    const double s = tow - hour * 3600.0;
    if (z < s - 1800.0)
        z += 3600.0;
    else if (z > s + 1800.0)
        z -= 3600.0;
    decoder.epoch_time = time_from_gps(week, hour * 3600.0 + z);
}

void align_week(RtkDecoder& decoder, double tow) {
    ensure_epoch_time(decoder);
    int week = 0;
    const double tow0 = time_to_gps(decoder.epoch_time, &week);
    if (tow < tow0 - 302400.0)
        tow += 604800.0;
    else if (tow > tow0 + 302400.0)
        tow -= 604800.0;
    decoder.epoch_time = time_from_gps(week, tow);
}

void align_glonass_day(RtkDecoder& decoder, double tod) {
    ensure_epoch_time(decoder);
    const GnssTime t = time_shift(gps_to_utc(decoder.epoch_time), 10800.0);
    int week = 0;
    double tow = time_to_gps(t, &week);
    const double tod0 = std::fmod(tow, 86400.0);
    tow -= tod0;
    if (tod < tod0 - 43200.0)
        tod += 86400.0;
    else if (tod > tod0 + 43200.0)
        tod -= 86400.0;
    decoder.epoch_time = utc_to_gps(time_shift(time_from_gps(week, tow + tod), -10800.0));
}

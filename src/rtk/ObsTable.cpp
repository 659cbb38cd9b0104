/*
 * epochCheck must run before obsSlot with the same time, since it may empty the table that obsSlot
 * searches and fills.
 */
#include "rtk/ObsTable.h"

#include <cmath>

void epochCheck(RtkDecoder& decoder, GnssTime t) {
    // Slot 0 stands for the whole epoch. Only the count is cleared; new entries overwrite the old
    // ones.
    if (decoder.epoch_complete || std::fabs(timeSpan(decoder.obs[0].time, t)) > 1e-9) {
        decoder.obs_count = 0;
        decoder.epoch_complete = 0;
    }
}

int obsSlot(RtkDecoder& decoder, GnssTime t, int sat) {
    for (int i = 0; i < decoder.obs_count && i < kRtkMaxObs; ++i)
        if (decoder.obs[static_cast<std::size_t>(i)].sat == sat) return i;
    if (decoder.obs_count >= kRtkMaxObs || decoder.obs_count < 0) return -1;
    const int index = decoder.obs_count++;
    decoder.obs[static_cast<std::size_t>(index)] = SatObservation{t, static_cast<std::uint8_t>(sat)};
    return index;
}

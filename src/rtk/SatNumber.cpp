/*
 * Maps a constellation's own numbering to the monitor's, with 0 for none. GPS and GLONASS results
 * overlap, so the caller must keep the system beside the number.
 */
#include "rtk/SatNumber.h"

int satNumber(Constellation system, int number) {
    switch (system) {
        case Constellation::GPS:
            return number >= 1 && number <= 32 ? number : 0;
        case Constellation::SBAS:
            // 120 gives 57 and 138 gives 75, clear of GPS 1..32.
            return number >= 120 && number <= 138 ? number - 63 : 0;
        case Constellation::GLONASS:
            return number >= 1 && number <= 24 ? number : 0;
        case Constellation::Galileo:
        case Constellation::BeiDou:
        case Constellation::QZSS:
            return 0;
    }
    return 0;
}

#include "rtk/SatNumber.h"

int satNumber(GnssSystem system, int number) {
    switch (system) {
        case GnssSystem::GPS:
            return number >= 1 && number <= 32 ? number : 0;
        case GnssSystem::SBAS:
            return number >= 120 && number <= 138 ? number - 63 : 0;
        case GnssSystem::GLONASS:
            return number >= 1 && number <= 24 ? number : 0;
    }
    return 0;
}

/*
 * Maps a constellation to its fixed display name; the switch has no default, and a value outside
 * the enumeration falls through to an empty string.
 */
#include "rtcm/Constellation.h"

const char* constellationName(Constellation constellation) {
    switch (constellation) {
        case Constellation::GPS:
            return "GPS";
        case Constellation::GLONASS:
            return "GLONASS";
        case Constellation::Galileo:
            return "Galileo";
        case Constellation::BeiDou:
            return "BeiDou";
        case Constellation::QZSS:
            return "QZSS";
        case Constellation::SBAS:
            return "SBAS";
    }
    return "";
}

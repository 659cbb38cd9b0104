/*
 * Range-checks satellite numbers before they reach the page, so the 0 satNumber gives for a
 * skipped satellite lights nothing.
 */
#include "rtk/RtkDisplay.h"

#include "rtk/SatNumber.h"

void RtkDisplay::enable_gps_satellite(int sat) {
    if (sat >= 1 && sat <= kGpsRtkLabelCount) page_.markGpsSatellite(sat);
}

void RtkDisplay::enable_glonass_satellite(int sat) {
    if (sat >= 1 && sat <= kGlonassRtkLabelCount) page_.markGlonassSatellite(sat);
}

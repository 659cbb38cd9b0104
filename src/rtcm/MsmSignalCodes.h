// The two-character signal codes ("1C", "2W", "5Q") of the signal identifiers in MSM signal
// masks, per constellation, and the satellites' usual names.
#pragma once

#include "rtcm/Constellation.h"

#include <string>

// The code of MSM signal `signalId` (1..32) of a constellation; "?<id>" for an unassigned one.
std::string msmSignalCode(Constellation constellation, int signalId);

// The satellite's usual name from its MSM satellite identifier (1..64): "G05", "R12", "E11",
// "C07", "J01", "S20" (SBAS PRN 120 is satellite 1).
std::string satelliteName(Constellation constellation, int satelliteId);

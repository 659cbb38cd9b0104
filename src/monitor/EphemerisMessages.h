// Reads the broadcast ephemerides of RTCM 3 messages 1019 (GPS), 1042 (BeiDou), 1044 (QZSS),
// 1045/1046 (Galileo F/NAV, I/NAV) and 1020 (GLONASS), the bit reader standing after the
// message number. Nothing when the message is too short.
#pragma once

#include "monitor/BroadcastEphemeris.h"
#include "rtcm/BitReader.h"

#include <optional>

std::optional<KeplerEphemeris> readKeplerEphemeris(BitReader& bits, int type);
std::optional<GlonassEphemeris> readGlonassEphemeris(BitReader& bits);

// Short English names of RTCM message types, as the monitor's message table shows them.
#pragma once

#include <string>

std::string rtcm3MessageName(int type);
// "RTCM 2 type 1 (DGPS corrections)"; types without a known meaning keep the bare number.
std::string rtcm2MessageName(int type);

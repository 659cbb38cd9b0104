// The CSV report of a TTFF series: one row per cycle (number, start, assistance, TTFF or
// "timeout", then the fix's horizontal and vertical error, the receiver's RMS and the fix's
// position, each empty when unknown), then the statistics of the assisted and the unassisted
// cycles, the verdict, the accuracy gate and which reference the errors are measured against.
#pragma once

#include "assist/TtffCampaign.h"

#include <string>

std::string ttffReport(const TtffCampaign& campaign);

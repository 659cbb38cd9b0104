// The CSV report of a TTFF series: one row per cycle (number, start, assistance, TTFF or
// "timeout"), then the statistics of the assisted and the unassisted cycles and the verdict.
#pragma once

#include "assist/TtffCampaign.h"

#include <string>

std::string ttffReport(const TtffCampaign& campaign);

// The CSV report of a TTFF series: one row per cycle and receiver (number, start, assistance, TTFF,
// "timeout" or "failed", then the fix's horizontal and vertical error, the receiver's RMS and the
// fix's position, each empty when unknown, and last the receiver's label), then each receiver's
// statistics of the assisted and the unassisted cycles, its verdict, the accuracy gate and which
// reference the errors are measured against. The receiver column comes last, so that a reader of
// the columns before it reads a report of one receiver as it always did.
#pragma once

#include "assist/TtffCampaign.h"

#include <string>

std::string ttffReport(const TtffCampaign& campaign);

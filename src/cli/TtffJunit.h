// A TTFF series as a JUnit XML report, which CI servers show as they show tests: one test case
// per ended cycle (its time the cycle's time to first fix, its fix's errors, position and coarse
// fixes as properties, a failure when it timed out or its fix lies beyond the criterion's
// distance) and one for the verdict (a failure when the criterion is not met, saying what the
// percentile reached).
#pragma once

#include "assist/TtffCampaign.h"

#include <string>

// `label` names the receiver or firmware under test; it names the suite when given.
std::string ttffJunit(const TtffCampaign& campaign, const std::string& label);

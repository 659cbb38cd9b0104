// A TTFF series as a JUnit XML report, which CI servers show as they show tests: one test suite
// per receiver, named by its label, with one test case per ended cycle (its time the cycle's time
// to first fix, its fix's errors, position and coarse fixes as properties, a failure when it timed
// out, when its port failed it, saying why, or when its fix lies beyond the criterion's distance)
// and one for the verdict (a failure when the criterion is not met, saying what the percentile
// reached).
#pragma once

#include "assist/TtffCampaign.h"

#include <string>

// A receiver without a label has the suite "ttff".
std::string ttffJunit(const TtffCampaign& campaign);

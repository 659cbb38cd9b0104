// A monitor run's conditions as a JUnit XML report, which CI servers show as they show tests:
// one test case per condition, a failure saying what the run measured when it is not met.
#pragma once

#include "monitor/MonitorCheck.h"

#include <string>
#include <vector>

// `source` (the caster or the file read) names the suite; `seconds` is the run's length.
std::string monitorJunit(const std::vector<ConditionResult>& results, const std::string& source, double seconds);

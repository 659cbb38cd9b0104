// Dims the DIFF indicator of every satellite that the DIFF stream last named 41 or more
// seconds ago. Runs at every dispatch, whatever the mode.
#pragma once

#include "dgps/DiffTimes.h"
#include "dgps/DiffView.h"
#include "platform/DateTime.h"

// Only the time-of-day part of the elapsed time counts (whole days are dropped) and its
// milliseconds play no part: 40.999 s is still fresh. Only disables; the DIFF display enables.
void ageDiffIndicators(DiffView& view, const DiffTimes& times, DateTime now);

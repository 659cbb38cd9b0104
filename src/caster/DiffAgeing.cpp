/*
 * Disables GPS indicators 1 to 32 and GLONASS indicators 1 to 24 whose time has gone stale, and
 * never enables one.
 */
#include "caster/DiffAgeing.h"

#include "platform/IndicatorGrid.h"

#include <string>

namespace {

bool stale(DateTime now, DateTime named) {
    const CalendarTime elapsed = calendarFromDateTime(now - named);
    // 40 seconds still passes, 41 does not; 1:05 has second 5 and is caught by its minute.
    return elapsed.hour > 0 || elapsed.minute > 0 || elapsed.second > 40;
}

}  // namespace

void AgeDiffIndicators(ControlsByName& controls, const DiffTimes& times, DateTime now) {
    for (int n = 1; n <= 32; ++n)
        if (stale(now, times.gps[n])) controls.setEnabled(IndicatorName("GPSDIFF", n), false);
    for (int n = 1; n <= 24; ++n)
        if (stale(now, times.glonass[n])) controls.setEnabled(IndicatorName("GLONASSDIFF", n), false);
}

#include "caster/DiffAgeing.h"

#include <string>

namespace {

bool stale(DateTime now, DateTime named) {
    const CalendarTime elapsed = calendarFromDateTime(now - named);
    return elapsed.hour > 0 || elapsed.minute > 0 || elapsed.second > 40;
}

}  // namespace

void AgeDiffIndicators(ControlsByName& controls, const DiffTimes& times, DateTime now) {
    for (int n = 1; n <= 32; ++n)
        if (stale(now, times.gps[n])) controls.setEnabled("GPSDIFF" + std::to_string(n) + "Label", false);
    for (int n = 1; n <= 24; ++n)
        if (stale(now, times.glonass[n])) controls.setEnabled("GLONASSDIFF" + std::to_string(n) + "Label", false);
}

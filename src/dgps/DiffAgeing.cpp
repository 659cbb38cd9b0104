/*
 * Checks both satellite tables against `now` on each call and keeps no state.
 */
#include "dgps/DiffAgeing.h"

namespace {

// 24 h 10 s has hour 0, minute 0 and second 10, so it is fresh.
bool stale(DateTime now, DateTime named) {
    const CalendarTime elapsed = calendarFromDateTime(now - named);
    return elapsed.hour > 0 || elapsed.minute > 0 || elapsed.second > 40;
}

}  // namespace

void ageDiffIndicators(DiffView& view, const DiffTimes& times, DateTime now) {
    for (int n = 1; n <= DiffView::kGpsSatellites; ++n)
        if (stale(now, times.gps[n])) view.setGpsLit(n, false);
    for (int n = 1; n <= DiffView::kGlonassSatellites; ++n)
        if (stale(now, times.glonass[n])) view.setGlonassLit(n, false);
}

// The stream monitor's window as text: the message table, each constellation's satellites with
// their signals and ephemerides, the signals' strengths, the sky seen from the station, the
// station, the stream's health and the gap log. Written for people; scripts read the JSON form.
#pragma once

#include "monitor/StreamModel.h"

#include <ostream>
#include <string>

struct MonitorReportHeading {
    std::string title;        // the first line, e.g. "Stream time 10.0 s"
    bool showLatency = true;  // a recording read at its own pace has no meaningful latency
};

void writeMonitorReport(std::ostream& out, const StreamModel& model, StreamModel::TimePoint now,
                        const MonitorReportHeading& heading);

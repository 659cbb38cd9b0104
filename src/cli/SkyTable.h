// The sky as the window's sky plot places it: each satellite with a broadcast orbit, seen from the
// stream's own station (1005, 1006 or RTCM 2 type 3), with its azimuth and elevation, whether the
// latest epoch observed it, and its signals there with their strengths. Empty until the stream
// has told its station's position.
#pragma once

#include "monitor/StreamModel.h"

#include <optional>
#include <ostream>
#include <string>
#include <vector>

struct SkyRow {
    struct Signal {
        std::string code;  // "1C", or "L1" from the legacy messages
        std::optional<double> dbHz;
    };

    std::string satellite;  // "G05"
    double azimuth = 0;     // degrees from north through east
    double elevation = 0;   // degrees above the horizon
    bool observed = false;
    std::vector<Signal> signals;  // of the latest epoch; none when not observed
};

std::vector<SkyRow> skyRows(const StreamModel& model, StreamModel::TimePoint now);

// The table for people: a title line, then a line per satellite, highest first.
void writeSkyTable(std::ostream& out, const std::vector<SkyRow>& rows);

// The same as one JSON object without a newline, {"class":"SKY","device":...,"time":...,
// "satellites":[{"sat","az","el","observed","signals":[{"code","cnr"}]}]}; `device` is already a
// JSON string; an empty `time` (ISO 8601) is left out.
std::string skyJson(const std::vector<SkyRow>& rows, const std::string& device, const std::string& time);

/*
 * Turns the stream model's view of the sky into rows, then prints those rows as a text table or as
 * one JSON object. Both writers work only from the rows, so they agree on order, observed flags
 * and signals. Numbers are formatted with one decimal in both.
 */
#include "cli/SkyTable.h"

#include "cli/MessageJson.h"
#include "monitor/MonitorText.h"

#include <algorithm>
#include <sstream>

namespace {

// Codes come first, from the model's space-separated list; strengths are then matched to them by
// code. A code without a strength stays with no value, and a strength whose code is not listed is
// dropped.
std::vector<SkyRow::Signal> signalsOf(const StreamModel& model, Constellation constellation,
                                      const std::string& satellite) {
    std::vector<SkyRow::Signal> signals;
    for (const StreamModel::SatelliteSignals& observed : model.satellites(constellation)) {
        if (observed.satellite != satellite) continue;
        std::istringstream codes(observed.codes);
        for (std::string code; codes >> code;) signals.push_back({code, std::nullopt});
    }
    for (const StreamModel::SatelliteStrengths& strengths : model.signalStrengths(constellation)) {
        if (strengths.satellite != satellite) continue;
        for (const StreamModel::SignalStrength& strength : strengths.strengths)
            for (SkyRow::Signal& signal : signals)
                if (signal.code == strength.code) signal.dbHz = strength.dbHz;
    }
    return signals;
}

}  // namespace

std::vector<SkyRow> skyRows(const StreamModel& model, StreamModel::TimePoint now) {
    const StreamModel::Station& station = model.station();
    // Azimuth and elevation are computed from the station, so without its position there are no
    // rows at all.
    if (!station.position) return {};
    std::vector<SkyRow> rows;
    for (const StreamModel::SkySatellite& satellite : model.sky(*station.position, now)) {
        SkyRow row{satellite.satellite, satellite.azimuth, satellite.elevation, satellite.observed, {}};
        if (satellite.observed) row.signals = signalsOf(model, satellite.constellation, satellite.satellite);
        rows.push_back(std::move(row));
    }
    // Satellites at equal elevation keep the order the model gave them, because the sort is
    // stable.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const SkyRow& a, const SkyRow& b) { return a.elevation > b.elevation; });
    return rows;
}

void writeSkyTable(std::ostream& out, const std::vector<SkyRow>& rows) {
    out << "  Sat  Azimuth  Elevation  Signals, dB-Hz\n";
    for (const SkyRow& row : rows) {
        std::string line = "  " + row.satellite;
        const std::string azimuth = fixed(row.azimuth, 1), elevation = fixed(row.elevation, 1);
        // Right-aligns under a 9-wide heading: "123.4" has 5 characters and gets 4 spaces. The cap
        // at 8 keeps at least one space and stops the unsigned subtraction from wrapping on longer
        // text. Elevation does the same in 11.
        line += std::string(9 - std::min<std::size_t>(azimuth.size(), 8), ' ') + azimuth;
        line += std::string(11 - std::min<std::size_t>(elevation.size(), 10), ' ') + elevation;
        if (!row.observed) line += "  not observed";
        for (const SkyRow::Signal& signal : row.signals)
            line += "  " + signal.code + (signal.dbHz ? " " + fixed(*signal.dbHz, 1) : "");
        out << line << '\n';
    }
}

std::string skyJson(const std::vector<SkyRow>& rows, const std::string& device, const std::string& time) {
    // `device` goes in as it is, since it already carries its quotes; quoting it again would break
    // the object.
    std::string line = "{\"class\":\"SKY\",\"device\":" + device;
    if (!time.empty()) line += ",\"time\":\"" + time + "\"";
    line += ",\"satellites\":[";
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const SkyRow& row = rows[i];
        line += (i == 0 ? "{" : ",{");
        line += "\"sat\":" + jsonString(row.satellite) + ",\"az\":" + fixed(row.azimuth, 1) +
                ",\"el\":" + fixed(row.elevation, 1) + ",\"observed\":" + (row.observed ? "true" : "false") +
                ",\"signals\":[";
        for (std::size_t s = 0; s < row.signals.size(); ++s) {
            line += (s == 0 ? "{" : ",{");
            line += "\"code\":" + jsonString(row.signals[s].code);
            // A signal of unknown strength has no "cnr" key, rather than a zero or null.
            if (row.signals[s].dbHz) line += ",\"cnr\":" + fixed(*row.signals[s].dbHz, 1);
            line += "}";
        }
        line += "]}";
    }
    return line + "]}";
}

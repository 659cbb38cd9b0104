/*
 * Prints a snapshot of the stream model as plain text, section by section in a fixed order. The
 * caller's `now` is used for the message table, the sky and the health lines, so those parts
 * describe the same moment. Section headings are written even when nothing follows them. The model
 * is only read, and the stream is flushed once at the end.
 */
#include "cli/MonitorReport.h"

#include "cli/SkyTable.h"
#include "monitor/MonitorText.h"
#include "rtcm/MsmSignalCodes.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

// Column indexes are cast to MessageColumn below, so the titles must stand in the order of that
// enum's values, counted from 0.
constexpr std::size_t kColumns = kMessageColumnTitles.size();

// Builds the whole table in memory before writing any of it, because a column's width is known
// only once its longest cell is.
void writeMessageTable(std::ostream& out, const StreamModel& model, StreamModel::TimePoint now) {
    std::vector<std::array<std::string, kColumns>> table;
    std::array<std::string, kColumns> titles;
    std::copy(kMessageColumnTitles.begin(), kMessageColumnTitles.end(), titles.begin());
    // The titles go in as the first row, so they count towards the widths and are padded like the
    // other cells.
    table.push_back(titles);
    for (const StreamModel::MessageRow& row : model.rows()) {
        std::array<std::string, kColumns> cells;
        for (std::size_t c = 0; c < kColumns; ++c)
            cells[c] = messageCell(model, row, static_cast<MessageColumn>(c), now);
        table.push_back(std::move(cells));
    }
    std::array<std::size_t, kColumns> widths{};
    for (const auto& cells : table)
        for (std::size_t c = 0; c < kColumns; ++c) widths[c] = std::max(widths[c], cells[c].size());
    const auto nameColumn = static_cast<std::size_t>(MessageColumn::Name);
    for (const auto& cells : table) {
        std::string line = " ";
        for (std::size_t c = 0; c < kColumns; ++c) {
            // Cannot wrap below zero, as each width is the largest size in its column. In a column
            // 6 wide, "1077" gets two spaces, placed before it unless this is the name column.
            const std::string pad(widths[c] - cells[c].size(), ' ');
            // Names read left to right, numbers line up on the right, as in the window.
            line += ' ';
            line += c == nameColumn ? cells[c] + pad : pad + cells[c];
        }
        while (!line.empty() && line.back() == ' ') line.pop_back();
        out << line << '\n';
    }
}

void writeSatellites(std::ostream& out, const StreamModel& model) {
    for (const Constellation constellation : kConstellations) {
        const auto satellites = model.satellites(constellation);
        const std::string ephemerides = model.ephemerides(constellation);
        // A constellation with ephemerides but no satellites is still listed, with a count of 0.
        if (satellites.empty() && ephemerides.empty()) continue;
        out << "  " << constellationName(constellation) << " (" << satellites.size() << ")\n";
        for (const StreamModel::SatelliteSignals& satellite : satellites)
            out << "    " << satellite.satellite << "  " << satellite.codes << '\n';
        if (!ephemerides.empty()) out << "    Ephemerides: " << ephemerides << '\n';
    }
}

// One line per satellite, grouped by constellation only through the order of the loop, with no
// heading between groups.
void writeStrengths(std::ostream& out, const StreamModel& model) {
    for (const Constellation constellation : kConstellations)
        for (const StreamModel::SatelliteStrengths& satellite : model.signalStrengths(constellation)) {
            out << "  " << satellite.satellite;
            for (const StreamModel::SignalStrength& signal : satellite.strengths)
                out << "  " << signal.code << ' ' << fixed(signal.dbHz, 1);
            out << '\n';
        }
}

void writeLines(std::ostream& out, const std::vector<std::string>& lines) {
    for (const std::string& line : lines) out << "  " << line << '\n';
}

}  // namespace

void writeMonitorReport(std::ostream& out, const StreamModel& model, StreamModel::TimePoint now,
                        const MonitorReportHeading& heading) {
    out << "== " << heading.title << '\n';
    out << "Messages\n";
    writeMessageTable(out, model, now);
    out << "Satellites\n";
    writeSatellites(out, model);
    out << "Signal strengths, dB-Hz\n";
    writeStrengths(out, model);
    out << "Sky from the station\n";
    writeSkyTable(out, skyRows(model, now));
    out << "Station\n";
    writeLines(out, stationLines(model.station()));
    out << "Stream\n";
    StreamModel::Health health = model.health(now);
    // Clears the latency in the local copy before the lines are made from it; the model keeps its
    // own value.
    if (!heading.showLatency) health.latency.reset();
    writeLines(out, healthLines(health));
    out << "Gaps\n";
    writeLines(out, model.events());
    out << std::flush;
}

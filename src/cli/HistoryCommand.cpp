#include "cli/HistoryCommand.h"

#include "cli/HistoryDatabase.h"
#include "cli/TtffResultText.h"
#include "history/DatabaseText.h"
#include "history/TtffHistory.h"
#include "platform/CsvCell.h"
#include "platform/DateTime.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace {

constexpr std::size_t kColumns = 11;
using Row = std::array<std::string, kColumns>;

// The last column names the run a series was measured in beside other receivers; it is empty for
// a series stored before runs were kept.
const Row kHeader{"start",    "end",      "label", "port",    "cycles", "fixes",
                  "timeouts", "median_s", "p95_s", "verdict", "run"};

Row rowOf(const TtffSeriesRecord& series) {
    const TtffStatistics& s = series.statistics;
    return {formatDateTime(series.start), formatDateTime(series.end),
            databaseText(series.label),   databaseText(series.port),
            std::to_string(s.cycles),     std::to_string(s.fixes),
            std::to_string(s.timeouts),   secondsText(s.median),
            secondsText(s.percentile95),  !series.verdict.decided ? "-" : series.verdict.pass ? "pass" : "fail",
            databaseText(series.runId)};
}

void writeCsv(std::ostream& out, const std::vector<Row>& rows) {
    for (const Row& row : rows) {
        for (std::size_t i = 0; i < kColumns; ++i) out << (i ? "," : "") << csvCell(row[i]);
        out << '\n';
    }
}

// Columns as wide as their widest text (counted in characters, so a Cyrillic label lines up).
void writeTable(std::ostream& out, const std::vector<Row>& rows) {
    const auto width = [](const std::string& text) {
        return static_cast<std::size_t>(
            std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
    };
    std::array<std::size_t, kColumns> widths{};
    for (const Row& row : rows)
        for (std::size_t i = 0; i < kColumns; ++i) widths[i] = std::max(widths[i], width(row[i]));
    for (const Row& row : rows) {
        std::string line;
        for (std::size_t i = 0; i < kColumns; ++i) {
            if (i) line += "  ";
            line += row[i];
            if (i + 1 < kColumns) line += std::string(widths[i] - width(row[i]), ' ');
        }
        // A series of no run leaves its last column empty: no blanks trail its line.
        line.erase(line.find_last_not_of(' ') + 1);
        out << line << '\n';
    }
}

}  // namespace

ExitCode runHistory(const OptionValues& options, const std::vector<std::string>& positional,
                    const CommandContext& run) {
    const auto refuse = [&run](const std::string& reason) {
        run.errors << "satprobe history: " << reason << '\n' << std::flush;
        return ExitCode::Error;
    };
    if (!positional.empty()) return refuse("takes no arguments besides its options");
    auto database = historyDatabase(options);
    if (const auto* error = std::get_if<std::string>(&database)) return refuse(*error);
    // Series this bench could not yet send to the server are sent first, so that they are listed.
    TtffHistory history(std::get<DatabaseTarget>(std::move(database)), TtffHistory::DefaultFile(),
                        [&run](const std::string& line) { run.errors << "satprobe history: " << line << '\n'; });
    const auto listed = history.list(options.value("label"));
    if (const auto waiting = history.waiting(); waiting.ok() && waiting.value > 0)
        run.errors << "satprobe history: " << waiting.value << " series wait in the local spool for "
                   << history.target().shown() << '\n'
                   << std::flush;
    if (!listed.ok()) return refuse(listed.error->line());

    std::vector<Row> rows{kHeader};
    for (const TtffSeriesRecord& series : listed.value) rows.push_back(rowOf(series));
    if (options.flag("csv"))
        writeCsv(run.out, rows);
    else
        writeTable(run.out, rows);
    run.out << std::flush;
    return ExitCode::Done;
}

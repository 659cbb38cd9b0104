// `satprobe ttff` over several receivers at once, as a lab runs a reference receiver beside
// devices under test: three receiver simulators on three pseudo-terminals, each fixing a different
// time after the whole assistance set, are restarted together and each sent the set received once
// from the project's assistance caster; each is measured within its own bounds. One hangs up in the
// second cycle: its cycles fail with the reason, it is said on stderr, and the other two finish every
// cycle. The CSV (a receiver column), the JUnit report (a suite per receiver) and the history (a
// series per receiver, linked by one run) are read back. A single receiver's loss still ends its run with an
// error.
#include "cli/ClosedPort.h"
#include "cli/IsolatedHome.h"
#include "cli/JunitAsPython.h"
#include "cli/Satprobe.h"
#include "support/ToolPeer.h"

#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <set>
#include <string>
#include <vector>

namespace {

// What satprobe printed after "LABEL: cycle N: " for each of the receiver's cycles, in order.
std::vector<std::string> receiverCycles(const std::string& out, const std::string& label) {
    std::vector<std::string> outcomes;
    const std::string head = label + ": cycle ";
    for (const std::string& line : outputLines(out)) {
        if (!line.starts_with(head)) continue;
        const std::size_t colon = line.find(": ", head.size());
        if (std::stoi(line.substr(head.size())) != static_cast<int>(outcomes.size()) + 1) return {"out of order"};
        outcomes.push_back(line.substr(colon + 2));
    }
    return outcomes;
}

// A fix's time in seconds from its outcome "12.345 s" and the like; -1 for anything else.
double fixSeconds(const std::string& outcome) {
    if (outcome.empty() || !std::isdigit(static_cast<unsigned char>(outcome.front()))) return -1.0;
    return std::stod(outcome);
}

// A CSV line's fields, quotes taken off.
std::vector<std::string> csvFields(const std::string& line) {
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
            fields.back() += '"';
            ++i;
        } else if (c == '"') {
            quoted = !quoted;
        } else if (c == ',' && !quoted) {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

long linesStartingWith(ToolPeer& peer, const std::string& prefix) {
    const auto& all = peer.lines();
    return std::count_if(all.begin(), all.end(), [&](const std::string& line) { return line.starts_with(prefix); });
}

// Waits, reading the peer's lines, until `count` of them start with `prefix`; what a peer printed
// before satprobe ended reaches the test through the pipe on the event loop.
bool peerPrinted(ToolPeer& peer, const std::string& prefix, long count) {
    return QTest::qWaitFor([&] { return linesStartingWith(peer, prefix) >= count; }, 10000);
}

// One simulated receiver of the series: its label and fix delay after the whole set. The times of
// one receiver lie from its delay to below the next one's, so that none is taken for another's.
struct Unit {
    std::string label;  // empty: named by its device
    int fixDelayMs;
    int upperMs;
    bool hangsUp;
};

const Unit kUnits[] = {
    {"ref", 300, 2500, false},
    {"dut, unit 2", 2500, 5000, true},
    {"", 5000, 30000, false},
};
constexpr int kCycles = 3;

TEST(SatprobeTtffReceivers, EachReceiverIsMeasuredOnItsOwnAndALostOneFailsOnlyItsCycles) {
    IsolatedHome home;
    ToolPeer caster{"assistance-caster"};
    ASSERT_TRUE(caster.start({QStringLiteral("--interval-ms"), QStringLiteral("200")}));
    std::vector<std::unique_ptr<ToolPeer>> simulators;
    std::vector<std::string> labels;
    QStringList arguments{"ttff",
                          "--assist",
                          "127.0.0.1:" + QString::fromStdString(caster.offer().substr(5)) + "/ASSIST",
                          "--cycles",
                          QString::number(kCycles),
                          "--pause",
                          "0",
                          "--timeout",
                          "30",
                          "--criterion",
                          "100:60"};
    for (const Unit& unit : kUnits) {
        simulators.push_back(std::make_unique<ToolPeer>("receiver-simulator"));
        QStringList options{"--period-ms", "100", "--fix-delay-ms", QString::number(unit.fixDelayMs)};
        if (unit.hangsUp) options += {"--hang-up-after-restarts", "2"};
        ASSERT_TRUE(simulators.back()->start(options));
        const std::string device = simulators.back()->offer();
        labels.push_back(unit.label.empty() ? device : unit.label);
        arguments += {"--port", QString::fromStdString(unit.label.empty() ? device : device + "=" + unit.label)};
    }
    const QString csv = home.file("series.csv"), junit = home.file("series.xml");
    arguments += {"--csv", csv, "--junit", junit};

    const SatprobeRun run = runSatprobe(arguments, home.environment());

    ASSERT_FALSE(run.crashed);
    // The lost receiver's verdict is not met; the others' are.
    ASSERT_EQ(run.exitCode, 1) << run.err << run.out;
    EXPECT_NE(run.err.find("satprobe ttff: Get all data"), std::string::npos) << run.err;
    std::map<std::string, std::vector<double>> times;
    for (std::size_t i = 0; i < std::size(kUnits); ++i) {
        const Unit& unit = kUnits[i];
        SCOPED_TRACE(labels[i]);
        const std::vector<std::string> outcomes = receiverCycles(run.out, labels[i]);
        ASSERT_EQ(outcomes.size(), static_cast<std::size_t>(kCycles)) << run.out;
        for (int cycle = 0; cycle < kCycles; ++cycle) {
            const std::string& outcome = outcomes[static_cast<std::size_t>(cycle)];
            if (unit.hangsUp && cycle > 0) {
                EXPECT_TRUE(outcome.starts_with("failed: Receiver port lost: ")) << outcome;
                continue;
            }
            const double seconds = fixSeconds(outcome);
            EXPECT_GE(seconds, unit.fixDelayMs / 1000.0) << outcome;
            EXPECT_LT(seconds, unit.upperMs / 1000.0) << outcome;
            times[labels[i]].push_back(seconds);
        }
        const std::string verdict = labels[i] + ": criterion 100 % within 60 s: " + (unit.hangsUp ? "not met" : "met");
        EXPECT_NE(run.out.find(verdict), std::string::npos) << run.out;
        if (!unit.hangsUp)
            EXPECT_NE(run.out.find(labels[i] + ": cycles 3, fixes 3, timeouts 0\n"), std::string::npos) << run.out;
    }
    EXPECT_NE(run.err.find("satprobe ttff: dut, unit 2: Receiver port lost: "), std::string::npos) << run.err;

    // Every receiver that stayed got the whole set after each of its restarts; the lost one hung
    // up at its second.
    for (std::size_t i = 0; i < std::size(kUnits); ++i) {
        SCOPED_TRACE(labels[i]);
        ToolPeer& simulator = *simulators[i];
        if (kUnits[i].hangsUp) {
            EXPECT_TRUE(peerPrinted(simulator, "hang up", 1));
            EXPECT_EQ(linesStartingWith(simulator, "restart"), 2);
            continue;
        }
        EXPECT_TRUE(peerPrinted(simulator, "rx 62 100 gps", 32 * kCycles));
        EXPECT_TRUE(peerPrinted(simulator, "rx 62 50 gln", 24 * kCycles));
        EXPECT_EQ(linesStartingWith(simulator, "restart"), kCycles);
    }

    // The CSV: each receiver's cycles under its label, the lost one's as failed.
    const std::vector<std::string> table = outputLines(fileText(csv));
    ASSERT_FALSE(table.empty());
    EXPECT_TRUE(table[0].ends_with(",receiver")) << table[0];
    std::map<std::string, std::vector<std::string>> csvTimes;
    for (std::size_t row = 1; row < table.size() && !table[row].empty(); ++row) {
        const std::vector<std::string> fields = csvFields(table[row]);
        ASSERT_EQ(fields.size(), 11u) << table[row];
        csvTimes[fields[10]].push_back(fields[3]);
    }
    for (std::size_t i = 0; i < std::size(kUnits); ++i) {
        SCOPED_TRACE(labels[i]);
        const std::vector<std::string>& column = csvTimes[labels[i]];
        ASSERT_EQ(column.size(), static_cast<std::size_t>(kCycles));
        for (int cycle = 0; cycle < kCycles; ++cycle) {
            if (kUnits[i].hangsUp && cycle > 0)
                EXPECT_EQ(column[static_cast<std::size_t>(cycle)], "failed");
            else
                EXPECT_NEAR(std::stod(column[static_cast<std::size_t>(cycle)]),
                            times[labels[i]][static_cast<std::size_t>(cycle)], 0.0005);
        }
    }

    // The JUnit report: a suite per receiver, named by its label; the lost one's failures say why.
    const std::vector<std::string> report = junitAsPythonReadsIt(junit);
    ASSERT_EQ(report.size(), std::size(kUnits) * (kCycles + 2)) << fileText(junit);
    for (std::size_t i = 0; i < std::size(kUnits); ++i) {
        SCOPED_TRACE(labels[i]);
        const std::size_t suite = i * (kCycles + 2);
        EXPECT_EQ(report[suite], labels[i] + "|4|" + (kUnits[i].hangsUp ? "3" : "0"));
        for (int cycle = 0; cycle < kCycles; ++cycle) {
            const std::string& line = report[suite + 1 + static_cast<std::size_t>(cycle)];
            const std::string name = "cycle " + std::to_string(cycle + 1) + "|";
            EXPECT_TRUE(line.starts_with(name)) << line;
            if (kUnits[i].hangsUp && cycle > 0)
                EXPECT_NE(line.find("|Receiver port lost: "), std::string::npos) << line;
            else
                EXPECT_TRUE(line.ends_with("|ok")) << line;
        }
    }

    // The history: one series per receiver, under its label and port, all of one run.
    const SatprobeRun history = runSatprobe({"history", "--csv"}, home.environment());
    ASSERT_EQ(history.exitCode, 0) << history.err;
    const std::vector<std::string> rows = outputLines(history.out);
    ASSERT_EQ(rows.size(), std::size(kUnits) + 1) << history.out;
    const std::vector<std::string> header = csvFields(rows[0]);
    const auto column = [&header](const char* name) {
        return static_cast<std::size_t>(std::find(header.begin(), header.end(), name) - header.begin());
    };
    std::map<std::string, std::vector<std::string>> stored;
    std::set<std::string> runs;
    for (std::size_t row = 1; row < rows.size(); ++row) {
        const std::vector<std::string> fields = csvFields(rows[row]);
        ASSERT_EQ(fields.size(), header.size()) << rows[row];
        stored[fields[column("label")]] = {fields[column("port")], fields[column("cycles")], fields[column("fixes")],
                                           fields[column("verdict")]};
        runs.insert(fields[column("run")]);
    }
    ASSERT_EQ(runs.size(), 1u) << history.out;
    EXPECT_FALSE(runs.begin()->empty()) << "the series are linked by their run";
    for (std::size_t i = 0; i < std::size(kUnits); ++i) {
        SCOPED_TRACE(labels[i]);
        const std::vector<std::string> expected{simulators[i]->offer(), std::to_string(kCycles),
                                                kUnits[i].hangsUp ? "1" : std::to_string(kCycles),
                                                kUnits[i].hangsUp ? "fail" : "pass"};
        EXPECT_EQ(stored[labels[i]], expected);
    }
}

// With one receiver, its port's loss ends the run at once with the error exit and the loss's
// line; what it measured before is still printed and stored.
TEST(SatprobeTtffReceivers, TheOnlyReceiversLossEndsTheRun) {
    IsolatedHome home;
    ToolPeer simulator{"receiver-simulator"};
    ASSERT_TRUE(simulator.start({"--period-ms", "100", "--fix-after-ms", "200", "--hang-up-after-restarts", "2"}));
    const SatprobeRun run = runSatprobe({"ttff", "--mode", "none", "--port", QString::fromStdString(simulator.offer()),
                                         "--cycles", "5", "--pause", "0", "--label", "alone"},
                                        home.environment());
    ASSERT_FALSE(run.crashed);
    EXPECT_EQ(run.exitCode, 2) << run.err;
    const std::vector<std::string> errors = outputLines(run.err);
    ASSERT_FALSE(errors.empty());
    EXPECT_TRUE(errors.back().starts_with("satprobe ttff: Receiver port lost: ")) << run.err;
    EXPECT_TRUE(receiverCycles(run.out, "alone").empty()) << run.out;
    const std::vector<std::string> lines = outputLines(run.out);
    ASSERT_GE(lines.size(), 2u) << run.out;
    EXPECT_GE(fixSeconds(lines[0].substr(std::string("cycle 1: ").size())), 0.2) << run.out;
    EXPECT_TRUE(lines[1].starts_with("cycle 2: failed: Receiver port lost: ")) << run.out;
    EXPECT_EQ(
        std::count_if(lines.begin(), lines.end(), [](const std::string& line) { return line.starts_with("cycle "); }),
        2)
        << "no cycle begins without a receiver";

    const SatprobeRun history = runSatprobe({"history", "--csv", "--label", "alone"}, home.environment());
    EXPECT_EQ(outputLines(history.out).size(), 2u) << history.out;
}

// A port of several that does not open refuses the run before the caster is asked, naming it.
TEST(SatprobeTtffReceivers, APortThatDoesNotOpenRefusesTheRunNamingIt) {
    IsolatedHome home;
    ToolPeer simulator{"receiver-simulator"};
    ASSERT_TRUE(simulator.start({"--period-ms", "100"}));
    const SatprobeRun run =
        runSatprobe({"ttff", "--assist", "127.0.0.1:" + closedPort() + "/ASSIST", "--port",
                     QString::fromStdString(simulator.offer() + "=ref"), "--port", "/dev/satprobe-no-such-port=dut"},
                    home.environment());
    EXPECT_TRUE(refusedWithOneLine(run));
    EXPECT_TRUE(run.err.starts_with("satprobe ttff: dut: Can't open /dev/satprobe-no-such-port")) << run.err;
    EXPECT_EQ(linesStartingWith(simulator, "restart"), 0);
}

}  // namespace

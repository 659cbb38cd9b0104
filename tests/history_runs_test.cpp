// Series of several receivers measured side by side in one run, on both engines: each receiver's
// series is stored under the run's id, the list gives every series its run, and the run is read
// back whole, in the order its series were stored, each with its own cycles, whatever else was
// stored between them. A run that is not there is a typed error.
#include "history/EngineDatabase.h"
#include "history/TtffHistory.h"
#include "support/ManualClock.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A run of three receivers on a manual clock: each cycle every receiver fixes after its own time
// (receiver C times out in the second), then each receiver's series as the history keeps it.
std::vector<TtffSeriesRecord> threeReceiverRun(const std::string& runId) {
    ManualClock clock;
    clock.setLocal({2026, 5, 4, 8, 0, 0});
    TtffCampaign campaign(clock);
    for (const char* label : {"unit A", "unit B", "unit C"})
        campaign.addReceiver(label, std::string("/dev/tty") + label[5], {});
    TtffCampaignSettings settings;
    settings.cycles = 2;
    settings.pauseSeconds = 0;
    settings.waitLimitSeconds = 60;
    EXPECT_TRUE(campaign.Start(settings));
    clock.advanceSeconds(5.0);
    campaign.OnFix(0, {5.0});
    clock.advanceSeconds(2.0);
    campaign.OnFix(1, {7.0});
    clock.advanceSeconds(2.0);
    campaign.OnFix(2, {9.0});
    clock.advanceSeconds(4.0);
    campaign.OnFix(0, {4.0});
    campaign.OnFix(1, {4.0});
    clock.advanceSeconds(61.0);
    campaign.Tick();
    EXPECT_FALSE(campaign.running());
    std::vector<TtffSeriesRecord> records;
    for (int i = 0; i < campaign.receiverCount(); ++i) {
        records.push_back(TtffSeriesRecord::Of(campaign, i, campaign.receiver(i).label(), campaign.receiver(i).port(),
                                               clock.localNow()));
        records.back().runId = runId;
    }
    return records;
}

class HistoryRuns : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override { ASSERT_EQ(database->problem(), ""); }

    void store(TtffSeriesRecord record) {
        const auto error = history.store(record);
        ASSERT_FALSE(error) << error->line();
    }

    std::unique_ptr<EngineDatabase> database = EngineDatabase::Of(GetParam());
    TtffHistory history{database->target()};
};

TEST_P(HistoryRuns, ARunIsReadBackWholeInTheOrderItsSeriesWereStored) {
    const std::vector<TtffSeriesRecord> run = threeReceiverRun("run-1");
    ASSERT_EQ(run.size(), 3u);
    // C first, then a series of no run and one of another run between A and B.
    store(run[2]);
    store(run[0]);
    TtffSeriesRecord alone = threeReceiverRun("")[0];
    alone.label = "alone";
    store(alone);
    TtffSeriesRecord other = threeReceiverRun("run-2")[1];
    store(other);
    store(run[1]);

    const auto loaded = history.loadRun("run-1");
    ASSERT_TRUE(loaded.ok()) << loaded.error->line();
    ASSERT_EQ(loaded.value.size(), 3u);
    const std::vector<std::string> labels{loaded.value[0].label, loaded.value[1].label, loaded.value[2].label};
    EXPECT_EQ(labels, (std::vector<std::string>{"unit C", "unit A", "unit B"}));
    for (const TtffSeriesRecord& series : loaded.value) EXPECT_EQ(series.runId, "run-1");
    EXPECT_EQ(loaded.value[0].port, "/dev/ttyC");
    EXPECT_EQ(loaded.value[0].outcomes(), (std::vector<TtffOutcome>{9.0, std::nullopt}));
    EXPECT_EQ(loaded.value[1].outcomes(), (std::vector<TtffOutcome>{5.0, 4.0}));
    EXPECT_EQ(loaded.value[2].outcomes(), (std::vector<TtffOutcome>{7.0, 4.0}));
    EXPECT_EQ(loaded.value[0].statistics.timeouts, 1);
    EXPECT_EQ(database->query(QStringLiteral("SELECT COUNT(*) FROM ttff_series WHERE run_id = 'run-1'")),
              QStringList{QStringLiteral("3")});

    // The list: every series with its run, a run's series side by side in the order stored.
    const auto listed = history.list();
    ASSERT_TRUE(listed.ok()) << listed.error->line();
    std::vector<std::string> shown;
    for (const TtffSeriesRecord& series : listed.value) shown.push_back(series.runId + "/" + series.label);
    EXPECT_EQ(shown,
              (std::vector<std::string>{"/alone", "run-1/unit C", "run-1/unit A", "run-1/unit B", "run-2/unit B"}));
    // The one series a label picks from a run still names its run.
    const auto onlyA = history.list(std::string("unit A"));
    ASSERT_TRUE(onlyA.ok());
    ASSERT_EQ(onlyA.value.size(), 1u);
    EXPECT_EQ(onlyA.value[0].runId, "run-1");

    const auto missing = history.loadRun("no such run");
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error->kind, HistoryError::Kind::CannotRead);
    // Series of no run are no run of their own.
    EXPECT_FALSE(history.loadRun("").ok());
}

INSTANTIATE_TEST_SUITE_P(Engines, HistoryRuns, ::testing::Values("SQLite", "PostgreSQL"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace

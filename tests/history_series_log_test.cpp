// The series log: every series that ends with at least one ended cycle is stored once, under the
// label and port of that moment, a stopped one included; where it cannot be stored, its
// listeners hear why.
#include "history/SeriesRun.h"
#include "history/TtffSeriesLog.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <filesystem>

namespace {

struct Heard {
    std::vector<TtffSeriesRecord> stored;
    std::vector<HistoryError> errors;
};

class SeriesLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        clock.setLocal({2026, 5, 4, 8, 0, 0});
        log.onStored([this](const TtffSeriesRecord& record, const std::optional<HistoryError>& error) {
            if (error) heard.errors.push_back(*error);
            else heard.stored.push_back(record);
        });
    }

    ManualClock clock;
    SeriesRun series{clock};
    QTemporaryDir folder;
    std::string port = "/dev/ttyUSB1";
    TtffSeriesLog log{series.campaign, clock, [this] { return port; },
                      folder.filePath(QStringLiteral("ttff.sqlite")).toStdString()};
    Heard heard;
};

TEST_F(SeriesLogTest, EveryEndedSeriesIsStoredOnceUnderItsLabelAndPort) {
    log.setLabel("fw A");
    ASSERT_TRUE(series.run({3.0, 4.0}));
    port = "/dev/ttyUSB2";
    log.setLabel("fw B");
    ASSERT_TRUE(series.run({std::nullopt}));
    EXPECT_TRUE(heard.errors.empty());
    ASSERT_EQ(heard.stored.size(), 2u);

    const auto listed = log.history().list();
    ASSERT_TRUE(listed.ok()) << listed.error->line();
    ASSERT_EQ(listed.value.size(), 2u);
    const auto a = log.history().load(heard.stored[0].id).value;
    EXPECT_EQ(a.label, "fw A");
    EXPECT_EQ(a.port, "/dev/ttyUSB1");
    EXPECT_EQ(a.outcomes(), (std::vector<TtffOutcome>{3.0, 4.0}));
    const auto b = log.history().load(heard.stored[1].id).value;
    EXPECT_EQ(b.label, "fw B");
    EXPECT_EQ(b.port, "/dev/ttyUSB2");
    EXPECT_EQ(b.statistics.timeouts, 1);
}

// Stopped in its second cycle: the ended cycle is kept; stopped before any ended: nothing.
TEST_F(SeriesLogTest, AStoppedSeriesKeepsItsEndedCycles) {
    TtffCampaignSettings settings;
    settings.cycles = 5;
    settings.pauseSeconds = 0;
    ASSERT_TRUE(series.campaign.Start(settings));
    series.campaign.Stop();
    series.campaign.OnFix(2.0);
    ASSERT_FALSE(series.campaign.running());
    ASSERT_EQ(heard.stored.size(), 1u);
    EXPECT_EQ(heard.stored[0].settings.cycles, 5);
    EXPECT_EQ(heard.stored[0].cycles.size(), 1u);

    settings.waitLimitSeconds = 10;
    ASSERT_TRUE(series.campaign.Start(settings));
    series.campaign.Stop();
    clock.advanceSeconds(11);
    series.campaign.Tick();  // the only cycle timed out: it ended
    ASSERT_EQ(heard.stored.size(), 2u);
    EXPECT_EQ(heard.stored[1].outcomes(), (std::vector<TtffOutcome>{std::nullopt}));
    EXPECT_EQ(log.history().list().value.size(), 2u);
}

TEST_F(SeriesLogTest, ASeriesThatCannotBeStoredIsReported) {
    // A folder where the file should be.
    std::filesystem::create_directories(folder.filePath(QStringLiteral("ttff.sqlite")).toStdString());
    ASSERT_TRUE(series.run({3.0}));
    EXPECT_TRUE(heard.stored.empty());
    ASSERT_EQ(heard.errors.size(), 1u);
    EXPECT_EQ(heard.errors[0].kind, HistoryError::Kind::CannotOpen);

    // A URL that does not parse leaves the store as it was.
    const auto bad = log.setDatabase("postgresql://nobody-at-all/db");
    ASSERT_TRUE(bad);
    EXPECT_EQ(bad->kind, HistoryError::Kind::BadUrl);
    EXPECT_EQ(log.history().target().engine, DatabaseTarget::Engine::SQLite);
    ASSERT_FALSE(log.setDatabase("postgresql://lab:in-url@host/db", "apart"));
    EXPECT_EQ(log.history().target().password, "apart");
    EXPECT_EQ(log.history().target().host, "host");
}

}  // namespace

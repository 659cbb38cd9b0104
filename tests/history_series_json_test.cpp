// A series in the spool's JSON: one with its run and its fixes' errors comes back whole, and one
// spooled by a release before errors were measured (written out by hand in that form) is still
// read, belonging to no run.
#include "history/TtffSeriesJson.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TtffSeriesJsonTest, ErrorsGateAndReferenceComeBackWhole) {
    TtffSeriesRecord r;
    r.id = "s-1";
    r.runId = "run-9";
    r.label = "fw 2.0";
    r.settings.accuracyMetres = 25.5;
    r.settings.criterion = {68.0, 30.0, 40.0};
    r.reference = TtffReferenceSource::Assistance;
    TtffSeriesCycle cycle{1, 46082.5, true, 4.5};
    cycle.coarseFixes = 3;
    cycle.horizontalError = 0.1;  // not exact in binary: must come back to the last bit
    cycle.verticalError = -2.75;
    cycle.receiverRms = 1.5;
    cycle.latitudeDeg = -33.9;
    cycle.longitudeDeg = 151.2;
    cycle.heightM = 58.0;
    r.cycles = {cycle, TtffSeriesCycle{2, 46082.6, true, std::nullopt}};
    r.statistics = TtffStatistics::Of(r.outcomes(), r.errors());

    const auto back = seriesFromJson(seriesToJson(r));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->id, "s-1");
    EXPECT_EQ(back->runId, "run-9");
    EXPECT_EQ(back->settings.accuracyMetres, 25.5);
    EXPECT_EQ(back->settings.criterion.limitMetres, 40.0);
    EXPECT_EQ(back->reference, TtffReferenceSource::Assistance);
    EXPECT_EQ(back->statistics.errorMedian, 0.1);
    ASSERT_EQ(back->cycles.size(), 2u);
    const TtffSeriesCycle& c = back->cycles[0];
    EXPECT_EQ(c.coarseFixes, 3);
    EXPECT_EQ(c.horizontalError, 0.1);
    EXPECT_EQ(c.verticalError, -2.75);
    EXPECT_EQ(c.receiverRms, 1.5);
    EXPECT_EQ(c.latitudeDeg, -33.9);
    EXPECT_EQ(c.longitudeDeg, 151.2);
    EXPECT_EQ(c.heightM, 58.0);
    EXPECT_FALSE(back->cycles[1].ttff);
    EXPECT_FALSE(back->cycles[1].horizontalError);
}

TEST(TtffSeriesJsonTest, ASeriesSpooledBeforeErrorsWereMeasuredIsRead) {
    const std::string earlier = R"({"id":"old","label":"fw 1","port":"COM3","start":"46082.5","end":"46082.6",)"
                                R"("settings":["2","0","60",true,"95","20"],)"
                                R"("statistics":["2","1","1","4","4",null,"4","4","4","4"],)"
                                R"("verdict":[true,false,null],)"
                                R"("cycles":[["1","46082.5",true,"4"],["2","46082.55",true,null]]})";
    const auto read = seriesFromJson(earlier);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->label, "fw 1");
    EXPECT_EQ(read->runId, "");
    EXPECT_EQ(read->settings.waitLimitSeconds, 60);
    EXPECT_FALSE(read->settings.accuracyMetres);
    EXPECT_EQ(read->reference, TtffReferenceSource::None);
    ASSERT_EQ(read->cycles.size(), 2u);
    EXPECT_EQ(read->cycles[0].ttff, 4.0);
    EXPECT_EQ(read->cycles[0].coarseFixes, 0);
    EXPECT_FALSE(read->cycles[0].horizontalError);
    // Cycles of the later form in a series of the earlier one are no series at all.
    std::string mixed = earlier;
    mixed.replace(mixed.find(R"(["1","46082.5",true,"4"])"), 24,
                  R"(["1","46082.5",true,"4","0",null,null,null,null,null,null])");
    EXPECT_FALSE(seriesFromJson(mixed));
}

}  // namespace

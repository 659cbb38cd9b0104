// A TTFF series run on a manual clock with the outcomes a test chooses: each fix arrives after
// its time, each timeout when the clock passes the wait limit. The series has no pause.
#pragma once

#include "assist/TtffCampaign.h"
#include "support/ManualClock.h"

#include <gtest/gtest.h>

#include <vector>

struct SeriesRun {
    explicit SeriesRun(ManualClock& clock) : clock(clock) {}

    // Runs a whole series with these outcomes; false when it did not end with them.
    bool run(const std::vector<TtffOutcome>& outcomes, int waitLimitSeconds = 60, bool assisted = true) {
        TtffCampaignSettings settings;
        settings.cycles = static_cast<int>(outcomes.size());
        settings.pauseSeconds = 0;
        settings.waitLimitSeconds = waitLimitSeconds;
        settings.assisted = assisted;
        if (!campaign.Start(settings)) return false;
        for (const TtffOutcome& outcome : outcomes) {
            if (outcome) {
                clock.advanceSeconds(*outcome);
                campaign.OnFix({*outcome});
            } else {
                clock.advanceSeconds(waitLimitSeconds + 1);
                campaign.Tick();
            }
        }
        return !campaign.running() && campaign.finishedCycles() == settings.cycles;
    }

    ManualClock& clock;
    TtffCampaign campaign{clock, {}};
};

// A TTFF series run on a manual clock with the outcomes a test chooses: each fix arrives after
// its time, each timeout when the clock passes the wait limit. The series has no pause. Given
// errors, the series measures against a surveyed reference and each fix lies its error east of it.
#pragma once

#include "assist/FixError.h"
#include "assist/TtffCampaign.h"
#include "support/ManualClock.h"

#include <gtest/gtest.h>

#include <vector>

struct SeriesRun {
    explicit SeriesRun(ManualClock& clock) : clock(clock) {}

    // Runs a whole series with these outcomes; false when it did not end with them.
    bool run(const std::vector<TtffOutcome>& outcomes, int waitLimitSeconds = 60, bool assisted = true,
             const std::vector<double>& errorsMetres = {}) {
        TtffCampaignSettings settings;
        settings.cycles = static_cast<int>(outcomes.size());
        settings.pauseSeconds = 0;
        settings.waitLimitSeconds = waitLimitSeconds;
        settings.assisted = assisted;
        if (!errorsMetres.empty()) settings.surveyedReference = kReference;
        if (!campaign.Start(settings)) return false;
        for (std::size_t i = 0; i < outcomes.size(); ++i) {
            const TtffOutcome& outcome = outcomes[i];
            if (outcome) {
                clock.advanceSeconds(*outcome);
                FixReport fix{*outcome};
                if (i < errorsMetres.size()) fix.position = offsetPosition(kReference, errorsMetres[i], 0.0, 0.0);
                campaign.OnFix(0, fix);
            } else {
                clock.advanceSeconds(waitLimitSeconds + 1);
                campaign.Tick();
            }
        }
        return !campaign.running() && campaign.finishedCycles() == settings.cycles;
    }

    static constexpr GeodeticPosition kReference{0.9730, 0.6565, 150.0};

    ManualClock& clock;
    TtffCampaign campaign{clock};
    const int receiver = campaign.addReceiver({}, {}, {});
};

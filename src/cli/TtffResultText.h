// The results of a TTFF series as satprobe prints them on stdout: a line per ended cycle, then
// each receiver's statistics of all its cycles and the verdict of the criterion, times in seconds to the
// millisecond and distances in metres to the centimetre.
#pragma once

#include "assist/TtffCampaign.h"

#include <optional>
#include <string>

// "12.345", or "-" for nothing.
std::string secondsText(const std::optional<double>& seconds);
// "3.25", or "-" for nothing: a distance in metres to the centimetre.
std::string metresText(const std::optional<double>& metres);
// "95 % within 20 s", "95 % within 20 s and 100 m"
std::string criterionText(const TtffCriterion& criterion);
// "met: 95 % reached 12.345 s", "not met: 95 % reached 25.000 s", "not met: 95 % falls on
// cycles without a fix", "no cycle ended".
std::string verdictText(const TtffVerdict& verdict, const TtffCriterion& criterion);
// "cycle 3: 12.345 s", "cycle 3: timeout" or, when its port failed it, "cycle 3: failed: " and
// why; a fix measured against a reference adds ", horizontal
// 3.25 m, vertical -1.10 m", a receiver RMS ", rms 2.50 m", a fix without a position ", position -",
// coarse fixes before the one that counted ", 2 coarse".
std::string cycleLine(const TtffCycle& cycle);
// Receiver `receiver`'s statistics and verdict, several lines each ending in a newline.
std::string seriesSummary(const TtffCampaign& campaign, int receiver);
// Each line of `text` begun with "`label`: ".
std::string labelledLines(const std::string& text, const std::string& label);

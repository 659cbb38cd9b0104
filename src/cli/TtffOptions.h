// The options of `satprobe ttff`, read strictly: the series' settings in the ranges the window's
// boxes allow (cycles 1..10000, pause 0..3600 s, wait 1..3600 s, the criterion "P:L" with
// 0 < P <= 100 and L > 0 seconds, "P:L:M" with a distance M > 0 metres too), the accuracy gate and
// the surveyed reference position, the receivers (each a port, its line and a label) and the
// report files.
#pragma once

#include "assist/TtffCampaign.h"
#include "cli/CliReceiver.h"
#include "cli/OptionValues.h"

#include <optional>
#include <string>
#include <variant>
#include <vector>

// One receiver of the series: its port and line, and the label its series is reported and stored
// under.
struct TtffReceiverOptions {
    ReceiverLine line;
    std::string label;
};

struct TtffOptions {
    TtffCampaignSettings series;
    std::optional<std::string> assist;  // the CASTER of --assist; needed by the full transfer only
    // From --port DEVICE[=LABEL], once per receiver, or else the config file's [receiver.NAME]
    // sections; never empty, no port and no label twice.
    std::vector<TtffReceiverOptions> receivers;
    std::optional<std::string> csv;
    std::optional<std::string> junit;
};

// The options, or one line saying what is wrong with them.
std::variant<TtffOptions, std::string> readTtffOptions(const OptionValues& options);

// "P:L" or "P:L:M", e.g. "95:20" or "95:20:100"; nothing unless it is exactly that with
// 0 < P <= 100, L > 0 and M > 0.
std::optional<TtffCriterion> readTtffCriterion(const std::string& text);

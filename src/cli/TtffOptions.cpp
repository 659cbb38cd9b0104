#include "cli/TtffOptions.h"

namespace {

// Reads a whole-number option into `target` when given; false when it is out of its range.
bool readWhole(const OptionValues& options, const char* name, int least, int most, int& target) {
    const auto text = options.value(name);
    if (!text) return true;
    const auto value = wholeNumber(*text, least, most);
    if (!value) return false;
    target = *value;
    return true;
}

std::string range(const char* name, int least, int most) {
    return std::string("--") + name + " must be a whole number from " + std::to_string(least) + " to " +
           std::to_string(most);
}

}  // namespace

std::optional<TtffCriterion> readTtffCriterion(const std::string& text) {
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos) return std::nullopt;
    const std::size_t second = text.find(':', colon + 1);
    const std::string_view all(text);
    const auto percentile = decimalNumber(all.substr(0, colon));
    const auto limit =
        decimalNumber(all.substr(colon + 1, second == std::string::npos ? all.npos : second - colon - 1));
    if (!percentile || !limit || *percentile <= 0 || *percentile > 100 || *limit <= 0) return std::nullopt;
    TtffCriterion criterion{*percentile, *limit, std::nullopt};
    if (second != std::string::npos) {
        const auto metres = decimalNumber(all.substr(second + 1));
        if (!metres || *metres <= 0) return std::nullopt;
        criterion.limitMetres = *metres;
    }
    return criterion;
}

std::variant<TtffOptions, std::string> readTtffOptions(const OptionValues& options) {
    TtffOptions read;
    TtffCampaignSettings& series = read.series;
    if (!readWhole(options, "cycles", 1, 10000, series.cycles)) return range("cycles", 1, 10000);
    if (!readWhole(options, "pause", 0, 3600, series.pauseSeconds)) return range("pause", 0, 3600);
    if (!readWhole(options, "timeout", 1, 3600, series.waitLimitSeconds)) return range("timeout", 1, 3600);
    const std::string mode = options.value("mode").value_or("full");
    if (mode != "full" && mode != "none") return std::string("--mode must be full or none");
    series.assisted = mode == "full";
    if (const auto criterion = options.value("criterion")) {
        const auto parsed = readTtffCriterion(*criterion);
        if (!parsed)
            return std::string(
                "--criterion must be P:L or P:L:M, a percentile 0 < P <= 100, a limit L > 0 in seconds and "
                "a distance M > 0 in metres, e.g. 95:20 or 95:20:100");
        series.criterion = *parsed;
    }
    if (const auto accuracy = options.value("accuracy")) {
        const auto metres = decimalNumber(*accuracy);
        if (!metres || *metres <= 0) return std::string("--accuracy must be a distance M > 0 in metres, e.g. 50");
        series.accuracyMetres = *metres;
        // Every fix that counts lies within the gate, so the verdict says so.
        if (!series.criterion.limitMetres) series.criterion.limitMetres = *metres;
    }
    if (const auto reference = options.value("reference")) {
        series.surveyedReference = readSurveyedPosition(*reference);
        if (!series.surveyedReference)
            return std::string(
                "--reference must be LAT,LON,H: latitude -90..90 and longitude -180..360 in degrees, height in "
                "metres, e.g. 55.7512,37.6184,150");
    }

    auto line = readReceiverLine(options);
    if (auto* problem = std::get_if<std::string>(&line)) return std::move(*problem);
    read.receiver = std::get<ReceiverLine>(std::move(line));

    read.assist = options.nonEmpty("assist");
    if (series.assisted && !read.assist)
        return std::string("--assist CASTER is required for the full transfer (or give --mode none)");
    read.label = options.value("label").value_or("");
    if (options.value("csv") && !(read.csv = options.nonEmpty("csv"))) return std::string("--csv needs a file name");
    if (options.value("junit") && !(read.junit = options.nonEmpty("junit")))
        return std::string("--junit needs a file name");
    return read;
}

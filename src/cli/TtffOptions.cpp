#include "cli/TtffOptions.h"

#include "cli/CliReceiverPortView.h"

#include <charconv>
#include <cmath>

namespace {

std::optional<double> number(std::string_view text) {
    double value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || result.ec != std::errc{} || result.ptr != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<int> wholeNumber(const std::string& text, int least, int most) {
    int value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || result.ec != std::errc{} || result.ptr != text.data() + text.size() || value < least ||
        value > most)
        return std::nullopt;
    return value;
}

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

std::optional<std::string> nonEmpty(const OptionValues& options, const char* name) {
    auto value = options.value(name);
    if (value && value->empty()) return std::nullopt;
    return value;
}

}  // namespace

std::optional<TtffCriterion> readTtffCriterion(const std::string& text) {
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos) return std::nullopt;
    const auto percentile = number(std::string_view(text).substr(0, colon));
    const auto limit = number(std::string_view(text).substr(colon + 1));
    if (!percentile || !limit || *percentile <= 0 || *percentile > 100 || *limit <= 0) return std::nullopt;
    return TtffCriterion{*percentile, *limit};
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
                "--criterion must be P:L, a percentile 0 < P <= 100 and a limit L > 0 in seconds, "
                "e.g. 95:20");
        series.criterion = *parsed;
    }

    const auto port = nonEmpty(options, "port");
    if (!port) return std::string("--port DEVICE is required");
    read.port = *port;
    read.baudRate = CliReceiverPortView::kDefaultBaudRate;
    if (const auto baud = options.value("baud")) {
        if (!wholeNumber(*baud, 1, 4'000'000)) return std::string("--baud must be a whole number of bits per second");
        read.baudRate = *baud;
    }
    const std::string parity = options.value("parity").value_or("none");
    if (parity != "none" && parity != "odd") return std::string("--parity must be none or odd");
    read.parity = parity == "none" ? "None" : "Odd";

    read.assist = nonEmpty(options, "assist");
    if (series.assisted && !read.assist)
        return std::string("--assist CASTER is required for the full transfer (or give --mode none)");
    read.label = options.value("label").value_or("");
    if (options.value("csv") && !(read.csv = nonEmpty(options, "csv"))) return std::string("--csv needs a file name");
    if (options.value("junit") && !(read.junit = nonEmpty(options, "junit")))
        return std::string("--junit needs a file name");
    return read;
}

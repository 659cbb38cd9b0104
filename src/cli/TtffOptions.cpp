/*
 * Builds the settings of a series from the option values, or stops at the first problem and hands
 * back its message. The series settings are read first, then the receivers, then the caster and
 * the report files. Receivers come from one of two sources, repeated --port options or config file
 * sections, and both end in the same list, which is then checked as a whole for ports and labels
 * used twice. The order matters in two places: the accuracy gate looks at the criterion already
 * read, and the need for a caster depends on the mode.
 */
#include "cli/TtffOptions.h"

#include <filesystem>

namespace {

// Reads a whole-number option into `target` when given; false when it is out of its range.
bool readWhole(const OptionValues& options, const char* name, int least, int most, int& target) {
    const auto text = options.value(name);
    // An option that is absent counts as success and leaves `target` at the default it already
    // holds.
    if (!text) return true;
    const auto value = wholeNumber(*text, least, most);
    if (!value) return false;
    target = *value;
    return true;
}

// The message for a failed readWhole; callers pass the same bounds to both, so a changed limit has
// to be changed in both calls.
std::string range(const char* name, int least, int most) {
    return std::string("--") + name + " must be a whole number from " + std::to_string(least) + " to " +
           std::to_string(most);
}

// The receivers given as --port DEVICE[=LABEL], each on the line of --baud and --parity. A port
// without a label takes --label when it is the only one, else its device's name.
std::variant<std::vector<TtffReceiverOptions>, std::string> portReceivers(const OptionValues& options,
                                                                          const ReceiverLine& line) {
    std::vector<TtffReceiverOptions> receivers;
    const std::vector<std::string> ports = options.values("port");
    // A single empty value counts as no port at all; an empty one among several is reported by the
    // loop below instead.
    if (ports.empty() || (ports.size() == 1 && ports.front().empty())) return std::string("--port DEVICE is required");
    for (const std::string& given : ports) {
        // The first '=' splits, so a label may itself contain one: "COM3=a=b" is device "COM3"
        // with label "a=b". Without any '=', `equals` is npos and the substr for the port takes
        // the whole text.
        const std::size_t equals = given.find('=');
        TtffReceiverOptions receiver{line, equals == std::string::npos ? std::string() : given.substr(equals + 1)};
        receiver.line.port = given.substr(0, equals);
        if (receiver.line.port.empty()) return std::string("--port needs a DEVICE, each time it is given");
        // "COM3=" is refused rather than read as "COM3", so a forgotten label does not pass
        // unnoticed.
        if (equals != std::string::npos && receiver.label.empty())
            return "--port " + receiver.line.port + "= needs a LABEL after the '='";
        receivers.push_back(std::move(receiver));
    }
    // front() exists here, because `ports` was not empty and each pass of the loop either returned
    // or added a receiver.
    if (const auto label = options.value("label")) {
        if (receivers.size() > 1)
            return std::string("--label names the only receiver; name each of several with --port DEVICE=LABEL");
        if (!receivers.front().label.empty())
            return std::string("--label and --port DEVICE=LABEL both name the receiver; give one of them");
        receivers.front().label = *label;
    }
    // The device name stands in only when there are several receivers to tell apart; a lone port
    // with no label from either option keeps an empty one.
    if (receivers.size() > 1)
        for (TtffReceiverOptions& receiver : receivers)
            if (receiver.label.empty()) receiver.label = receiver.line.port;
    return receivers;
}

// The receivers of the config file's [receiver.NAME] sections: each its port=, its baud= and
// parity= or else those of the options, and its label= or else NAME.
std::variant<std::vector<TtffReceiverOptions>, std::string> sectionReceivers(const OptionValues& options,
                                                                             const std::vector<OptionSection>& sections,
                                                                             const ReceiverLine& line) {
    if (options.value("label"))
        return std::string("--label names the only receiver; with [receiver.NAME] sections each is named by its own");
    std::vector<TtffReceiverOptions> receivers;
    for (const OptionSection& section : sections) {
        const std::string where = "config file [receiver." + section.name + "]: ";
        // NAME replaces a label= that is absent, not one that is present but empty; that one stays
        // empty and is refused below. The common line is copied, so what a section sets does not
        // reach the next section.
        TtffReceiverOptions receiver{line, section.values.value("label").value_or(section.name)};
        const auto port = section.values.nonEmpty("port");
        if (!port) return where + "port=DEVICE is required";
        receiver.line.port = *port;
        if (receiver.label.empty()) return where + "label= is empty";
        // Looks in the section first and then in the options, setting by setting: a section with
        // only baud= still takes its parity from --parity.
        const auto own = [&](const char* name) {
            const auto value = section.values.value(name);
            return value ? value : options.value(name);
        };
        if (auto problem = readLineSettings(own("baud"), own("parity"), receiver.line)) return where + *problem;
        receivers.push_back(std::move(receiver));
    }
    return receivers;
}

// A device by the file it names, so that two names of one port (a link under /dev/serial/by-id)
// are known as one.
std::string deviceKey(const std::string& device) {
    // weakly_canonical resolves the part of the path that exists and keeps the rest, so a device
    // that is not plugged in still gets a key. With the error_code, a failed lookup is reported
    // there instead of thrown, and the name as given serves as key.
    std::error_code error;
    const std::filesystem::path canonical = std::filesystem::weakly_canonical(device, error);
    return error ? device : canonical.string();
}

// The receivers of the options, or what is wrong with them.
std::variant<std::vector<TtffReceiverOptions>, std::string> readReceivers(const OptionValues& options) {
    auto common = readLineOptions(options);
    if (auto* problem = std::get_if<std::string>(&common)) return std::move(*problem);
    const ReceiverLine& line = std::get<ReceiverLine>(common);
    const std::vector<OptionSection> sections = options.sections("receiver");
    // One [receiver.NAME] section is enough for the list to come from the sections alone; --port
    // then adds no receiver.
    auto read = sections.empty() ? portReceivers(options, line) : sectionReceivers(options, sections, line);
    if (std::holds_alternative<std::string>(read)) return read;
    const auto& receivers = std::get<std::vector<TtffReceiverOptions>>(read);
    if (line.receiverLog && receivers.size() > 1)
        return std::string("--rx-log keeps the bytes of one receiver; leave it out with several");
    // Compares each receiver with those before it, so each pair is checked once and the message
    // names the later of the two.
    for (std::size_t i = 0; i < receivers.size(); ++i)
        for (std::size_t j = 0; j < i; ++j) {
            if (deviceKey(receivers[i].line.port) == deviceKey(receivers[j].line.port))
                return "port " + receivers[i].line.port + " is given twice";
            // Labels are compared after the defaults are filled in, so a device name can clash
            // with a given label: "--port A --port B=A" leaves both receivers labelled "A" and is
            // refused.
            if (receivers[i].label == receivers[j].label)
                return "label " + receivers[i].label + " is given to two receivers";
        }
    return read;
}

}  // namespace

std::optional<TtffCriterion> readTtffCriterion(const std::string& text) {
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos) return std::nullopt;
    const std::size_t second = text.find(':', colon + 1);
    const std::string_view all(text);
    const auto percentile = decimalNumber(all.substr(0, colon));
    // In "95:20:100" the colons are at 2 and 5, so the limit is the 5 - 2 - 1 = 2 characters from
    // 3 on, "20", and the distance starts at 6. In "95:20" there is no second colon and the limit
    // runs to the end.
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
    // A reference into the result, so what is set through it is returned with `read`.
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
    // Read after --criterion so that a distance given there wins: 95:20:100 with --accuracy 50
    // keeps 100 m in the verdict, while 95:20 takes on 50 m.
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

    auto receivers = readReceivers(options);
    if (auto* problem = std::get_if<std::string>(&receivers)) return std::move(*problem);
    read.receivers = std::get<std::vector<TtffReceiverOptions>>(std::move(receivers));

    read.assist = options.nonEmpty("assist");
    // With --mode none a caster may still be given; it is kept in the options but not required.
    if (series.assisted && !read.assist)
        return std::string("--assist CASTER is required for the full transfer (or give --mode none)");
    // value() tells whether the option was given and nonEmpty() whether it has text, so an absent
    // option passes and leaves `csv` empty, while one given without a name is an error. The
    // assignment inside the condition is intended; --junit works the same way.
    if (options.value("csv") && !(read.csv = options.nonEmpty("csv"))) return std::string("--csv needs a file name");
    if (options.value("junit") && !(read.junit = options.nonEmpty("junit")))
        return std::string("--junit needs a file name");
    return read;
}

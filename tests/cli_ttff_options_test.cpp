// The receivers of `satprobe ttff` as its options give them: --port DEVICE[=LABEL] once per
// receiver with --baud and --parity for each, or the config file's [receiver.NAME] sections, each
// with its own line and label; and every way of naming them that cannot be meant (a port or a
// label twice, an empty device or label, a log or a label for several) refused with its reason.
#include "cli/CommandLine.h"
#include "cli/TtffOptions.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <variant>
#include <vector>

namespace {

// What a receiver's options come to: its port, baud rate, parity and label.
struct ReadReceiver {
    // All four values are kept as text, so a case spells out exactly what it expects. Parity holds
    // the word the options come to, "None" or "Odd", not the lower-case word typed on the command
    // line.
    std::string port;
    std::string baud;
    std::string parity;
    // Empty for a lone --port receiver that was given no label; among several --port receivers an
    // unlabelled one carries its device path here.
    std::string label;

    // Comparing two vectors of these also compares their length and order, so a receiver missing,
    // added or out of place fails a case just as a wrong field does.
    bool operator==(const ReadReceiver&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ReadReceiver. The quotes keep an empty label, or one with spaces, visible in a failure message.
void PrintTo(const ReadReceiver& r, std::ostream* out) {
    *out << r.port << " " << r.baud << " " << r.parity << " '" << r.label << "'";
}

// Takes arguments through the same two steps, command line and then ttff options, and boils the
// outcome down to receivers or an error text. The options are only read here; no receiver is
// opened by the fixture itself.
class TtffReceiverOptions : public testing::Test {
protected:
    // The receivers of `satprobe ttff --mode none` with these arguments and, when given, a config
    // file of this text; or the one line saying what is wrong.
    std::variant<std::vector<ReadReceiver>, std::string> read(const QStringList& arguments,
                                                              const std::string& config = {}) {
        // The list starts with the program name, as argv does, then the command. The mode is given
        // here so that the cases list only what concerns the receivers.
        QStringList all{QStringLiteral("satprobe"), QStringLiteral("ttff"), QStringLiteral("--mode"),
                        QStringLiteral("none")};
        all += arguments;
        // An empty text means that no --config is passed at all, not that an empty file is read.
        if (!config.empty()) {
            // The counter goes up before use, so successive calls in one test write bench1.ini,
            // bench2.ini and so on, and no case reads the file of the one before it.
            const QString path = dir_.filePath(QStringLiteral("bench%1.ini").arg(++files_));
            // The stream is a temporary: it is flushed and closed at the end of this statement,
            // before the file is read below. A named stream still open at that point could leave
            // the text in its buffer.
            std::ofstream(path.toStdString()) << config;
            all += {QStringLiteral("--config"), path};
        }
        // The first place a case can end: anything but a run to carry out comes back as its text,
        // and the ttff options are not looked at.
        const Invocation invocation = readCommandLine(all, satprobeCommands());
        if (invocation.kind != Invocation::Kind::Run) return invocation.text;
        auto options = readTtffOptions(invocation.options);
        // The second place a case can end: the pointer is non-null only when the options came back
        // as an error text.
        if (auto* problem = std::get_if<std::string>(&options)) return *problem;
        std::vector<ReadReceiver> receivers;
        for (const auto& receiver : std::get<TtffOptions>(options).receivers)
            receivers.push_back({receiver.line.port, receiver.line.baudRate, receiver.line.parity, receiver.label});
        return receivers;
    }
    // Only builds the name; nothing is created at that path.
    std::string path(const char* name) const { return dir_.filePath(QString::fromLatin1(name)).toStdString(); }

    // Each test has its own fixture object and so its own directory, which is removed with its
    // contents when the fixture is destroyed.
    QTemporaryDir dir_;
    int files_ = 0;
};

// Only the first '=' separates device from label, so "/dev/ttyUSB0=a=b" gives the label "a=b". In
// the last case one --baud 9600 and one --parity odd reach all three receivers, and the middle
// one, having no label, is named by its device.
TEST_F(TtffReceiverOptions, EachPortIsAReceiverWithTheCommonLine) {
    using Receivers = std::vector<ReadReceiver>;
    const struct {
        const char* what;
        QStringList arguments;
        Receivers receivers;
    } cases[] = {
        {"one port, no label", {"--port", "/dev/ttyUSB0"}, {{"/dev/ttyUSB0", "115200", "None", ""}}},
        {"one port, --label",
         {"--port", "/dev/ttyUSB0", "--label", "fw 2"},
         {{"/dev/ttyUSB0", "115200", "None", "fw 2"}}},
        {"one port with its label", {"--port", "/dev/ttyUSB0=fw 2"}, {{"/dev/ttyUSB0", "115200", "None", "fw 2"}}},
        {"a label holding '='", {"--port", "/dev/ttyUSB0=a=b"}, {{"/dev/ttyUSB0", "115200", "None", "a=b"}}},
        {"several, labelled or by device",
         {"--port", "/dev/ttyUSB0=ref", "--port", "/dev/ttyUSB1", "--port", "/dev/ttyUSB2=dut", "--baud", "9600",
          "--parity", "odd"},
         {{"/dev/ttyUSB0", "9600", "Odd", "ref"},
          {"/dev/ttyUSB1", "9600", "Odd", "/dev/ttyUSB1"},
          {"/dev/ttyUSB2", "9600", "Odd", "dut"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto got = read(c.arguments);
        // The message is evaluated only when the check fails, and then the variant holds the text,
        // so std::get cannot throw. A failure here returns from the test and leaves the later
        // cases unrun.
        ASSERT_TRUE(std::holds_alternative<Receivers>(got)) << std::get<std::string>(got);
        EXPECT_EQ(std::get<Receivers>(got), c.receivers);
    }
}

// The sections stand as zeta, then alpha, so a result sorted by name would fail.
TEST_F(TtffReceiverOptions, ConfigSectionsAreReceiversInTheFilesOrder) {
    using Receivers = std::vector<ReadReceiver>;
    // The baud rate before the first section is the file's common one: zeta takes 4800 from it,
    // while alpha has its own 57600. The quoted label checks that a comma and a space come
    // through.
    const std::string sections =
        "baud=4800\n[receiver.zeta]\nport=/dev/ttyUSB3\n[receiver.alpha]\nport=/dev/ttyUSB1\nbaud=57600\n"
        "parity=odd\nlabel=\"fw 2, unit 7\"\n";
    // Taken together the cases fix the precedence for baud: a section's own value, then the
    // command line, then the file's common value, then 115200. With --baud 19200, zeta moves from
    // 4800 to 19200 and alpha stays at 57600. Giving --port drops the sections but not the common
    // rate, so /dev/ttyS0 still gets 4800.
    const struct {
        const char* what;
        std::string config;
        QStringList arguments;
        Receivers receivers;
    } cases[] = {
        {"sections, own line over the file's",
         sections,
         {},
         {{"/dev/ttyUSB3", "4800", "None", "zeta"}, {"/dev/ttyUSB1", "57600", "Odd", "fw 2, unit 7"}}},
        {"--baud for the sections without their own",
         sections,
         {"--baud", "19200"},
         {{"/dev/ttyUSB3", "19200", "None", "zeta"}, {"/dev/ttyUSB1", "57600", "Odd", "fw 2, unit 7"}}},
        {"--port replaces the sections", sections, {"--port", "/dev/ttyS0"}, {{"/dev/ttyS0", "4800", "None", ""}}},
        {"a port= of the file without sections",
         "[ttff]\nport=/dev/ttyS1\nlabel=bench\n",
         {},
         {{"/dev/ttyS1", "115200", "None", "bench"}}},
        {"a file's port= and sections, --port given",
         sections + "[ttff]\nport=/dev/ttyS1\n",
         {"--port", "/dev/ttyS2=x", "--port", "/dev/ttyS3=y"},
         {{"/dev/ttyS2", "4800", "None", "x"}, {"/dev/ttyS3", "4800", "None", "y"}}},
        {"sections of a relay file beside its port=",
         "[relay]\nport=/dev/ttyS1\n[receiver.one]\nport=/dev/ttyS4\n",
         {},
         {{"/dev/ttyS4", "115200", "None", "one"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto got = read(c.arguments, c.config);
        ASSERT_TRUE(std::holds_alternative<Receivers>(got)) << std::get<std::string>(got);
        EXPECT_EQ(std::get<Receivers>(got), c.receivers);
    }
}

TEST_F(TtffReceiverOptions, ReceiversThatCannotBeMeantAreRefusedWithTheReason) {
    // A symbolic link gives one device a second name, so the case that uses it passes only if
    // ports are compared by what they resolve to, not just by spelling. The message names the port
    // as it was typed, here the link.
    const std::string alias = path("alias-of-null");
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), QString::fromStdString(alias)));
    // Each error is the end of the message, reason included. A lone empty --port counts as no port
    // given, while an empty one beside others has its own message.
    const struct {
        const char* what;
        QStringList arguments;
        std::string config;
        std::string error;
    } cases[] = {
        {"no port", {}, "", "--port DEVICE is required"},
        {"an empty port", {"--port", ""}, "", "--port DEVICE is required"},
        {"an empty port among several",
         {"--port", "/dev/ttyS0", "--port", ""},
         "",
         "--port needs a DEVICE, each time it is given"},
        {"a label without its device",
         {"--port", "=ref", "--port", "/dev/ttyS1"},
         "",
         "--port needs a DEVICE, each time it is given"},
        {"an empty label", {"--port", "/dev/ttyS0="}, "", "--port /dev/ttyS0= needs a LABEL after the '='"},
        {"a port twice", {"--port", "/dev/ttyS0=a", "--port", "/dev/ttyS0=b"}, "", "port /dev/ttyS0 is given twice"},
        {"one port by two names",
         {"--port", "/dev/null", "--port", QString::fromStdString(alias)},
         "",
         "port " + alias + " is given twice"},
        {"a label twice",
         {"--port", "/dev/ttyS0=a", "--port", "/dev/ttyS1=a"},
         "",
         "label a is given to two receivers"},
        {"a label that is another's device",
         {"--port", "/dev/ttyS0", "--port", "/dev/ttyS1=/dev/ttyS0"},
         "",
         "label /dev/ttyS0 is given to two receivers"},
        {"--label for several",
         {"--port", "/dev/ttyS0", "--port", "/dev/ttyS1", "--label", "x"},
         "",
         "--label names the only receiver; name each of several with --port DEVICE=LABEL"},
        {"--label beside the port's label",
         {"--port", "/dev/ttyS0=a", "--label", "b"},
         "",
         "--label and --port DEVICE=LABEL both name the receiver; give one of them"},
        {"--rx-log for several",
         {"--port", "/dev/ttyS0", "--port", "/dev/ttyS1", "--rx-log", "rx.bin"},
         "",
         "--rx-log keeps the bytes of one receiver; leave it out with several"},
        {"a bad baud rate for several",
         {"--port", "/dev/ttyS0", "--port", "/dev/ttyS1", "--baud", "fast"},
         "",
         "--baud must be a whole number of bits per second"},
        {"a section without its port",
         {},
         "[receiver.a]\nbaud=9600\n",
         "config file [receiver.a]: port=DEVICE is required"},
        {"a section's empty label",
         {},
         "[receiver.a]\nport=/dev/ttyS0\nlabel=\n",
         "config file [receiver.a]: label= is empty"},
        {"a section's bad parity",
         {},
         "[receiver.a]\nport=/dev/ttyS0\nparity=even\n",
         "config file [receiver.a]: --parity must be none or odd"},
        {"two sections on one port",
         {},
         "[receiver.a]\nport=/dev/ttyS0\n[receiver.b]\nport=/dev/ttyS0\n",
         "port /dev/ttyS0 is given twice"},
        {"two sections of one label",
         {},
         "[receiver.a]\nport=/dev/ttyS0\nlabel=x\n[receiver.b]\nport=/dev/ttyS1\nlabel=x\n",
         "label x is given to two receivers"},
        {"--label beside sections",
         {"--label", "x"},
         "[receiver.a]\nport=/dev/ttyS0\n",
         "--label names the only receiver; with [receiver.NAME] sections each is named by its own"},
        {"the file's port= beside its sections",
         {},
         "[ttff]\nport=/dev/ttyS1\n[receiver.a]\nport=/dev/ttyS0\n",
         "config file: port= and sections [receiver.NAME] both name the receivers; keep one of them"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto got = read(c.arguments, c.config);
        // The text here is fixed: on failure the variant holds receivers, and std::get of a string
        // would throw.
        ASSERT_TRUE(std::holds_alternative<std::string>(got)) << "read as receivers";
        // Only the ending is compared, so what comes before the reason is left open, but nothing
        // may follow it, not even a line break.
        EXPECT_TRUE(std::get<std::string>(got).ends_with(c.error)) << std::get<std::string>(got);
    }
}

// A section the file cannot mean ends the reading of the file, naming what is wrong.
TEST_F(TtffReceiverOptions, BadReceiverSectionsAreConfigFileErrors) {
    const struct {
        const char* what;
        std::string config;
        std::string error;
    } cases[] = {
        {"a key no receiver has", "[receiver.a]\nport=/dev/ttyS0\ncycles=3\n",
         "unknown option 'cycles' in [receiver.NAME] (it holds port, baud, parity, label)"},
        {"a section without its name", "[receiver.]\nport=/dev/ttyS0\n", "a section [receiver.NAME] needs its NAME"},
        {"a section twice", "[receiver.a]\nport=/dev/ttyS0\n[receiver.a]\nport=/dev/ttyS1\n",
         "section [receiver.a] given twice"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // No arguments are given, so the config file is the only source of receivers and of errors
        // about them.
        const auto got = read({}, c.config);
        ASSERT_TRUE(std::holds_alternative<std::string>(got)) << "read as receivers";
        EXPECT_NE(std::get<std::string>(got).find(c.error), std::string::npos) << std::get<std::string>(got);
        // The file's path differs from case to case, so the fixed opening and the reason are
        // checked separately, not the message as a whole.
        EXPECT_TRUE(std::get<std::string>(got).starts_with("satprobe: ttff: config file "))
            << std::get<std::string>(got);
    }
}

// Only ttff reads receiver sections; another command given the same file passes over them, and
// still refuses an option its own section does not have.
TEST_F(TtffReceiverOptions, OtherCommandsPassOverReceiverSections) {
    // The fixture's read() puts ttff into the arguments, so this test writes its own file and
    // calls readCommandLine directly.
    const QString config = dir_.filePath(QStringLiteral("shared.ini"));
    // The two sections name different devices, so the value read back shows which of them it came
    // from.
    std::ofstream(config.toStdString()) << "[relay]\nport=/dev/ttyS9\n[receiver.a]\nport=/dev/ttyS0\n";
    const Invocation relay =
        readCommandLine({"satprobe", "relay", "127.0.0.1/M", "--config", config}, satprobeCommands());
    ASSERT_EQ(relay.kind, Invocation::Kind::Run) << relay.text;
    EXPECT_EQ(relay.options.value("port"), "/dev/ttyS9");
    // The section is passed over without an error and is not handed on in the relay's options
    // either.
    EXPECT_TRUE(relay.options.sections("receiver").empty());
    // --port stays single for the relay.
    const Invocation twice = readCommandLine(
        {"satprobe", "relay", "127.0.0.1/M", "--port", "/dev/ttyS0", "--port", "/dev/ttyS1"}, satprobeCommands());
    // The same repetition is accepted for ttff, where each --port adds a receiver, so whether an
    // option may repeat depends on the command.
    EXPECT_EQ(twice.kind, Invocation::Kind::Error);
    EXPECT_NE(twice.text.find("--port given more than once"), std::string::npos) << twice.text;
}

}  // namespace

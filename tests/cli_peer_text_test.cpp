// A caster's station descriptors (1007, 1008, 1033) are the peer's own text: whatever bytes a
// crafted 1033 carries (terminal escapes, an OSC title change, a bell, a line break with a fake
// "ID" line after it), `satprobe monitor` shows them as printable text in its tables and its JSON
// lines stay JSON; the station lines that the window's label shows hold printable text only.
#include "cli/MessageJson.h"
#include "cli/Satprobe.h"
#include "monitor/MonitorText.h"
#include "rtk/Rtcm3TestFrames.h"
#include "support/ScriptedCaster.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kStation = 278;
// Each at most 31 characters, as RTCM 3 allows a descriptor.
const std::string kAntenna = "\x1b[2J\x1b]0;owned\x07";
const std::string kAntennaSerial =
    "\x9b"
    "31m";
const std::string kReceiver = "\x07\nID 9999";
const std::string kFirmware = "2.4\r\n== Station";
const std::string kReceiverSerial = std::string("A\0B\x7f", 4);

void putText(rtktest::BitWriter& bits, const std::string& text) {
    bits.put(text.size(), 8);
    for (const char c : text) bits.put(static_cast<std::uint8_t>(c), 8);
}

// A 1033 frame carrying the descriptors above.
QByteArray crafted1033() {
    rtktest::BitWriter bits;
    bits.put(1033, 12).put(kStation, 12);
    putText(bits, kAntenna);
    bits.put(3, 8);
    putText(bits, kAntennaSerial);
    putText(bits, kReceiver);
    putText(bits, kFirmware);
    putText(bits, kReceiverSerial);
    const std::vector<std::uint8_t> frame = rtktest::frame(bits.padTo(0).bytes());
    return QByteArray(reinterpret_cast<const char*>(frame.data()), static_cast<qsizetype>(frame.size()));
}

// The rule for a peer's text, written out here: every byte outside 0x20..0x7E shows as '?'.
std::string shownAs(const std::string& text) {
    std::string shown = text;
    for (char& c : shown)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E) c = '?';
    return shown;
}

// Success when `text` holds nothing a terminal acts on but line feeds.
testing::AssertionResult onlyPrintableLines(const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c != '\n' && (c < 0x20 || c > 0x7E))
            return testing::AssertionFailure() << "byte " << static_cast<int>(c) << " at " << i << " in: " << text;
    }
    return testing::AssertionSuccess();
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Runs `satprobe monitor` on a loopback caster that serves the crafted frame, and stops it once
// its stdout shows that the frame was decoded.
SatprobeRun monitorCrafted(const QStringList& options, const char* decoded) {
    ScriptedCaster caster;
    SatprobeProcess monitor(
        QStringList{QStringLiteral("monitor"), QStringLiteral("127.0.0.1:%1/MNT").arg(caster.port())} + options);
    EXPECT_TRUE(QTest::qWaitFor([&] { return caster.connectionCount() > 0 && caster.received(0).endsWith("\r\n\r\n"); },
                                30000));
    if (caster.connectionCount() == 0) return monitor.stop();
    caster.send("ICY 200 OK\r\n" + crafted1033());
    EXPECT_TRUE(QTest::qWaitFor([&] { return monitor.out().find(decoded) != std::string::npos; }, 30000))
        << monitor.out();
    return monitor.stop();
}

TEST(SatprobePeerText, CraftedDescriptorsReachTheTablesAsPrintableText) {
    // The tables come every second, so the station shows before the run is stopped.
    const SatprobeRun run = monitorCrafted({QStringLiteral("--every"), QStringLiteral("1")}, "Receiver ");
    ASSERT_FALSE(run.crashed);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(onlyPrintableLines(run.out));
    EXPECT_TRUE(onlyPrintableLines(run.err));
    const std::vector<std::string> lines = linesOf(run.out);
    const std::string antenna = "  Antenna " + shownAs(kAntenna) + ", setup 3, serial " + shownAs(kAntennaSerial);
    const std::string receiver = "  Receiver " + shownAs(kReceiver) + ", firmware " + shownAs(kFirmware) + ", serial " +
                                 shownAs(kReceiverSerial);
    EXPECT_NE(std::find(lines.begin(), lines.end(), antenna), lines.end()) << run.out;
    EXPECT_NE(std::find(lines.begin(), lines.end(), receiver), lines.end()) << run.out;
    // Every station block names the station once: no line of the peer's passes for ours.
    const auto ids = std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.find("ID ") == 2; });
    const auto blocks = std::count(lines.begin(), lines.end(), std::string("Station"));
    EXPECT_GT(blocks, 0);
    EXPECT_EQ(ids, blocks) << run.out;
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "  ID " + std::to_string(kStation)), blocks) << run.out;
}

TEST(SatprobePeerText, JsonLinesStayJsonWithTheCraftedFrame) {
    const SatprobeRun run = monitorCrafted({QStringLiteral("--json")}, "\"type\":1033");
    ASSERT_FALSE(run.crashed);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> lines = linesOf(run.out);
    ASSERT_FALSE(lines.empty());
    for (const std::string& line : lines) {
        QJsonParseError error{};
        const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(line), &error);
        ASSERT_EQ(error.error, QJsonParseError::NoError) << line;
        ASSERT_TRUE(document.isObject()) << line;
        const QJsonObject message = document.object();
        EXPECT_EQ(message[QStringLiteral("type")].toInt(), 1033) << line;
        EXPECT_EQ(message[QStringLiteral("station_id")].toInt(), kStation) << line;
        // Each descriptor reads back as sent, a byte that is not UTF-8 as U+FFFD.
        const std::pair<const char*, const std::string*> fields[] = {{"desc", &kAntenna},
                                                                     {"serial", &kAntennaSerial},
                                                                     {"receiver", &kReceiver},
                                                                     {"firmware", &kFirmware},
                                                                     {"receiver_serial", &kReceiverSerial}};
        for (const auto& [name, sent] : fields)
            EXPECT_EQ(message[QLatin1String(name)].toString(),
                      QString::fromUtf8(sent->data(), static_cast<qsizetype>(sent->size())))
                << name;
        EXPECT_EQ(message[QStringLiteral("setup_id")].toInt(), 3);
    }
    EXPECT_TRUE(onlyPrintableLines(run.out));
}

// What the monitor window's station label and the tables show, for each descriptor alone.
TEST(SatprobePeerText, StationLinesHoldOnlyPrintableText) {
    const std::string nasty = "\x1b]8;;http://x\x07link\x1b]8;;\x07\r\nID 1\xc3\xa9";
    const std::vector<std::string StreamModel::Station::*> fields = {
        &StreamModel::Station::antenna, &StreamModel::Station::antennaSerial, &StreamModel::Station::receiver,
        &StreamModel::Station::firmware, &StreamModel::Station::receiverSerial};
    for (const auto field : fields) {
        StreamModel::Station station;
        station.id = kStation;
        station.*field = nasty;
        const std::vector<std::string> lines = stationLines(station);
        std::string joined;
        for (const std::string& line : lines) joined += line + '\n';
        SCOPED_TRACE(joined);
        EXPECT_TRUE(onlyPrintableLines(joined));
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0], "ID " + std::to_string(kStation));
        EXPECT_NE(lines[1].find(shownAs(nasty)), std::string::npos);
    }
}

// A JSON string holds any bytes: control characters escaped (not replaced), a byte that is not
// UTF-8 as U+FFFD; Python's json module, which insists on UTF-8, reads each back.
TEST(SatprobePeerText, JsonStringsReadBackWhateverTheBytes) {
    const struct {
        std::string bytes;
        std::string readBack;  // as Python prints it with ascii escapes
    } cases[] = {
        {"plain", "'plain'"},
        {"\x1b[2J\x07", "'\\x1b[2J\\x07'"},
        {std::string("nul\0end", 7), "'nul\\x00end'"},
        {"quote \" back\\slash", "'quote \" back\\\\slash'"},
        {"del\x7f", "'del\\x7f'"},
        {"caf\xc3\xa9", "'caf\\xe9'"},
        {"latin1 caf\xe9", "'latin1 caf\\ufffd'"},
        {"lone \x80", "'lone \\ufffd'"},
    };
    // One line per string, each read back on its own.
    std::string lines, expected;
    for (const auto& c : cases) {
        lines += jsonString(c.bytes) + "\n";
        expected += c.readBack + "\n";
    }
    QProcess python;
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"), QStringLiteral("import json, sys\n"
                                                       "for line in sys.stdin.buffer:\n"
                                                       "    print(ascii(json.loads(line)))\n")});
    if (!python.waitForStarted(30000)) GTEST_SKIP() << "python3 is not installed";
    python.write(QByteArray::fromStdString(lines));
    python.closeWriteChannel();
    python.waitForFinished(-1);
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    EXPECT_EQ(python.readAllStandardOutput().toStdString(), expected);
}

// A station's free text (1029) in UTF-8, with a byte the sender got wrong: the line is JSON, the
// text reads back with U+FFFD for that byte, and the counts are the message's own.
TEST(SatprobePeerText, StationTextReadsBackAsUtf8) {
    const std::string sent =
        "\xd0\x92\xd0\xbd\xd0\xb8\xd0\xbc\xd0\xb0\xd0\xbd\xd0\xb8\xd0\xb5 \xff\n\"ok\"";  // "Внимание", a stray byte
    rtktest::BitWriter bits;
    bits.put(1029, 12).put(kStation, 12).put(60000, 16).put(43210, 17).put(13, 7).put(sent.size(), 8);
    for (const char c : sent) bits.put(static_cast<std::uint8_t>(c), 8);
    const std::vector<std::uint8_t> message = bits.padTo(0).bytes();
    std::ostringstream out;
    MessageJson json(out, "caster", nullptr);
    json.rtcm3Message(message.data(), message.size(), StreamModel());
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(out.str()), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << out.str();
    const QJsonObject line = document.object();
    EXPECT_EQ(line[QStringLiteral("msg")].toString(), QString::fromUtf8("Внимание \uFFFD\n\"ok\""));
    EXPECT_EQ(line[QStringLiteral("mjd")].toInt(), 60000);
    EXPECT_EQ(line[QStringLiteral("sec")].toInt(), 43210);
    EXPECT_EQ(line[QStringLiteral("len")].toInt(), 13);
    EXPECT_EQ(line[QStringLiteral("units")].toInt(), static_cast<int>(sent.size()));
    EXPECT_EQ(line[QStringLiteral("station_id")].toInt(), kStation);
    // Cut short of its declared text, it is still a line, without the text.
    std::ostringstream cut;
    MessageJson(cut, "caster", nullptr).rtcm3Message(message.data(), message.size() - 3, StreamModel());
    EXPECT_TRUE(QJsonDocument::fromJson(QByteArray::fromStdString(cut.str())).isObject()) << cut.str();
    EXPECT_EQ(cut.str().find("\"msg\""), std::string::npos) << cut.str();
}

}  // namespace

// Whole sessions through the real main window against RTKLIB's NTRIP caster: what lights up
// and what is recorded.
#include "support/Gpsdecode.h"
#include "support/SharedData.h"
#include "support/Str2strCaster.h"
#include "support/WindowBench.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QPushButton>

#include <algorithm>
#include <set>

namespace {

const QByteArray kReply = "ICY 200 OK\r\n";

class SessionTest : public ::testing::Test, protected WindowBench {
protected:
    void SetUp() override {
        if (!caster.start()) GTEST_SKIP() << caster.problem;
        // Capture files go to the working directory.
        workInFolder();
        clock.setLocal({2026, 12, 15, 12, 0, 0});
        open();
        fillCasterFields();
        controls().setText("PortEdit", std::to_string(caster.port));
    }
    // The windows close before the caster goes away.
    void TearDown() override { close(); }

    void connect(StreamMode mode) {
        controls().setItemIndex("ProtocolsRadioGroup", static_cast<int>(mode));
        click("ServerConnectButton");
        ASSERT_EQ(child("ServerConnectButton")->isEnabled(), false) << caster.output();
    }

    // Has the caster serve the stream a piece at a time, each once the previous one has been
    // received: str2str drops what a client does not take in time, as casters do, and a loaded
    // machine may leave the bench's pump that long without a turn.
    // The first piece waits for the caster's reply: str2str relays only to a client it has
    // answered, and anything served before that is gone.
    bool serveAndReceive(const char* counter, const std::vector<std::uint8_t>& stream) {
        if (!receive(counter, kReply.size())) return false;
        constexpr std::size_t kPiece = 4096;
        for (std::size_t sent = 0; sent < stream.size();) {
            const std::size_t piece = std::min(kPiece, stream.size() - sent);
            caster.serve(
                QByteArray(reinterpret_cast<const char*>(stream.data() + sent), static_cast<qsizetype>(piece)));
            sent += piece;
            if (!receive(counter, kReply.size() + sent)) return false;
        }
        return true;
    }

    static QByteArray fileBytes(const QString& name) {
        QFile file(name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    Str2strCaster caster;
};

}  // namespace

TEST_F(SessionTest, DiffSessionLightsTheCorrectedSatellitesAndRecordsTheStream) {
    REQUIRE_SHARED_DATA(path, "rtcm2_naujoks_types1-3-14-16-31.rtcm2");
    const auto reports = gpsdecodeReports(path);
    if (!reports) GTEST_SKIP() << "gpsdecode (Debian package gpsd-clients) is not installed";
    const std::vector<QJsonObject>& expected = *reports;
    const std::vector<std::uint8_t> stream = readFileBytes(path);

    connect(StreamMode::DIFF);
    ASSERT_TRUE(serveAndReceive("DIFFReceivedBytesCounterLabel", stream))
        << controls().text("DIFFReceivedBytesCounterLabel");

    EXPECT_EQ(lit(controls(), "GPSDIFF", 32), satellites(expected, {1, 9}));
    EXPECT_EQ(lit(controls(), "GLONASSDIFF", 24), satellites(expected, {31}));
    EXPECT_FALSE(satellites(expected, {31}).empty());
    EXPECT_TRUE(fileBytes("rtcm1.dat") == kReply + QByteArray(reinterpret_cast<const char*>(stream.data()),
                                                              static_cast<qsizetype>(stream.size())));
}

TEST_F(SessionTest, RtkSessionLightsMessagesSatellitesAndSignalsAndRecordsTheStream) {
    REQUIRE_SHARED_DATA(path, "rtcm3_testglo_1004-1012-1005-1019-1020.rtcm3");
    const auto reports = gpsdecodeReports(path);
    if (!reports) GTEST_SKIP() << "gpsdecode (Debian package gpsd-clients) is not installed";
    const std::vector<QJsonObject>& expected = *reports;
    const std::vector<std::uint8_t> stream = readFileBytes(path);

    connect(StreamMode::RTK);
    ASSERT_TRUE(serveAndReceive("RTKReceivedBytesCounterLabel", stream))
        << controls().text("RTKReceivedBytesCounterLabel");
    EXPECT_TRUE(fileBytes("rtk1.dat") == kReply + QByteArray(reinterpret_cast<const char*>(stream.data()),
                                                             static_cast<qsizetype>(stream.size())));

    // A frame cut by a chunk boundary is lost, so what lights is what gpsdecode found, less
    // perhaps a few satellites of cut frames; the stream repeats every message many times.
    std::set<int> messages;
    for (const QJsonObject& message : expected) messages.insert(message.value("type").toInt());
    std::set<int> litMessages;
    for (int m = 1001; m <= 1012; ++m)
        if (controls().isEnabled("RTKMessage" + std::to_string(m) + "Label")) litMessages.insert(m);
    std::set<int> expectedMessages;
    for (int m : messages)
        if (m >= 1001 && m <= 1012) expectedMessages.insert(m);
    EXPECT_EQ(litMessages, expectedMessages);

    const std::set<int> gps = lit(controls(), "GPSRTK", 32);
    const std::set<int> glonass = lit(controls(), "GLONASSRTK", 24);
    const std::set<int> expectedGps = satellites(expected, {1004});
    const std::set<int> expectedGlonass = satellites(expected, {1012});
    EXPECT_FALSE(gps.empty());
    EXPECT_FALSE(glonass.empty());
    EXPECT_TRUE(std::includes(expectedGps.begin(), expectedGps.end(), gps.begin(), gps.end()));
    EXPECT_TRUE(std::includes(expectedGlonass.begin(), expectedGlonass.end(), glonass.begin(), glonass.end()));
    for (const char* box : {"GPSL1CheckBox", "GPSL2CheckBox", "GLONASSL1CheckBox", "GLONASSL2CheckBox"})
        EXPECT_TRUE(controls().isChecked(box)) << box;
    EXPECT_FALSE(controls().isEnabled("RTKMessage1001Label"));
}

// The RTCM message catalogue: the facts of representative types of every kind, and, against
// gpsd's gpsdecode on every recording, that each type the recordings hold is known and that each
// whose report names a reference station carries one in the catalogue.
#include "rtcm/MessageCatalogue.h"
#include "support/Gpsdecode.h"
#include "support/SharedData.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One expected row of the RTCM 3 table, with a field for each fact compared below.
struct CatalogueCase {
    int type;
    std::string name;
    // Empty where a message belongs to no single system, and also for NavIC, whose MSM row expects
    // no constellation.
    std::optional<Constellation> constellation;
    MessageKind kind;
    // 1 to 7 for MSM types, where it is the last digit of the type number (1087 gives 7); 0 for
    // all other kinds.
    int msmLevel;
    bool stationId;
    // Tells how the message's time field is to be read, which differs between systems: the GLONASS
    // legacy types count milliseconds of the day, while GLONASS MSMs combine weekday and time of
    // day.
    EpochStamp epoch;
    // A bit set, so an L1/L2 type expects both flags joined. It is 0 for the MSM rows too,
    // although they carry observations.
    std::uint8_t bands;
};

TEST(RtcmMessageCatalogue, FactsOfEachKindOfRtcm3Message) {
    using enum MessageKind;
    // The last rows are the edges: 1018 and 1138 are gaps within the 12-bit type range, while -1
    // and 4096 lie just outside it. All four must give the same Unassigned facts. 1032 is here as
    // a Station message that nevertheless expects no station ID.
    const CatalogueCase cases[] = {
        {1001, "GPS L1 observations", Constellation::GPS, Observations, 0, true, EpochStamp::WeekMilliseconds, kBandL1},
        {1004, "GPS L1/L2 observations, extended", Constellation::GPS, Observations, 0, true,
         EpochStamp::WeekMilliseconds, kBandL1 | kBandL2},
        {1010, "GLONASS L1 observations, extended", Constellation::GLONASS, Observations, 0, true,
         EpochStamp::GlonassDayMilliseconds, kBandL1},
        {1012, "GLONASS L1/L2 observations, extended", Constellation::GLONASS, Observations, 0, true,
         EpochStamp::GlonassDayMilliseconds, kBandL1 | kBandL2},
        {1006, "Station ARP with height", std::nullopt, Station, 0, true, EpochStamp::None, 0},
        {1033, "Receiver and antenna descriptors", std::nullopt, Station, 0, true, EpochStamp::None, 0},
        {1032, "Physical reference station position", std::nullopt, Station, 0, false, EpochStamp::None, 0},
        {1020, "GLONASS ephemeris", Constellation::GLONASS, Ephemeris, 0, false, EpochStamp::None, 0},
        {1046, "Galileo I/NAV ephemeris", Constellation::Galileo, Ephemeris, 0, false, EpochStamp::None, 0},
        {1029, "Unicode text string", std::nullopt, Text, 0, true, EpochStamp::None, 0},
        {1230, "GLONASS code-phase biases", Constellation::GLONASS, Corrections, 0, true, EpochStamp::None, 0},
        {1025, "Projection parameters", std::nullopt, Transformation, 0, false, EpochStamp::None, 0},
        {1071, "GPS MSM1", Constellation::GPS, Msm, 1, true, EpochStamp::WeekMilliseconds, 0},
        {1087, "GLONASS MSM7", Constellation::GLONASS, Msm, 7, true, EpochStamp::GlonassWeekdayAndDay, 0},
        {1104, "SBAS MSM4", Constellation::SBAS, Msm, 4, true, EpochStamp::WeekMilliseconds, 0},
        {1124, "BeiDou MSM4", Constellation::BeiDou, Msm, 4, true, EpochStamp::BeiDouWeekMilliseconds, 0},
        {1137, "NavIC MSM7", std::nullopt, Msm, 7, true, EpochStamp::WeekMilliseconds, 0},
        {4073, "Proprietary", std::nullopt, Other, 0, false, EpochStamp::None, 0},
        {1018, "Unassigned", std::nullopt, Unassigned, 0, false, EpochStamp::None, 0},
        {1138, "Unassigned", std::nullopt, Unassigned, 0, false, EpochStamp::None, 0},
        {-1, "Unassigned", std::nullopt, Unassigned, 0, false, EpochStamp::None, 0},
        {4096, "Unassigned", std::nullopt, Unassigned, 0, false, EpochStamp::None, 0},
    };
    for (const CatalogueCase& c : cases) {
        SCOPED_TRACE(c.type);
        // The lookup returns a reference even for a type outside the table, so callers need no
        // range check of their own.
        const MessageFacts& facts = rtcm3Facts(c.type);
        EXPECT_EQ(facts.name, c.name);
        EXPECT_EQ(facts.constellation, c.constellation);
        EXPECT_EQ(facts.kind, c.kind);
        EXPECT_EQ(facts.msmLevel, c.msmLevel);
        EXPECT_EQ(facts.stationId, c.stationId);
        EXPECT_EQ(facts.epoch, c.epoch);
        EXPECT_EQ(facts.bands, c.bands);
    }
}

TEST(RtcmMessageCatalogue, EveryRtcm2TypeCarriesTheStationAndTheZCount) {
    // The type field of an RTCM 2 header has six bits, hence 63 as the upper end. Station and
    // Z-count sit in the header shared by all types, so they are expected even for numbers with no
    // assigned meaning, such as 8.
    for (int type = 1; type <= 63; ++type) {
        SCOPED_TRACE(type);
        EXPECT_TRUE(rtcm2Facts(type).stationId);
        EXPECT_EQ(rtcm2Facts(type).epoch, EpochStamp::HourZCount);
    }
    EXPECT_EQ(rtcm2Facts(1).name, "DGPS corrections");
    EXPECT_EQ(rtcm2Facts(1).kind, MessageKind::Corrections);
    EXPECT_EQ(rtcm2Facts(18).kind, MessageKind::Observations);
    EXPECT_EQ(rtcm2Facts(31).constellation, Constellation::GLONASS);
    // An unassigned RTCM 2 type has an empty name, unlike RTCM 3, where the name is "Unassigned".
    EXPECT_EQ(rtcm2Facts(8).name, "");
    EXPECT_EQ(rtcm2Facts(8).kind, MessageKind::Unassigned);
    // 64 is the first number that no longer fits in six bits.
    EXPECT_EQ(rtcm2Facts(64).kind, MessageKind::Unassigned);
}

class RecordedCatalogue : public testing::TestWithParam<const char*> {};

TEST_P(RecordedCatalogue, EveryTypeIsKnownAndEveryReportedStationIsCarried) {
    REQUIRE_GPSDECODE_REPORTS(reports, path, GetParam());
    // An empty report list would let the loop below pass without checking a single type.
    ASSERT_FALSE(reports->empty());
    for (const QJsonObject& report : *reports) {
        const int type = report["type"].toInt();
        SCOPED_TRACE(type);
        // The two standards number their messages independently, so the report's class has to
        // choose the table before the type is looked up.
        const bool rtcm3 = report["class"].toString() == "RTCM3";
        const MessageFacts& facts = rtcm3 ? rtcm3Facts(type) : rtcm2Facts(type);
        // Only RTCM 3 types must be known; an RTCM 2 recording may hold an unassigned type without
        // failing here.
        if (rtcm3) {
            EXPECT_NE(facts.kind, MessageKind::Unassigned);
        }
        // The check runs one way only: a report without a station ID does not require the
        // catalogue to say that the type has none.
        if (report.contains("station_id")) {
            EXPECT_TRUE(facts.stationId);
        }
    }
}

// The list spans both standards, which is why the test body branches on the class. ValuesIn copies
// the pointers and not the characters, so the names must stay valid until the tests have run.
INSTANTIATE_TEST_SUITE_P(SharedData, RecordedCatalogue, testing::ValuesIn(allRecordedStreams()));

}  // namespace

// The sourcetable reader on a recorded table, on the table RTKLIB's caster sends, and on the
// variants and faults casters produce; the fetch of a table from a caster.
#include "platform/BenchVersion.h"
#include "caster/LinkBench.h"
#include "caster/Sourcetable.h"
#include "support/ScriptedCaster.h"
#include "support/SharedData.h"
#include "support/Str2strCaster.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Feeds sourcetable text to the reader and compares the parsed entries field by field, then has a
// bench download such text from a local caster. The parsing tests need no network: each passes a
// recorded or literal text to readSourcetable or a format to suggestedMode. The fetch tests aim a
// LinkBench at a caster and start fetchSourcetable, whose callback delivers either the text or a
// problem, never checked before a done flag is set. That callback needs a running event loop, so
// every wait goes through QTest::qWaitFor.
std::string fileText(const std::filesystem::path& path) {
    const std::vector<std::uint8_t> bytes = readFileBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

// Keeps the table's order and any duplicates, so comparing the result with a literal list checks
// order and count as well as names.
std::vector<std::string> mountpoints(const Sourcetable& table) {
    std::vector<std::string> names;
    for (const SourcetableStream& s : table.streams) names.push_back(s.mountpoint);
    return names;
}

// Fetches the table of the caster the bench is aimed at, running the event loop until done.
struct Fetched {
    std::optional<Sourcetable> table;
    std::string problem;
};
// Without text the table stays empty and the problem says why. A timeout is recorded with
// ADD_FAILURE, because the fatal ASSERT macros need a function returning void; the caller still
// gets an empty result and has to check it.
Fetched fetch(LinkBench& bench) {
    Fetched result;
    bool done = false;
    bench.fetchSourcetable([&](std::optional<std::string> text, const std::string& problem) {
        result = {text ? std::optional(readSourcetable(*text)) : std::nullopt, problem};
        done = true;
    });
    if (!QTest::qWaitFor([&] { return done; }, 20000)) ADD_FAILURE() << "the sourcetable fetch never ended";
    return result;
}

}  // namespace

TEST(Sourcetable, RecordedTableWithAllEntryKinds) {
    REQUIRE_SHARED_DATA(path, "ntrip_sourcetable_sample.txt");
    const Sourcetable table = readSourcetable(fileText(path));
    EXPECT_TRUE(table.complete);
    EXPECT_EQ(table.unreadLines, 0);
    EXPECT_EQ(mountpoints(table), (std::vector<std::string>{"VRS_3_2G", "MAC_3_2G", "FKP_3_2G", "EPS"}));
    // Fatal on a wrong count, since casters[2] is indexed next.
    ASSERT_EQ(table.casters.size(), 15u);
    EXPECT_EQ(table.casters[2].host, "www.sapos-ni-ntrip.de");
    EXPECT_EQ(table.casters[2].port, 2101);
    EXPECT_EQ(table.casters[2].identifier, "SAPOS-NI");
    ASSERT_EQ(table.networks.size(), 1u);
    EXPECT_EQ(table.networks[0].identifier, "SAPOS-AdV");
    EXPECT_EQ(table.networks[0].authentication, "B");

    const SourcetableStream& vrs = table.streams[0];
    EXPECT_EQ(vrs.identifier, "SAPOS_VRS_3");
    EXPECT_EQ(vrs.format, "RTCM3.1");
    EXPECT_EQ(vrs.formatDetails, "1004(1), 1005/1006, 1007/1008, 1012(1), 1021, 1023, 1025, 1030, 1031, 1032, 1033");
    EXPECT_EQ(vrs.carrier, 2);
    EXPECT_EQ(vrs.navSystems, "GPS+GLO");
    EXPECT_EQ(vrs.network, "SAPOS-AdV");
    EXPECT_EQ(vrs.country, "DEU");
    // The coordinates are optional. An absent one falls back to 0, which differs from 52.48 and
    // fails the check instead of reading an empty optional.
    EXPECT_DOUBLE_EQ(vrs.latitude.value_or(0), 52.48);
    EXPECT_DOUBLE_EQ(vrs.longitude.value_or(0), 13.30);
    EXPECT_TRUE(vrs.nmea);
    EXPECT_TRUE(vrs.networkSolution);
    EXPECT_EQ(vrs.generator, "SAPOS");
    EXPECT_EQ(vrs.compression, "none");
    EXPECT_EQ(vrs.authentication, "B");
    EXPECT_TRUE(vrs.fee);
    EXPECT_EQ(vrs.bitrate, 2000);
    EXPECT_EQ(table.streams[3].format, "RTCM2.3");
    EXPECT_EQ(table.streams[3].carrier, 0);
}

TEST(Sourcetable, VariantsAndFaultsCastersSend) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> mountpoints;
        bool complete;
        int unreadLines;
    };
    // The row with an unknown kind counts two unread lines: the STR without a mountpoint and the
    // XYZ line. The blank line and the one holding only spaces are not counted, and the end line
    // is recognised without a line break after it. In the row whose head never ends, the STR line
    // still belongs to the head, so it yields neither a stream nor an unread line.
    const Case cases[] = {
        {"LF line ends, no head, no end", "STR;A;Ident;RTCM 3.2\nSTR;B\n", {"A", "B"}, false, 0},
        {"CR LF after a SOURCETABLE head",
         "SOURCETABLE 200 OK\r\nServer: x\r\n\r\nSTR;A\r\nENDSOURCETABLE\r\n",
         {"A"},
         true,
         0},
        {"HTTP head of an NTRIP 2 caster",
         "HTTP/1.1 200 OK\r\nContent-Type: gnss/sourcetable\r\n\r\nSTR;A;x\r\n"
         "ENDSOURCETABLE\r\nSTR;after-the-end\r\n",
         {"A"},
         true,
         0},
        {"head that never ends", "SOURCETABLE 200 OK\r\nServer: x\r\nSTR;A\r\n", {}, false, 0},
        {"no mountpoint and an unknown kind", "STR;;x\r\nXYZ;1;2\r\nSTR;C\r\n\r\n  \r\nENDSOURCETABLE", {"C"}, true, 2},
        {"empty text", "", {}, false, 0},
    };
    for (const Case& c : cases) {
        const Sourcetable table = readSourcetable(c.text);
        EXPECT_EQ(mountpoints(table), c.mountpoints) << c.name;
        EXPECT_EQ(table.complete, c.complete) << c.name;
        // The separate completeness test must agree with the reader's own flag on the same text.
        EXPECT_EQ(sourcetableComplete(c.text), c.complete) << c.name;
        EXPECT_EQ(table.unreadLines, c.unreadLines) << c.name;
    }
}

TEST(Sourcetable, FieldsLeftOffOrUnreadableReadAsAbsent) {
    // Counting STR as field 0, latitude is field 9 and longitude field 10. The first entry stops
    // at field 10, so everything after it is left off; the second reaches field 19, one past the
    // misc field.
    const Sourcetable table = readSourcetable(
        "STR;A;id;RTCM 3.3;1077;x;GPS;;UKR;north;30,5\n"
        "STR;B;;;;;;;;48.1;350.5;1;0;;;N;N;9600;extra;more\n");
    ASSERT_EQ(table.streams.size(), 2u);
    const SourcetableStream& a = table.streams[0];
    EXPECT_EQ(a.carrier, 0);  // "x" is no number
    // "north" gives no latitude at all, which keeps an unreadable position apart from a real 0
    // degrees.
    EXPECT_FALSE(a.latitude.has_value());
    EXPECT_DOUBLE_EQ(a.longitude.value_or(0), 30.5);  // a comma as decimal mark
    EXPECT_FALSE(a.nmea);
    EXPECT_EQ(a.authentication, "");
    EXPECT_EQ(a.bitrate, 0);
    const SourcetableStream& b = table.streams[1];
    // 350.5 - 360 = -9.5, so longitudes come out signed.
    EXPECT_DOUBLE_EQ(b.longitude.value_or(0), -9.5);  // east of 180 is west
    EXPECT_TRUE(b.nmea);
    EXPECT_EQ(b.authentication, "N");
    EXPECT_EQ(b.bitrate, 9600);
    // Only field 18 is taken; "more" in field 19 is not joined to it.
    EXPECT_EQ(b.misc, "extra");
}

TEST(Sourcetable, FormatSuggestsTheMode) {
    // The major version alone decides: 2 gives DIFF and 3 gives RTK, with or without a space,
    // underscore, minor version or trailing words, and in either letter case. Other formats
    // suggest nothing.
    const std::pair<const char*, std::optional<StreamMode>> cases[] = {
        {"RTCM 2.3", StreamMode::DIFF}, {"RTCM2.1", StreamMode::DIFF}, {"rtcm_2", StreamMode::DIFF},
        {"RTCM 3.2", StreamMode::RTK},  {"RTCM3", StreamMode::RTK},    {"RTCM 3.1 MSM", StreamMode::RTK},
        {"RAW", std::nullopt},          {"CMR+", std::nullopt},        {"", std::nullopt},
    };
    for (const auto& [format, mode] : cases) EXPECT_EQ(suggestedMode(format), mode) << format;
}

TEST(SourcetableFetch, Str2strTableListsItsMountpoint) {
    Str2strCaster caster;
    // A caster that cannot start skips the test, so a machine without it does not report a
    // failure.
    if (!caster.start()) GTEST_SKIP() << caster.problem;
    LinkBench bench;
    bench.aimAt(caster.port);
    bench.controls.setText("MNTEdit", "");  // the table is asked for without a mountpoint
    const Fetched fetched = fetch(bench);
    // Fatal, because the table is dereferenced below; the message joins the bench's reason with
    // the caster's own output.
    ASSERT_TRUE(fetched.table.has_value()) << fetched.problem << caster.output();
    EXPECT_TRUE(fetched.table->complete);
    EXPECT_EQ(mountpoints(*fetched.table), std::vector<std::string>{"MNT"});
}

TEST(SourcetableFetch, AsksForTheRootWithTheCredentialsAndReadsAnNtrip2Table) {
    ScriptedCaster caster;
    LinkBench bench;
    bench.aimAt(caster.port());
    bench.controls.setChecked("Ntrip2CheckBox", true);
    bool done = false;
    std::optional<Sourcetable> table;
    // The fetch helper would block until the end, but here the request has to be examined and
    // answered while the fetch is pending.
    bench.fetchSourcetable([&](std::optional<std::string> text, const std::string&) {
        if (text) table = readSourcetable(*text);
        done = true;
    });
    const std::string expected = "GET / HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(caster.port()) +
                                 "\r\nNtrip-Version: Ntrip/2.0\r\nUser-Agent: NTRIP OrvixSatProbe/" +
                                 std::string(kBenchVersion) +
                                 "\r\n"
                                 "Authorization: Basic dXNlcjpwYXNz\r\nConnection: close\r\n\r\n";
    // Waiting for the expected length alone lets a wrong request through to the full comparison
    // below, which then shows what arrived.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return caster.connectionCount() == 1 && caster.received(0).size() >= qsizetype(expected.size()); },
        10000));
    EXPECT_EQ(caster.received(0).toStdString(), expected);
    // The table in chunks whose boundaries cut an entry; the caster keeps the connection open.
    caster.send(
        "HTTP/1.1 200 OK\r\nContent-Type: gnss/sourcetable\r\nTransfer-Encoding: chunked\r\n\r\n"
        "7\r\nSTR;VRS\r\n1D\r\n;id;RTCM 3.2\r\nSTR;DGPS;x;RTCM\r\n16\r\n 2.3\r\nENDSOURCETABLE\r\n\r\n0\r\n\r\n");
    // The chunk sizes are hexadecimal: 7 covers "STR;VRS", 1D is 29 bytes ending in "RTCM", and 16
    // is 22 bytes starting with " 2.3". As the connection stays open, the fetch must finish from
    // the data alone.
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 10000));
    ASSERT_TRUE(table.has_value());
    EXPECT_TRUE(table->complete);
    EXPECT_EQ(mountpoints(*table), (std::vector<std::string>{"VRS", "DGPS"}));
    // This format was split between the second and third chunk, so it is whole only if chunk
    // bodies are joined before lines are read.
    EXPECT_EQ(table->streams[1].format, "RTCM 2.3");
    EXPECT_EQ(bench.connectResets, 0);  // the stream's connection and state are not touched
}

TEST(SourcetableFetch, FailuresAreNamed) {
    struct Case {
        const char* name;
        QByteArray reply;  // empty: the caster closes without a word
        std::string problem;
    };
    // A 401 is quoted with its status line, while a 200 reply with no table after it gets a
    // message of its own.
    const Case cases[] = {
        {"refusal", "HTTP/1.1 401 Unauthorized\r\n\r\n", "Caster refused the request: HTTP/1.1 401 Unauthorized"},
        {"no table", "ICY 200 OK\r\n\r\n", "Caster did not send a sourcetable"},
        {"nothing", "", "Caster sent nothing"},
    };
    for (const Case& c : cases) {
        ScriptedCaster caster;
        LinkBench bench;
        bench.aimAt(caster.port());
        bool done = false;
        std::string problem;
        bench.fetchSourcetable([&](std::optional<std::string> table, const std::string& p) {
            EXPECT_FALSE(table.has_value()) << c.name;
            problem = p;
            done = true;
        });
        // The connection must exist before the test can answer on it or close it.
        ASSERT_TRUE(QTest::qWaitFor([&] { return caster.connectionCount() == 1; }, 10000));
        if (!c.reply.isEmpty()) caster.send(c.reply);
        // Closing ends the reply, which carries no length. With an empty reply it is the only
        // thing the bench sees.
        caster.closeLatest();
        ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 10000)) << c.name;
        EXPECT_EQ(problem, c.problem) << c.name;
    }
}

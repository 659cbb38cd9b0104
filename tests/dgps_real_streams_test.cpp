// The DGPS decoder on recorded RTCM 2 streams, message by message against gpsd's gpsdecode:
// type, header fields and, for types 1, 9 and 31, every satellite of the list.
#include "dgps/DgpsDecoder.h"
#include "support/SharedData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// A message with its values in gpsd's units: Z-count in seconds, corrections in metres and m/s.
struct Satellite {
    int ident = 0;
    int udre = 0;
    int iod = 0;       // GPS
    int change = 0;    // GLONASS
    int tod = 0;       // GLONASS
    double prc = 0;
    double rrc = 0;
};

struct Message {
    int type = 0;
    int station = 0;
    double zcount = 0;
    int seqnum = 0;
    int length = 0;
    int health = 0;
    std::vector<Satellite> satellites;
};

std::string describe(const Message& m) {
    std::ostringstream out;
    out << "type " << m.type << " station " << m.station << " zcount " << m.zcount << " seq " << m.seqnum
        << " length " << m.length << " sats";
    for (const Satellite& s : m.satellites) out << ' ' << s.ident;
    return out.str();
}

// Flat "key":value pairs of one JSON object (numbers, true/false, quoted strings); a value
// that opens an array or object ends the scan.
std::map<std::string, std::string> pairs(const std::string& object) {
    std::map<std::string, std::string> out;
    std::size_t at = object.find('"');
    while (at != std::string::npos) {
        const std::size_t keyEnd = object.find('"', at + 1);
        if (keyEnd == std::string::npos || keyEnd + 1 >= object.size() || object[keyEnd + 1] != ':') break;
        const std::string key = object.substr(at + 1, keyEnd - at - 1);
        std::size_t valueStart = keyEnd + 2, valueEnd;
        if (valueStart >= object.size() || object[valueStart] == '[' || object[valueStart] == '{') break;
        if (object[valueStart] == '"') {
            valueEnd = object.find('"', valueStart + 1);
            if (valueEnd == std::string::npos) break;
            out[key] = object.substr(valueStart + 1, valueEnd - valueStart - 1);
            ++valueEnd;
        } else {
            valueEnd = object.find_first_of(",}", valueStart);
            out[key] = object.substr(valueStart, valueEnd == std::string::npos ? std::string::npos : valueEnd - valueStart);
        }
        at = valueEnd == std::string::npos ? valueEnd : object.find('"', valueEnd);
    }
    return out;
}

int asInt(const std::map<std::string, std::string>& p, const std::string& key) {
    const auto it = p.find(key);
    if (it == p.end()) return 0;
    if (it->second == "true") return 1;
    if (it->second == "false") return 0;
    return std::atoi(it->second.c_str());
}

double asDouble(const std::map<std::string, std::string>& p, const std::string& key) {
    const auto it = p.find(key);
    return it == p.end() ? 0.0 : std::atof(it->second.c_str());
}

std::optional<Message> parseGpsdLine(const std::string& line) {
    if (line.find("\"class\":\"RTCM2\"") == std::string::npos) return std::nullopt;
    const std::size_t array = line.find("\"satellites\":[");
    const auto head = pairs(line.substr(0, array));
    Message m;
    m.type = asInt(head, "type");
    m.station = asInt(head, "station_id");
    m.zcount = asDouble(head, "zcount");
    m.seqnum = asInt(head, "seqnum");
    m.length = asInt(head, "length");
    m.health = asInt(head, "station_health");
    if (array != std::string::npos) {
        const std::string list = line.substr(array, line.find(']', array) - array);
        for (std::size_t at = list.find('{'); at != std::string::npos; at = list.find('{', at + 1)) {
            const auto p = pairs(list.substr(at, list.find('}', at) - at));
            m.satellites.push_back({asInt(p, "ident"), asInt(p, "udre"), asInt(p, "iod"), asInt(p, "change"),
                                    asInt(p, "tod"), asDouble(p, "prc"), asDouble(p, "rrc")});
        }
    }
    return m;
}

bool onPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path ? path : "");
    for (std::string dir; std::getline(dirs, dir, ':');)
        if (!dir.empty() && ::access((std::filesystem::path(dir) / program).c_str(), X_OK) == 0) return true;
    return false;
}

std::vector<Message> gpsdecode(const std::filesystem::path& file) {
    std::vector<Message> out;
    const std::string command = "gpsdecode -j < '" + file.string() + "'";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return out;
    std::string line;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, pipe)) {
        line += buffer;
        if (line.empty() || line.back() != '\n') continue;
        if (auto m = parseGpsdLine(line)) out.push_back(*m);
        line.clear();
    }
    ::pclose(pipe);
    return out;
}

// Our decoder's messages in the same units: the scale factor picks the coarse or fine step.
std::vector<Message> ours(const std::vector<std::uint8_t>& bytes) {
    DgpsDecoder d;
    InitDgpsDecoder(d);
    std::vector<Message> out;
    for (std::uint8_t b : bytes) {
        const int type = FeedDgpsByte(d, b);
        if (type <= 0) continue;
        Message m{type, d.stationId, d.modifiedZCount * 0.6, d.sequenceNumber, d.dataWordCount, d.stationHealth, {}};
        EXPECT_EQ(type, d.messageType);
        if (type == 1 || type == 9)
            for (int i = 0; i < d.gpsCount; ++i) {
                const DgpsGpsEntry& e = d.gps[i];
                m.satellites.push_back({e.satelliteId, e.udre, e.issueOfData, 0, 0,
                                        e.pseudorangeCorrection * (e.scaleFactor ? 0.32 : 0.02),
                                        e.rangeRateCorrection * (e.scaleFactor ? 0.032 : 0.002)});
            }
        if (type == 31 || type == 34)
            for (int i = 0; i < d.glonassCount; ++i) {
                const DgpsGlonassEntry& e = d.glonass[i];
                m.satellites.push_back({e.satelliteId, e.udre, 0, e.changeOfEphemeris, e.timeOfDay,
                                        e.pseudorangeCorrection * (e.scaleFactor ? 0.32 : 0.02),
                                        e.rangeRateCorrection * (e.scaleFactor ? 0.032 : 0.002)});
            }
        out.push_back(m);
    }
    return out;
}

bool sameHeader(const Message& a, const Message& b) {
    return a.type == b.type && a.station == b.station && a.seqnum == b.seqnum && std::fabs(a.zcount - b.zcount) < 0.05;
}

void expectSame(const Message& mine, const Message& theirs) {
    EXPECT_TRUE(sameHeader(mine, theirs)) << describe(mine) << " vs " << describe(theirs);
    EXPECT_EQ(mine.length, theirs.length);
    EXPECT_EQ(mine.health, theirs.health);
    if (mine.type != 1 && mine.type != 9 && mine.type != 31) return;
    ASSERT_EQ(mine.satellites.size(), theirs.satellites.size()) << describe(mine) << " vs " << describe(theirs);
    for (std::size_t i = 0; i < mine.satellites.size(); ++i) {
        const Satellite& a = mine.satellites[i];
        const Satellite& b = theirs.satellites[i];
        SCOPED_TRACE(describe(mine) + ", satellite " + std::to_string(i));
        EXPECT_EQ(a.ident, b.ident);
        EXPECT_EQ(a.udre, b.udre);
        EXPECT_NEAR(a.prc, b.prc, 0.0006);
        EXPECT_NEAR(a.rrc, b.rrc, 0.0006);
        if (mine.type == 31) {
            EXPECT_EQ(a.change, b.change);
            EXPECT_EQ(a.tod, b.tod);
        } else {
            EXPECT_EQ(a.iod, b.iod);
        }
    }
}

struct Stream {
    const char* name;
    const char* file;
};

void PrintTo(const Stream& stream, std::ostream* out) { *out << stream.file; }

class DgpsRealStream : public ::testing::TestWithParam<Stream> {};

}  // namespace

// Every message of the stream is found, with the header and lists gpsdecode reports. gpsdecode
// only starts reporting once its packet sniffer has locked on, so it may miss a few messages at
// the start of a file: those are the only ones allowed to be ours alone.
TEST_P(DgpsRealStream, MatchesGpsdecodeMessageByMessage) {
    REQUIRE_SHARED_DATA(path, GetParam().file);
    if (!onPath("gpsdecode")) GTEST_SKIP() << "gpsdecode (Debian gpsd-clients) is not installed";

    const std::vector<Message> mine = ours(readFileBytes(path));
    const std::vector<Message> theirs = gpsdecode(path);
    ASSERT_FALSE(theirs.empty()) << "gpsdecode reported no RTCM2 message";

    std::size_t skip = 0;
    while (skip < mine.size() && !sameHeader(mine[skip], theirs.front())) ++skip;
    ASSERT_LE(skip, 8u) << "gpsdecode's first message " << describe(theirs.front()) << " is not near our start";
    ASSERT_EQ(mine.size() - skip, theirs.size());
    for (std::size_t i = 0; i < theirs.size(); ++i) {
        SCOPED_TRACE("message " + std::to_string(i) + " of gpsdecode");
        expectSame(mine[skip + i], theirs[i]);
    }
    // Messages gpsdecode did not report are genuine: same station, and their 3-bit sequence
    // numbers run on without a gap into gpsdecode's first message.
    for (std::size_t i = 0; i < skip; ++i) {
        EXPECT_EQ(mine[i].station, theirs.front().station) << describe(mine[i]);
        EXPECT_EQ((mine[i].seqnum + 1) % 8, mine[i + 1].seqnum) << describe(mine[i]);
    }
    if (skip > 0) std::printf("gpsdecode started reporting at our message %zu of %zu\n", skip, mine.size());
}

// Byte for byte the file decodes without a parity failure, and the lists seen by a reader that
// only looks after each 256-byte chunk are those of the last message of each kind so far.
TEST_P(DgpsRealStream, ChunkedReadingSeesTheLastListOfEachKind) {
    REQUIRE_SHARED_DATA(path, GetParam().file);
    const std::vector<std::uint8_t> bytes = readFileBytes(path);
    DgpsDecoder d;
    InitDgpsDecoder(d);
    std::vector<int> lastGps, lastGlonass;
    for (std::size_t at = 0; at < bytes.size(); at += 256) {
        for (std::size_t i = at; i < std::min(bytes.size(), at + 256); ++i) {
            const int r = FeedDgpsByte(d, bytes[i]);
            if ((bytes[i] & 0xC0) == 0x40) {
                EXPECT_NE(r, -1) << "parity failure at byte " << i;
            }
            if (r == 1 || r == 9) {
                lastGps.clear();
                for (int k = 0; k < d.gpsCount; ++k) lastGps.push_back(d.gps[k].satelliteId);
            }
            if (r == 31 || r == 34) {
                lastGlonass.clear();
                for (int k = 0; k < d.glonassCount; ++k) lastGlonass.push_back(d.glonass[k].satelliteId);
            }
        }
        std::vector<int> gps, glonass;
        for (int k = 0; k < d.gpsCount; ++k) gps.push_back(d.gps[k].satelliteId);
        for (int k = 0; k < d.glonassCount; ++k) glonass.push_back(d.glonass[k].satelliteId);
        EXPECT_EQ(gps, lastGps);
        EXPECT_EQ(glonass, lastGlonass);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Captures, DgpsRealStream,
    ::testing::Values(Stream{"bend", "rtcm2_bend_types1-3-18-19-22-23-24.rtcm2"},
                      Stream{"naujoks", "rtcm2_naujoks_types1-3-14-16-31.rtcm2"}),
    [](const auto& info) { return std::string(info.param.name); });

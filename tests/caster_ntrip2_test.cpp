// NTRIP 2.0 reception (the HTTP reply head and the chunked transfer coding removed before the
// stream reaches the handlers and capture files) and casters addressed by host name.
#include "platform/BenchVersion.h"
#include "caster/CasterHost.h"
#include "caster/ChunkedDecoder.h"
#include "caster/LinkBench.h"
#include "support/ScriptedCaster.h"
#include "support/SharedData.h"

#include <gtest/gtest.h>

#include <QFile>

#include <random>
#include <string>

namespace {

// `body` in chunks of the given sizes, in turn, with an extension on every other size line
// and a trailer after the last chunk.
std::string chunked(const std::string& body, const std::vector<std::size_t>& sizes) {
    std::string out;
    std::size_t at = 0;
    for (std::size_t i = 0; at < body.size(); ++i) {
        // The last chunk is cut to what is left: 3000 bytes with sizes 1, 255, 16, 4096, 7 give
        // chunks of 1, 255, 16 and 2728, and the 7 is not reached. The sizes must not be empty or
        // hold a zero, since a zero would write an end marker into the middle of the body.
        const std::size_t size = std::min(sizes[i % sizes.size()], body.size() - at);
        char line[32];
        // Odd-numbered chunks get uppercase digits and the extension, the others lowercase digits
        // alone, so both spellings are covered: 255 as the second chunk is written
        // "FF;name=value". Even a 16-digit size needs only 30 bytes here, terminator included, so
        // the line fits its buffer.
        std::snprintf(line, sizeof line, i % 2 ? "%zX;name=value\r\n" : "%zx\r\n", size);
        out += line + body.substr(at, size) + "\r\n";
        at += size;
    }
    return out + "0\r\nExpires: never\r\n\r\n";
}

// One decoder takes all the pieces, so whatever it must remember between calls is put to the test.
// Feeding goes on after a finished or corrupt result, and `state` ends up as the answer to the
// last call. With empty input `state` keeps the caller's value, and `piece` must be above zero or
// the loop would not advance.
std::string decodeInPieces(const std::string& coded, std::size_t piece, ChunkedDecoder::State& state) {
    ChunkedDecoder decoder;
    std::string body;
    for (std::size_t at = 0; at < coded.size(); at += piece)
        state = decoder.feed(reinterpret_cast<const std::uint8_t*>(coded.data() + at),
                             std::min(piece, coded.size() - at), body);
    return body;
}

}  // namespace

TEST(ChunkedDecoder, BodyComesOutWholeHoweverThePiecesFall) {
    std::string body;
    // 37 shares no factor with 256, so every 256 bytes in a row hold each byte value once. The
    // data therefore contains the very characters that frame the chunks, and only the counted
    // sizes can tell them apart.
    for (int i = 0; i < 3000; ++i) body.push_back(static_cast<char>(i * 37 % 256));  // CR, LF and zero bytes included
    const std::string coded = chunked(body, {1, 255, 16, 4096, 7});
    // Pieces of one byte part every CR from its LF and every digit from the next; the last entry
    // hands over the whole coded text in a single call.
    for (const std::size_t piece : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{256}, coded.size()}) {
        ChunkedDecoder::State state = ChunkedDecoder::State::Reading;
        EXPECT_EQ(decodeInPieces(coded, piece, state), body) << piece;
        EXPECT_EQ(state, ChunkedDecoder::State::Finished) << piece;
    }
}

TEST(ChunkedDecoder, CorruptCodingStopsTheBody) {
    struct Case {
        const char* name;
        std::string coded;
        std::string body;  // what comes out before the fault
    };
    // `body` is what was delivered before the fault. In the third case the three announced bytes
    // are out before the "d" turns up where the CR belongs. The nine-digit size is 4294967296, one
    // more than 32 bits can hold.
    const Case cases[] = {
        {"no size", "\r\nabc", ""},
        {"size not hexadecimal", "zz\r\nabc", ""},
        {"data longer than its size", "3\r\nabcd\r\n", "abc"},
        {"size of nine digits", "100000000\r\n", ""},
        {"CR without LF after the size", "3\rabc", ""},
    };
    for (const Case& c : cases) {
        ChunkedDecoder::State state = ChunkedDecoder::State::Reading;
        // A well-formed chunk follows each fault. It must add nothing to the body and must not
        // bring the state back from Corrupt, so the decoder may not pick up again at the next
        // valid size line.
        EXPECT_EQ(decodeInPieces(c.coded + "5\r\nlater\r\n", 1, state), c.body) << c.name;
        EXPECT_EQ(state, ChunkedDecoder::State::Corrupt) << c.name;
    }
}

TEST(CasterHost, NamesAndNumbers) {
    struct Case {
        std::string typed;
        std::string text;
        std::string problem;
    };
    const std::string longLabel = std::string(64, 'a').append(".com");  // one label past 63 characters
    const Case cases[] = {
        {"localhost", "localhost", ""},
        {" caster.example-1.com ", "caster.example-1.com", ""},
        {"rtk2go.com.", "rtk2go.com.", ""},
        {"127.  0.  0.  1", "127.0.0.1", ""},
        {"bad_name.com", "", "address \"bad_name.com\" is not a host name"},
        {"-caster.com", "", "address \"-caster.com\" is not a host name"},
        {"caster..com", "", "address \"caster..com\" is not a host name"},
        {longLabel, "", "address \"" + longLabel + "\" is not a host name"},
        {"10.0.0.300", "", "address number 300 is above 255"},
    };
    for (const Case& c : cases) {
        const CheckedText read = readCasterHost(c.typed, "address");
        EXPECT_EQ(read.problem, c.problem) << c.typed;
        // The text is compared only for accepted input; what it holds beside a problem is left
        // open.
        if (c.problem.empty()) {
            EXPECT_EQ(read.text, c.text) << c.typed;
        }
    }
}

TEST(CasterByName, LocalhostIsResolvedAndNamedInTheRequest) {
    ScriptedCaster caster;
    LinkBench bench;
    bench.controls.setText("IPMaskEdit", "localhost");
    bench.controls.setText("PortEdit", std::to_string(caster.port()));
    bench.connect();
    const std::string expected = "GET /MNT HTTP/1.1\r\nHost: localhost:" + std::to_string(caster.port()) +
                                 "\r\nNtrip-Version: Ntrip/1.0\r\nUser-Agent: Ntrip ExampleClient/2.0\r\n"
                                 "Authorization: Basic dXNlcjpwYXNz\r\nConnection: close\r\n\r\n";
    // The request may arrive in several reads, so its full length is awaited before comparing. The
    // count is tested first, so `received(0)` is asked for only once that connection exists. With
    // `>=`, surplus bytes still reach the comparison and fail it.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return caster.connectionCount() == 1 && caster.received(0).size() >= qsizetype(expected.size()); },
        10000));
    EXPECT_EQ(caster.received(0).toStdString(), expected);
    EXPECT_EQ(std::string(bench.session.params().host), "localhost:" + std::to_string(caster.port()));
    EXPECT_TRUE(bench.logHas("Connected"));
}

TEST(CasterByName, NameThatDoesNotResolveIsReported) {
    LinkBench bench;
    bench.controls.setText("IPMaskEdit", "no-such-caster.invalid");  // a name that never resolves
    bench.controls.setText("PortEdit", "2101");
    bench.link.setWaitLimits(std::chrono::seconds(20), std::chrono::seconds(5));
    bench.connect();
    // Nothing is pumped between `connect()` and these checks, so the failed lookup must be
    // reported and the controls reset by the time the call returns.
    EXPECT_EQ(bench.controls.logLines().back(), "Can't connect to server: no-such-caster.invalid not found");
    EXPECT_TRUE(bench.controls.isEnabled("ServerConnectButton"));
    EXPECT_FALSE(bench.controls.isTimerActive("TCPReceiveTimer"));
}

// Each test starts with the NTRIP 2.0 request already received and checked, and has only to play
// the caster's reply. What gets past the head and the chunk coding ends up in `handled` and in the
// RTK capture file.
class Ntrip2Caster : public ::testing::Test {
protected:
    void SetUp() override {
        bench.aimAt(caster.port());
        bench.controls.setChecked("Ntrip2CheckBox", true);
        bench.selectMode(static_cast<int>(StreamMode::RTK));
        // The handler has to be in place before connecting. It stores the same bytes twice, so a
        // test can compare what was dispatched with what was written to disk.
        bench.onChunk(StreamMode::RTK, [this](std::span<const std::uint8_t> chunk) {
            handled += std::string(reinterpret_cast<const char*>(chunk.data()), chunk.size());
            bench.captures.AppendCapture(bench.captures.rtk, chunk.data(), static_cast<int>(chunk.size()));
        });
        bench.connect();
        const std::string request = "GET /MNT HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(caster.port()) +
                                    "\r\nNtrip-Version: Ntrip/2.0\r\nUser-Agent: NTRIP OrvixSatProbe/" +
                                    std::string(kBenchVersion) +
                                    "\r\n"
                                    "Authorization: Basic dXNlcjpwYXNz\r\nConnection: close\r\n\r\n";
        // A fatal failure in SetUp keeps the test body from running, so no test replies to a
        // request that is late or wrong.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return caster.connectionCount() == 1 && caster.received(0).size() >= qsizetype(request.size()); },
            10000));
        ASSERT_EQ(caster.received(0).toStdString(), request);
    }

    // A file that can't be opened reads as empty, the same as a capture without bytes.
    std::string captured() {
        QFile file(QString::fromStdString(bench.captures.pathOf(bench.captures.rtk).string()));
        return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
    }

    ScriptedCaster caster;
    LinkBench bench;
    std::string handled;
};

TEST_F(Ntrip2Caster, ChunkedStreamReachesHandlerAndCaptureFileAsTheBareRtcm) {
    REQUIRE_SHARED_DATA(path, "rtcm3_testglo_1004-1012-1005-1019-1020.rtcm3");
    const std::vector<std::uint8_t> bytes = readFileBytes(path);
    const std::string stream(bytes.begin(), bytes.end());
    // Chunks of odd sizes, so their boundaries fall inside RTCM frames, sent in pieces that cut
    // the head and the size lines.
    const std::string wire =
        "HTTP/1.1 200 OK\r\nNtrip-Version: Ntrip/2.0\r\nContent-Type: gnss/data\r\n"
        "Transfer-Encoding: chunked\r\n\r\n" +
        chunked(stream, {97, 300, 13, 1024, 5});
    // The fixed seed gives the same cuts in every run, so a failure can be repeated. Pieces are 1
    // to 700 bytes long, and pumping after each one lets the bench read between sends.
    std::mt19937 random(16);
    for (std::size_t at = 0; at < wire.size();) {
        const std::size_t piece = std::min<std::size_t>(1 + random() % 700, wire.size() - at);
        caster.send(QByteArray(wire.data() + at, static_cast<qsizetype>(piece)));
        at += piece;
        bench.pumpFor(2);
    }
    ASSERT_TRUE(bench.pumpUntil([&] { return handled.size() >= stream.size(); })) << handled.size();
    // The wait above ends as soon as enough bytes are there; this extra time lets surplus ones,
    // such as a trailer taken for data, arrive and break the equality.
    bench.pumpFor(50);
    EXPECT_TRUE(handled == stream);
    EXPECT_TRUE(captured() == stream) << captured().size() << " of " << stream.size();
}

TEST_F(Ntrip2Caster, PlainBodyLosesOnlyTheHead) {
    const std::string head = "HTTP/1.1 200 OK\nContent-Type: gnss/data\n\n";
    // The length is given because the second byte is zero: without it the string would end after
    // one byte. The head uses bare LF line ends and names no transfer coding, so the seven bytes
    // must come through untouched.
    caster.send(QByteArray::fromStdString(head + std::string("\xD3\x00\x13rest", 7)));
    ASSERT_TRUE(bench.pumpUntil([&] { return handled.size() >= 7; }));
    EXPECT_EQ(handled, std::string("\xD3\x00\x13rest", 7));
}

TEST_F(Ntrip2Caster, SourcetableInsteadOfTheStreamEndsTheReception) {
    caster.send("HTTP/1.1 200 OK\r\nContent-Type: gnss/sourcetable\r\n\r\nSTR;OTHER;;RTCM 3.2\r\nENDSOURCETABLE\r\n");
    ASSERT_TRUE(bench.pumpUntil([&] { return bench.logHas("Caster has no mountpoint MNT: it sent its sourcetable"); }));
    EXPECT_TRUE(handled.empty());
    EXPECT_TRUE(bench.controls.isEnabled("ServerConnectButton"));
    EXPECT_FALSE(bench.controls.isTimerActive("TCPReceiveTimer"));
}

TEST_F(Ntrip2Caster, CorruptCodingIsReportedAndNothingFalseIsDispatched) {
    // The first chunk is sound and must be delivered. "not a size" fails at its first letter, and
    // the valid chunk behind it must be dropped, which leaves "RTCM" alone in `handled`.
    caster.send("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n4\r\nRTCM\r\nnot a size\r\n4\r\nmore\r\n");
    ASSERT_TRUE(bench.pumpUntil(
        [&] { return bench.logHas("Caster's chunked stream is corrupt; the rest of this connection is dropped"); }));
    bench.pumpFor(50);
    EXPECT_EQ(handled, "RTCM");
}

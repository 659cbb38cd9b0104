/*
 * Runs byte strings through a reply line reader and checks that its results, its position and its
 * log lines agree. A line ends at CR LF, is judged as accepted or rejected, and leaves the reader
 * ready for the next one. The reader keeps the unfinished line between calls, so strings fed to
 * one reader in turn continue the same line.
 */
#include "caster/ReplyLineReader.h"
#include "support/RecordingLog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Feeds the bytes one by one and returns every non-zero result in order.
std::vector<int> feed(ReplyLineReader& reader, RecordingLog& log, const std::string& bytes) {
    std::vector<int> results;
    // Zero stands for a line still open and also for an overflow, so only the log and the position
    // tell these apart.
    for (const char c : bytes)
        if (const int result = feedReplyByte(reader, static_cast<std::uint8_t>(c), log)) results.push_back(result);
    return results;
}

}  // namespace

TEST(ReplyLineReader, JudgesTheFirstCompleteLine) {
    struct Case {
        std::string bytes;
        std::vector<int> results;
    };
    // The first ten characters decide: text after "ICY 200 OK" is accepted, while "ICY 200 O" is
    // one short and rejected.
    const Case cases[] = {
        {"ICY 200 OK\r\n", {ReplyAccepted}},
        {"ICY 200 OK and more\r\n", {ReplyAccepted}},
        {"HTTP/1.0 401 Unauthorized\r\n", {ReplyRejected}},
        {"HTTP/1.1 200 OK\r\n", {ReplyRejected}},
        {"SOURCETABLE 200 OK\r\n", {ReplyRejected}},
        {"ICY 200\r\n", {ReplyRejected}},
        {"ICY 200 O\r\n", {ReplyRejected}},
        {"\r\n", {ReplyRejected}},
        // A LF without CR, or at position 0, is an ordinary byte.
        {"ICY 200 OK\n", {}},
        {"\nICY 200 OK\r\n", {ReplyRejected}},
        {"\r\r\n", {ReplyRejected}},
        {"ICY 200 OK\r\nHTTP/1.0 401\r\n", {ReplyAccepted, ReplyRejected}},
    };
    for (const Case& c : cases) {
        ReplyLineReader reader;
        RecordingLog log;
        EXPECT_EQ(feed(reader, log, c.bytes), c.results) << c.bytes;
        std::vector<std::string> expectedLog;
        // Each completed line logs two entries, whatever the verdict: the last case expects four,
        // the lone LF none.
        for (std::size_t i = 0; i < c.results.size(); ++i) {
            expectedLog.push_back("**** NTRIP STRING CAME");
            expectedLog.push_back("");
        }
        EXPECT_EQ(log.lines(), expectedLog) << c.bytes;
    }
}

TEST(ReplyLineReader, ALineSplitOverChunksEndsWhenItsLfArrives) {
    ReplyLineReader reader;
    RecordingLog log;
    EXPECT_TRUE(feed(reader, log, "ICY 2").empty());
    EXPECT_TRUE(feed(reader, log, "00 OK\r").empty());
    // Ten characters plus the CR, which is stored like the rest.
    EXPECT_EQ(reader.position, 11);
    EXPECT_EQ(feed(reader, log, "\n"), std::vector<int>{ReplyAccepted});
    EXPECT_EQ(reader.position, 0);
}

TEST(ReplyLineReader, OverflowDropsTheLineAndStartsAgain) {
    ReplyLineReader reader;
    RecordingLog log;
    EXPECT_TRUE(feed(reader, log, std::string(1000, 'x')).empty());
    EXPECT_EQ(reader.position, 1000);
    EXPECT_TRUE(log.lines().empty());

    // Byte 1001 is dropped along with the line: position 0, not 1.
    EXPECT_TRUE(feed(reader, log, "y").empty());
    EXPECT_EQ(reader.position, 0);
    EXPECT_EQ(log.lines(), std::vector<std::string>{"*****NTRIP BUFFER OVERFLOW..."});

    // Collection starts again with the next byte.
    EXPECT_EQ(feed(reader, log, "ICY 200 OK\r\n"), std::vector<int>{ReplyAccepted});
}

TEST(ReplyLineReader, ALineFillingTheWholeBufferStillCompletes) {
    ReplyLineReader reader;
    RecordingLog log;
    // 10 + 989 + 1 fill all 1000 places. The LF must therefore be recognised as a line end before
    // the buffer counts as full.
    EXPECT_TRUE(feed(reader, log, "ICY 200 OK" + std::string(989, 'x') + "\r").empty());
    EXPECT_EQ(reader.position, 1000);
    EXPECT_EQ(feed(reader, log, "\n"), std::vector<int>{ReplyAccepted});
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"**** NTRIP STRING CAME", ""}));
}

// The message builders: each frame byte for byte against the frame written out by hand, and the
// receiver's reports read back through the frame reader into their decoded records.
#include "binr/BinrFrameReader.h"
#include "binr/BinrMessages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// The name is printed when the two byte strings differ, since the cases share one loop.
struct BuiltCase {
    const char* name;
    Bytes built;
    Bytes byHand;
};

TEST(BinrMessages, FramesByteForByte) {
    // The body is 68 zero bytes and the status. Of the last four bytes, the first two are the
    // status and its double, the other two close the frame.
    Bytes solution{0x10, 0x88};
    solution.resize(2 + 68, 0x00);
    solution.insert(solution.end(), {0x10, 0x10, 0x10, 0x03});  // status 0x10 is doubled
    // A frame is 0x10, the id, the body and 0x10 0x03. Each 0x10 in the body is sent twice, so
    // that it cannot be taken for the closing pair. Numbers go low byte first: 0x80100002 becomes
    // 02 00 10 80, then 02 00 10 10 80.
    const BuiltCase cases[] = {
        {"restart", binr::restartFrame(), {0x10, 0x01, 0x00, 0x01, 0x21, 0x01, 0x00, 0x00, 0x10, 0x03}},
        {"request for the 0x6F reports", binr::assistRequestOutputFrame(), {0x10, 0xD7, 0x0C, 0x01, 0x10, 0x03}},
        {"end of transfer", binr::transferEndFrame(), {0x10, 0x27, 0x01, 0x10, 0x03}},
        {"plain frame with a DLE in the body",
         binr::plainFrame(0x62, Bytes{0x01, 0x05, 0x10, 0x07}),
         {0x10, 0x62, 0x01, 0x05, 0x10, 0x10, 0x07, 0x10, 0x03}},
        {"empty body", binr::plainFrame(0x41, Bytes{}), {0x10, 0x41, 0x10, 0x03}},
        {"0x6F with a DLE in its masks",
         binr::assistRequestFrame(2, 0x0120, 0x80100002),
         {0x10, 0x6F, 0x02, 0x20, 0x01, 0x02, 0x00, 0x10, 0x10, 0x80, 0x10, 0x03}},
        {"0x88 with status 0x10", binr::navigationSolutionFrame(0x10), solution},
    };
    for (const auto& c : cases) EXPECT_EQ(c.built, c.byHand) << c.name;
}

struct ReportCase {
    std::uint8_t system;
    std::uint16_t messages;
    std::uint32_t satellites;
};

// PushByte is fed byte by byte, and its result for the final byte is the id of the completed
// message. One reader serves all frames, so each must leave it ready for the next.
TEST(BinrMessages, ReportsReadBackIntoTheirRecords) {
    BinrFrameReader reader;
    for (const std::uint8_t status : {0x00, 0x01, 0x10, 0xFF}) {
        // Reset for each frame, so an id left from the previous one cannot satisfy the check.
        int last = 0;
        for (std::uint8_t b : binr::navigationSolutionFrame(status)) last = reader.PushByte(b);
        EXPECT_EQ(last, binr::kNavigationSolutionId);
        EXPECT_EQ(reader.bodyLength(), binr::kNavigationSolutionBodyLength);
        EXPECT_EQ(reader.msg88.status, status);
    }
    // The last report is the hard one: six of its seven body bytes are 0x10 and travel doubled,
    // yet the body length must count each once.
    const ReportCase reports[] = {{1, 0x003F, 0xFFFFFFFF}, {2, 0x0020, 0x00100001}, {1, 0x1010, 0x10101010}};
    for (const auto& r : reports) {
        int last = 0;
        for (std::uint8_t b : binr::assistRequestFrame(r.system, r.messages, r.satellites)) last = reader.PushByte(b);
        EXPECT_EQ(last, binr::kAssistRequestId);
        EXPECT_EQ(reader.bodyLength(), binr::kAssistRequestBodyLength);
        EXPECT_EQ(reader.msg6F.system, r.system);
        EXPECT_EQ(reader.msg6F.message_mask, r.messages);
        EXPECT_EQ(reader.msg6F.satellite_mask, r.satellites);
    }
}

}  // namespace

// The assistance store fed the way the caster link feeds it: chunks through the reply line into
// the parser, with the log lines and indicators the operator sees.
#include "assist/AssistFrames.h"
#include "assist/AssistStore.h"
#include "assist/AssistedChunkHandler.h"
#include "support/ManualClock.h"
#include "support/ManualScheduler.h"
#include "support/RecordingAssistedPage.h"
#include "support/RecordingLog.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// The CR LF ends the reply line; what follows it in the same chunk already belongs to the frame
// stream.
const Bytes kReply = text("ICY 200 OK\r\n");

class AssistStoreTest : public ::testing::Test {
protected:
    // Passes one chunk on and returns the handler's answer: 1 to carry on, 2 when a message
    // arrived that is already stored. Store and reader live in the fixture, so state carries over
    // from one call to the next.
    int Feed(const Bytes& chunk) {
        return feedAssistChunk(store, chunk.data(), static_cast<int>(chunk.size()), reader, page, log);
    }
    // Accepts a reply line and forgets the log lines it caused.
    void Connect() {
        // The reset empties the slot states but keeps their lengths, and it does not touch the
        // page. A failed assertion here leaves only this helper, not the test that called it.
        resetAssistStore(store);
        ASSERT_EQ(Feed(kReply), 1);
        log.clearLog();
    }
    // The log without the per-chunk "bytes N" lines and the empty lines after them.
    Lines Arrivals() const {
        // Takes out each "bytes N" line together with the line after it, which leaves the reply,
        // arrival and error lines in their order.
        Lines lines;
        const Lines& all = log.lines();
        for (std::size_t i = 0; i < all.size(); ++i) {
            if (all[i].rfind("bytes ", 0) == 0) {
                ++i;  // the empty line the CR LF leaves
                continue;
            }
            lines.push_back(all[i]);
        }
        return lines;
    }

    AssistStore store;
    BinrFrameReader reader;
    RecordingLog log;
    RecordingAssistedPage page;
};

TEST_F(AssistStoreTest, ReplyLineSplitOverTwoChunksThenFramesInTheSameChunk) {
    resetAssistStore(store);
    // The half line is no error: it answers 1 and is held until the next chunk completes it.
    EXPECT_EQ(Feed(text("ICY 200")), 1);
    EXPECT_EQ(Feed(text(" OK\r\n") + plainFrame(0x6B, body(15, {0x01}))), 1);
    // The second chunk counts 5 bytes for the rest of the reply and 19 for the frame, which is the
    // 15-byte body plus two bytes of framing at either end. The arrival line shows the slot as it
    // was before storing, hence state 0 and 0 bytes.
    EXPECT_EQ(log.lines(),
              (Lines{"bytes 7", "", "bytes " + std::to_string(5 + 19), "", "**** NTRIP STRING CAME", "",
                     "*****ICY 200 OK", "", "**********BinrASSIST 6B Recieved.. state: 0 .. received bytes: 0"}));
    EXPECT_EQ(store.slot_6B.state, SlotStored);
    EXPECT_EQ(store.slot_6B.length, 15);
    // The slot keeps the body alone, without the framing bytes.
    EXPECT_EQ(Bytes(store.slot_6B.bytes.begin(), store.slot_6B.bytes.begin() + 15), body(15, {0x01}));
}

TEST_F(AssistStoreTest, ARejectedReplyLineKeepsTheStreamAwayFromTheParser) {
    resetAssistStore(store);
    EXPECT_EQ(Feed(text("SOURCETABLE 200 OK\r\n") + plainFrame(0x6B, body(15))), 1);
    // The rejection outlasts its chunk: a valid frame in the next one is not parsed either, and
    // the answer is still 1.
    EXPECT_EQ(Feed(plainFrame(0x6A, body(20))), 1);
    EXPECT_EQ(store.slot_6B.state, SlotEmpty);
    EXPECT_EQ(store.slot_6A.state, SlotEmpty);
    EXPECT_EQ(Arrivals(), (Lines{"**** NTRIP STRING CAME", ""}));
}

TEST_F(AssistStoreTest, ARepeatedMessageAnswersTwoAndTheRestOfTheChunkIsLeft) {
    Connect();
    const Bytes time = plainFrame(0x6B, body(14));
    EXPECT_EQ(Feed(time + plainFrame(0x6A, body(18))), 1);
    // The repeat of 0x6B stops the parsing, so the 0x64 behind it in the same chunk is neither
    // stored nor shown on the page. The 14-byte body also shows that a body shorter than the limit
    // is accepted.
    EXPECT_EQ(Feed(time + plainFrame(0x64, body(10))), 2);
    EXPECT_EQ(Arrivals(), (Lines{"**********BinrASSIST 6B Recieved.. state: 0 .. received bytes: 0",
                                 "**********BinrASSIST 6A Recieved.. state: 0 .. received bytes: 0",
                                 "**********BinrASSIST 6B Recieved.. state: 2 .. received bytes: 14"}));
    EXPECT_EQ(store.slot_64.state, SlotEmpty);
    EXPECT_FALSE(page.lit.contains("64"));
}

TEST_F(AssistStoreTest, ArrivalLinesNameEachSlot) {
    Connect();
    Feed(plainFrame(0x65, body(20, {1})) + plainFrame(0x65, body(20, {2})) + plainFrame(0x63, body(30, {1})) +
         plainFrame(0x63, body(30, {2})) + plainFrame(0x64, body(15)) + plainFrame(0x62, body(40, {1, 7})) +
         plainFrame(0x62, body(40, {2, 24})) + plainFrame(0x6A, body(20)));
    // The texts are compared to the letter, including the two spaces after "state:" in the 65 gps
    // line. Satellites appear here by number, counted from 1, not by slot index.
    EXPECT_EQ(Arrivals(), (Lines{"**********BinrASSIST 65 gps Recieved.. state:  0 .. received bytes: 0",
                                 "**********BinrASSIST 65 gln Recieved.. state: 0 .. received bytes: 0",
                                 "**********BinrASSIST 63 gps Recieved.. state: 0 .. received bytes: 0",
                                 "**********BinrASSIST 63 gln Recieved.. state: 0 .. received bytes: 0",
                                 "**********BinrASSIST 64 Recieved.. state: 0 .. received bytes: 0",
                                 "**********BinrASSIST 62 gps[7] Recieved.. state: 0 .. received bytes: 0",
                                 "**********BinrASSIST 62 gln[24] Recieved.. state: 0 .. received bytes: 0",
                                 "**********BinrASSIST 6A Recieved.. state: 0 .. received bytes: 0"}));
    // The 65 and 6A messages are stored too but light no indicator.
    EXPECT_EQ(page.lit, (std::set<std::string>{"63 gps", "63 gln", "64", "62 gps 7", "62 gln 24"}));
}

// The longest body each slot keeps is stored; one byte more is refused with its error line.
struct LengthCase {
    const char* name;
    std::uint8_t id;
    // The first bytes of the body: the system, 1 for GPS or 2 for GLONASS, then for 0x62 the
    // satellite number. Empty for messages that belong to no single system.
    Bytes head;
    std::size_t largest;
    const char* errorLine;  // for a body one byte longer
    const char* indicator;  // the indicator it lights, empty when none
};

// AssistStoreTest already derives from Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class SlotLengths : public AssistStoreTest, public ::testing::WithParamInterface<LengthCase> {};

// Returns the length and writes the state to the reference argument. The generic lambda is needed
// because slots of different capacity are different types.
std::uint16_t stateAndLength(const AssistStore& store, const LengthCase& c, std::uint8_t& state) {
    auto pick = [&](const auto& slot) {
        state = slot.state;
        return slot.length;
    };
    switch (c.id) {
        case 0x6B:
            return pick(store.slot_6B);
        case 0x6A:
            return pick(store.slot_6A);
        case 0x64:
            return pick(store.slot_64);
        case 0x65:
            return c.head[0] == 1 ? pick(store.slot_65_gps) : pick(store.slot_65_gln);
        case 0x63:
            return c.head[0] == 1 ? pick(store.slot_63_gps) : pick(store.slot_63_gln);
        default:
            // Satellite numbers start at 1 and slots at 0, so GPS satellite 32 is found in slot
            // 31.
            return c.head[0] == 1 ? pick(store.slots_62_gps[c.head[1] - 1]) : pick(store.slots_62_gln[c.head[1] - 1]);
    }
}

TEST_P(SlotLengths, LargestBodyIsStoredOneMoreIsRefused) {
    const LengthCase& c = GetParam();
    Connect();
    EXPECT_EQ(Feed(plainFrame(c.id, body(c.largest, c.head))), 1);
    std::uint8_t state = 0;
    EXPECT_EQ(stateAndLength(store, c, state), c.largest);
    EXPECT_EQ(state, SlotStored);
    if (*c.indicator) {
        EXPECT_TRUE(page.lit.contains(c.indicator));
    }

    // The same store is used again, with the length of the first body still in the slot. The 0
    // expected below therefore shows that a refusal clears the length as well as leaving the state
    // empty.
    Connect();
    EXPECT_EQ(Feed(plainFrame(c.id, body(c.largest + 1, c.head))), 1);
    EXPECT_EQ(stateAndLength(store, c, state), 0);
    EXPECT_EQ(state, SlotEmpty);
    if (*c.indicator) {
        // The indicator was lit by the first half, so it must have gone out again by now.
        EXPECT_FALSE(page.lit.contains(c.indicator));
    }
    const Lines lines = Arrivals();
    // Stops the test before the indexing below if the count is wrong.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], c.errorLine);
    EXPECT_EQ(lines[2], "");
}

// The limit depends on the system for 0x63 (900 and 650) and 0x62 (100 and 50), but not for 0x65.
// The 0x63 and 0x62 errors give the refused length, the others do not.
INSTANTIATE_TEST_SUITE_P(
    AssistStore, SlotLengths,
    ::testing::Values(
        LengthCase{"GpsAlmanac", 0x63, {1}, 900, "Assisted 63 length 901 ERROR", "63 gps"},
        LengthCase{"GlonassAlmanac", 0x63, {2}, 650, "Assisted 63 length 651 ERROR", "63 gln"},
        LengthCase{"Time", 0x6B, {}, 15, "Assisted 6B length ERROR", ""},
        LengthCase{"Position", 0x6A, {}, 20, "Assisted 6A length ERROR", ""},
        LengthCase{"Message64", 0x64, {}, 15, "Assisted 64 length ERROR", "64"},
        LengthCase{"GpsMessage65", 0x65, {1}, 20, "Assisted 65 length ERROR", ""},
        LengthCase{"GlonassMessage65", 0x65, {2}, 20, "Assisted 65 length ERROR", ""},
        LengthCase{"GpsSatellite32", 0x62, {1, 32}, 100, "Assisted 62 gps[32] length 101 ERROR", "62 gps 32"},
        LengthCase{"GlonassSatellite1", 0x62, {2, 1}, 50, "Assisted 62 gln[1] length 51 ERROR", "62 gln 1"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AssistStoreTest, SatelliteNumbersChooseTheirSlots) {
    Connect();
    Feed(plainFrame(0x62, body(100, {1, 32})) + plainFrame(0x62, body(50, {2, 1})) +
         plainFrame(0x62, body(50, {2, 27})));
    EXPECT_EQ(store.slots_62_gps[31].state, SlotStored);
    // The satellite number stays in the stored body as its second byte.
    EXPECT_EQ(store.slots_62_gps[31].bytes[1], 32);
    EXPECT_EQ(store.slots_62_gln[0].state, SlotStored);
    EXPECT_EQ(store.slots_62_gln[26].state, SlotStored);  // stored, but it has no indicator
    EXPECT_EQ(page.lit, (std::set<std::string>{"62 gps 32", "62 gln 1"}));
}

TEST_F(AssistStoreTest, FramesWithoutASlotAreIgnoredSilently) {
    Connect();
    // Covers an unknown system (3), satellite numbers out of range (GPS 33 and 0, GLONASS 31),
    // bodies too short to name a satellite or a system, and an id the store does not keep.
    const Bytes ignored = plainFrame(0x65, body(20, {3})) + plainFrame(0x63, body(20, {3})) +
                          plainFrame(0x62, body(40, {3, 5})) + plainFrame(0x62, body(40, {1, 33})) +
                          plainFrame(0x62, body(40, {1, 0})) + plainFrame(0x62, body(40, {2, 31})) +
                          plainFrame(0x62, {1}) + plainFrame(0x63, {}) + plainFrame(0x88, body(69));
    EXPECT_EQ(Feed(ignored), 1);
    EXPECT_EQ(Feed(ignored), 1);  // ignored twice: nothing was stored to repeat
    EXPECT_TRUE(Arrivals().empty());
    EXPECT_EQ(store.slot_65_gps.state, SlotEmpty);
    EXPECT_EQ(store.slot_63_gps.state, SlotEmpty);
    for (const auto& slot : store.slots_62_gps) EXPECT_EQ(slot.state, SlotEmpty);
    for (const auto& slot : store.slots_62_gln) EXPECT_EQ(slot.state, SlotEmpty);
}

TEST_F(AssistStoreTest, AfterAReconnectTheArrivalShowsStateZeroAndTheOldLength) {
    Connect();
    Feed(plainFrame(0x63, body(321, {1})));
    Connect();
    EXPECT_EQ(store.slot_63_gps.length, 321);  // kept for the transfer
    // The answer is 1 and not 2 because the state, not the leftover length, decides what counts as
    // a repeat.
    EXPECT_EQ(Feed(plainFrame(0x63, body(300, {1}))), 1);
    EXPECT_EQ(Arrivals(), (Lines{"**********BinrASSIST 63 gps Recieved.. state: 0 .. received bytes: 321"}));
    EXPECT_EQ(store.slot_63_gps.length, 300);
}

TEST_F(AssistStoreTest, AReplyLineCutByTheLastConnectionDoesNotSpoilTheNext) {
    resetAssistStore(store);
    Feed(text("ICY 2"));
    // Without this reset the held "ICY 2" would run into the new reply as "ICY 2ICY 200 OK".
    resetAssistStore(store);
    Feed(kReply + plainFrame(0x6A, body(20)));
    EXPECT_EQ(store.slot_6A.state, SlotStored);
}

// The chunk handler: hex dump first, and the disconnect timer once the set repeats, whose tick 10 s
// later ends the reception.
TEST(AssistedChunkHandler, StartsTheDisconnectTimerWhenTheSetRepeatsAndItsTickEndsTheReception) {
    using namespace std::chrono_literals;
    RecordingLog log;
    ManualClock clock;
    ManualScheduler scheduler(clock);
    AssistStore store;
    BinrFrameReader reader;
    int ended = 0;
    int completions = 0;
    RecordingAssistedPage page;
    AssistedChunkHandler handler(page, log, scheduler, store, reader, [&] { ++ended; });
    handler.onSetComplete([&] {
        ++completions;
        EXPECT_EQ(ended, 0) << "the set is complete before the reception ends";
    });
    // Indicators left from an earlier reception, which the reset at connect has to put out.
    page.lit = {"62 gps 3", "64"};
    handler.resetAtConnect();
    EXPECT_TRUE(page.lit.empty());

    std::uint8_t buffer[256] = {};
    const Bytes first = kReply + plainFrame(0x6B, body(5));
    std::copy(first.begin(), first.end(), buffer);
    handler.handleChunk({buffer, first.size()});
    // The dump covers the raw chunk: 12 bytes of reply, then the frame with 10 6B in front and 10
    // 03 behind, and a space after the last byte too.
    EXPECT_EQ(log.lines().front(), "49 43 59 20 32 30 30 20 4F 4B 0D 0A 10 6B 20 23 26 29 2C 10 03 ");
    EXPECT_FALSE(scheduler.isActive("AssistedDisconnectTimer"));

    // No reply line this time, since the connection goes on; 0x6B is already stored, so this chunk
    // is the repeat that starts the timer.
    const Bytes again = plainFrame(0x6B, body(5));
    std::copy(again.begin(), again.end(), buffer);
    handler.handleChunk({buffer, again.size()});
    EXPECT_TRUE(scheduler.isActive("AssistedDisconnectTimer"));
    // A further repeat does not put the end off.
    scheduler.advance(5000ms);
    handler.handleChunk({buffer, again.size()});
    // 5000 ms and 4999 ms make 9999 ms since the first repeat, one short of the end. Had the
    // second repeat restarted the timer, the end would come only at 15000 ms.
    scheduler.advance(4999ms);
    EXPECT_EQ(ended, 0);
    scheduler.advance(1ms);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(log.lines().back(), "Get all data");
    EXPECT_FALSE(scheduler.isActive("AssistedDisconnectTimer"));

    // The operator's disconnect stops a pending end.
    handler.handleChunk({buffer, again.size()});
    ASSERT_TRUE(scheduler.isActive("AssistedDisconnectTimer"));
    handler.StopAtDisconnect();
    EXPECT_FALSE(scheduler.isActive("AssistedDisconnectTimer"));
    // Twice the timer's delay passes, and the count stays at the one end from before.
    scheduler.advance(20000ms);
    EXPECT_EQ(ended, 1);
}

}  // namespace

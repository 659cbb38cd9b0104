// The resend of what the receiver's 0x6F requests name: per send-order item, the stored slots of
// the requesting system go to the receiver (the test holds the other end of a pseudo-terminal),
// and a slot that was never stored is named in the log instead.
#include "assist/AssistFrames.h"
#include "assist/AssistedTransfer.h"
#include "receiver/ReceiverPort.h"
#include "support/ManualClock.h"
#include "support/PtyPair.h"
#include "support/RecordingAssistedPage.h"
#include "support/RecordingLog.h"
#include "support/RecordingPortView.h"
#include "support/RecordingPrompt.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// Box n shows entry n - 1, so this order decides which message a box number in the case table
// means: box 1 is 0x62, box 5 is 0x6A.
const std::uint8_t kItems[] = {0x62, 0x63, 0x64, 0x65, 0x6A, 0x6B};

std::string missing(const std::string& what) { return "Don't have " + what + " data!Connect to server and try again"; }

// Fills a slot directly, without going through the parser, and hands the body back so a case can
// wrap it into the expected frame in the same expression. The copy checks no bounds: the body must
// fit the slot's capacity.
template <std::size_t Capacity>
Bytes store(AssistSlot<Capacity>& slot, const Bytes& body) {
    std::copy(body.begin(), body.end(), slot.bytes.begin());
    slot.length = static_cast<std::uint16_t>(body.size());
    slot.state = SlotStored;
    return body;
}

struct ResendCase {
    const char* name;
    int box;  // 1..6, showing kItems[box - 1]
    ResendRequest request;
    // Fills the store; returns the frames the receiver is to get, in order.
    Bytes (*fill)(AssistStore& store);
    Lines missing;  // the "Don't have" lines, in order
};

class ResendTableTest : public ::testing::TestWithParam<ResendCase> {};

TEST_P(ResendTableTest, SendsTheStoredSlotsAndNamesTheMissingOnes) {
    const ResendCase& c = GetParam();
    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    RecordingLog log;
    RecordingPrompt prompt;
    ManualClock clock;
    RecordingPortView portView;
    ReceiverPort port{portView, log, prompt, [] { return std::vector<std::string>{}; }};
    // OpenPort takes no argument, so the view has to hold the path before the call.
    portView.port = pty.path();
    port.OpenPort();
    ASSERT_TRUE(port.IsPortOpen());
    RecordingAssistedPage page;
    for (int box = 1; box <= 6; ++box) page.sendOrder[static_cast<std::size_t>(box - 1)] = kItems[box - 1];
    AssistStore store;
    const Bytes expected = c.fill(store);
    AssistedTransfer transfer{page, log, prompt, clock, store, port, {}};
    // Drops whatever the set-up logged, so that the lines read below come from the resend alone.
    log.clearLog();

    transfer.ResendForPriority(c.box, c.request);

    // The whole byte stream is compared, so a surplus frame or a wrong order fails just as a lost
    // frame does.
    EXPECT_EQ(pty.Received(), expected);
    Lines missing;
    for (const auto& line : log.lines())
        if (line.rfind("Don't have ", 0) == 0) missing.push_back(line);
    EXPECT_EQ(missing, c.missing);
}

// The initialisers follow the field order of ResendRequest: GLONASS messages, GPS messages, GPS
// satellites, GLONASS satellites. Cases that ask both systems write the four values out in that
// order.
ResendRequest gps(std::uint16_t messages, std::uint32_t satellites = 0) { return {0, messages, satellites, 0}; }
ResendRequest glonass(std::uint16_t messages, std::uint32_t satellites = 0) { return {messages, 0, 0, satellites}; }

INSTANTIATE_TEST_SUITE_P(
    Items, ResendTableTest,
    ::testing::Values(
        ResendCase{"PositionWantedAndStored",
                   5,
                   gps(0x01),
                   [](AssistStore& s) { return plainFrame(0x6A, store(s.slot_6A, body(20))); },
                   {}},
        ResendCase{"PositionStoredButNotWanted",
                   5,
                   gps(0x02 | 0x3C),
                   [](AssistStore& s) {
                       // 0x02 | 0x3C is 0x3E, every request bit from 0x01 to 0x20 except 0x01, the
                       // one for 0x6A. The stored slot must then cause neither a frame nor a log
                       // line.
                       store(s.slot_6A, body(20));
                       return Bytes{};
                   },
                   {}},
        ResendCase{"TimeWantedButNeverStored", 6, gps(0x02), [](AssistStore&) { return Bytes{}; }, {missing("0x6B")}},
        ResendCase{"CommonMessageWantedByBothSystemsGoesTwice",
                   3,
                   {0x04, 0x04, 0, 0},
                   [](AssistStore& s) {
                       // 0x64 has one slot for both systems, so bit 0x04 set for each of them
                       // sends the same frame twice.
                       const Bytes frame = plainFrame(0x64, store(s.slot_64, body(15)));
                       return frame + frame;
                   },
                   {}},
        ResendCase{"SystemParametersOfGlonassMissing",
                   4,
                   glonass(0x08),
                   [](AssistStore& s) {
                       // Only the GPS slot is filled while GLONASS is asked for, so one system's
                       // data must not stand in for the other's.
                       store(s.slot_65_gps, body(20, {1}));
                       return Bytes{};
                   },
                   {missing("0x65 gln")}},
        ResendCase{"SystemMessageOfGpsStoredOfGlonassMissing",
                   2,
                   {0x10, 0x10, 0, 0},
                   [](AssistStore& s) { return plainFrame(0x63, store(s.slot_63_gps, body(900, {1}))); },
                   {missing("0x63 gln")}},
        ResendCase{"SatellitesOneAndFiveOfGpsWithOnlyTheFirstStored",
                   1,
                   gps(0x20, 0b10001),
                   [](AssistStore& s) {
                       // Bit n of the mask selects slot n: 0b10001 asks for slots 0 and 4. Slot 0
                       // is sent, slot 4 is named by its index in the log, and slot 1 stays out.
                       store(s.slots_62_gps[1], body(100, {1, 2}));  // not asked for
                       return plainFrame(0x62, store(s.slots_62_gps[0], body(100, {1, 1})));
                   },
                   {missing("0x62 gps[4]")}},
        ResendCase{"SatelliteMessageWantedWithoutSatellites",
                   1,
                   gps(0x20, 0),
                   [](AssistStore& s) {
                       // The message bit alone selects nothing; with an empty satellite mask the
                       // stored slot is neither sent nor reported.
                       store(s.slots_62_gps[0], body(100, {1, 1}));
                       return Bytes{};
                   },
                   {}},
        ResendCase{"GlonassSatellitesBeyondTheIndicatorsAreNotResent",
                   1,
                   glonass(0x20, (1u << 23) | (1u << 25)),
                   [](AssistStore& s) {
                       // Slot 25 holds satellite 26, which is asked for and stored, yet yields no
                       // frame and no "Don't have" line. Slot 23, satellite 24, is still sent.
                       store(s.slots_62_gln[25], body(50, {2, 26}));
                       return plainFrame(0x62, store(s.slots_62_gln[23], body(50, {2, 24})));
                   },
                   {}}),
    [](const ::testing::TestParamInfo<ResendCase>& info) { return std::string(info.param.name); });

}  // namespace

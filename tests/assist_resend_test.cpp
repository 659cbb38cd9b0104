// The resend of what the receiver's 0x6F requests name: per send-order item, the stored slots of
// the requesting system go to the receiver (the test holds the other end of a pseudo-terminal),
// and a slot that was never stored is named in the log instead.
#include "app/AssistedPageControls.h"
#include "app/ReceiverPortControls.h"
#include "assist/AssistFrames.h"
#include "assist/AssistedTransfer.h"
#include "receiver/ReceiverPort.h"
#include "support/ManualClock.h"
#include "support/PtyPair.h"
#include "support/RecordingControls.h"
#include "support/RecordingPrompt.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

const char* const kItems[] = {"0x62", "0x63", "0x64", "0x65", "0x6A", "0x6B"};

std::string missing(const std::string& what) { return "Don't have " + what + " data!Connect to server and try again"; }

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
    RecordingControls controls;
    RecordingPrompt prompt;
    ManualClock clock;
    ReceiverPortControls portView{controls};
    ReceiverPort port{portView, controls, prompt, [] { return std::vector<std::string>{}; }};
    controls.setText("COMList", pty.path());
    controls.setText("COMBaudRate", "115200");
    controls.setText("COMParity", "None");
    port.OpenPort();
    ASSERT_TRUE(port.IsPortOpen());
    for (int box = 1; box <= 6; ++box) {
        const std::string name = "AssistedSendPriorityComboBox" + std::to_string(box);
        controls.setItemIndex(name, box - 1);
        controls.setText(name, kItems[box - 1]);
    }
    AssistStore store;
    const Bytes expected = c.fill(store);
    AssistedPageControls page{controls, {}};
    AssistedTransfer transfer{page, controls, prompt, clock, store, port, {}};
    controls.clearLog();

    transfer.ResendForPriority(c.box, c.request);

    EXPECT_EQ(pty.Received(), expected);
    Lines missing;
    for (const auto& line : controls.logLines())
        if (line.rfind("Don't have ", 0) == 0) missing.push_back(line);
    EXPECT_EQ(missing, c.missing);
}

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
                       store(s.slot_6A, body(20));
                       return Bytes{};
                   },
                   {}},
        ResendCase{"TimeWantedButNeverStored", 6, gps(0x02), [](AssistStore&) { return Bytes{}; }, {missing("0x6B")}},
        ResendCase{"CommonMessageWantedByBothSystemsGoesTwice",
                   3,
                   {0x04, 0x04, 0, 0},
                   [](AssistStore& s) {
                       const Bytes frame = plainFrame(0x64, store(s.slot_64, body(15)));
                       return frame + frame;
                   },
                   {}},
        ResendCase{"SystemParametersOfGlonassMissing",
                   4,
                   glonass(0x08),
                   [](AssistStore& s) {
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
                       store(s.slots_62_gps[1], body(100, {1, 2}));  // not asked for
                       return plainFrame(0x62, store(s.slots_62_gps[0], body(100, {1, 1})));
                   },
                   {missing("0x62 gps[4]")}},
        ResendCase{"SatelliteMessageWantedWithoutSatellites",
                   1,
                   gps(0x20, 0),
                   [](AssistStore& s) {
                       store(s.slots_62_gps[0], body(100, {1, 1}));
                       return Bytes{};
                   },
                   {}},
        ResendCase{"GlonassSatellitesBeyondTheIndicatorsAreNotResent",
                   1,
                   glonass(0x20, (1u << 23) | (1u << 25)),
                   [](AssistStore& s) {
                       store(s.slots_62_gln[25], body(50, {2, 26}));
                       return plainFrame(0x62, store(s.slots_62_gln[23], body(50, {2, 24})));
                   },
                   {}}),
    [](const ::testing::TestParamInfo<ResendCase>& info) { return std::string(info.param.name); });

}  // namespace

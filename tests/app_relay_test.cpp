// The relay through the real main window: a caster serves a stream, the window records it, the
// operator switches the relay on, and a pseudo-terminal standing in for the receiver gets the
// capture file, raw or wrapped in checked BINR frames. In the BINR mode only the frames of the
// ids the operator picks are recorded and relayed.
#include "support/BinrTestFrames.h"
#include "support/CheckedFrames.h"
#include "support/PtyCollector.h"
#include "support/PtyPair.h"
#include "support/ScriptedCaster.h"
#include "support/SharedData.h"
#include "support/Str2strCaster.h"
#include "support/WindowBench.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

const QByteArray kIcyReply = "ICY 200 OK\r\n";

QByteArray toQByteArray(const Bytes& bytes) {
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

class RelaySessionTest : public ::testing::Test, protected WindowBench {
protected:
    void SetUp() override {
        ASSERT_TRUE(pty.ok()) << "no pseudo-terminal available";
        // Capture files go to the working directory.
        workInFolder();
        clock.setLocal({2026, 12, 15, 12, 0, 0});
        open(onlyPorts({pty.path()}));
        fillCasterFields();
        ASSERT_TRUE(openReceiverPort()) << "the pseudo-terminal did not open";
    }
    // The windows close before the pseudo-terminal and the casters go away.
    void TearDown() override { close(); }

    ControlsByName& c() { return controls(); }

    void connect(StreamMode mode, quint16 port) {
        c().setItemIndex("ProtocolsRadioGroup", static_cast<int>(mode));
        c().setText("PortEdit", std::to_string(port));
        click("ServerConnectButton");
        ASSERT_TRUE(c().isEnabled("ServerDisconnectButton")) << "connect failed";
    }

    // Switches the relay on with the page's button and lets TransferTimer run until the receiver
    // has `bytes` bytes and the counter shows `sent`.
    bool relay(const char* button, const char* counter, std::size_t sent, const PtyCollector& receiver,
               std::size_t bytes) {
        click(button);
        return QTest::qWaitFor([&] { return receiver.size() >= bytes && c().text(counter) == std::to_string(sent); },
                               20000);
    }

    static Bytes fileBytes(const char* name) { return std::filesystem::exists(name) ? readFileBytes(name) : Bytes{}; }

    PtyPair pty;
};

// One RTK session from str2str; the relay sends rtk1.dat raw or wrapped.
class RtkRelayTest : public RelaySessionTest, public ::testing::WithParamInterface<bool> {};

TEST_P(RtkRelayTest, ReceiverGetsTheRtkCaptureFile) {
    const bool wrapped = GetParam();
    REQUIRE_SHARED_DATA(path, "rtcm3_bndm_legacy.rtcm3");
    Str2strCaster caster;
    if (!caster.start()) GTEST_SKIP() << caster.problem;
    const Bytes stream = readFileBytes(path);

    connect(StreamMode::RTK, caster.port);
    caster.serve(toQByteArray(stream));
    ASSERT_TRUE(receive("RTKReceivedBytesCounterLabel", kIcyReply.size() + stream.size()))
        << c().text("RTKReceivedBytesCounterLabel");
    const Bytes captured = fileBytes("rtk1.dat");
    ASSERT_EQ(captured.size(), kIcyReply.size() + stream.size());

    if (wrapped) child<QCheckBox>("BINRPackCheck")->click();
    ASSERT_EQ(c().isChecked("BINRPackCheck"), wrapped);
    PtyCollector receiver(pty.master());
    // A wrapped file is longer on the line by at least 9 bytes a block.
    const std::size_t onTheLine = captured.size() + (wrapped ? 9 * ((captured.size() + 255) / 256) : 0);
    ASSERT_TRUE(relay("RTKTransferButton", "RTKSendedBytesCounterLabel", captured.size(), receiver, onTheLine))
        << receiver.size() << " bytes on the line, counter " << c().text("RTKSendedBytesCounterLabel");
    click("RTKTransferButton");
    EXPECT_FALSE(c().isTimerActive("TransferTimer"));
    QTest::qWait(200);

    const Bytes line = receiver.bytes();
    if (!wrapped) {
        EXPECT_TRUE(line == captured) << line.size() << " bytes on the line";
        return;
    }
    const auto frames = splitCheckedFrames(line);
    ASSERT_TRUE(frames.has_value()) << "the line holds something other than whole checked frames";
    EXPECT_TRUE(joinedBodies(*frames) == captured);
    for (const CheckedFrame& frame : *frames) {
        EXPECT_EQ(frame.id, 0x01);
        EXPECT_LE(frame.body.size(), 256u);
    }
}

INSTANTIATE_TEST_SUITE_P(RawAndWrapped, RtkRelayTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Wrapped" : "Raw"; });

Bytes joined(std::initializer_list<Bytes> parts) {
    Bytes bytes;
    for (const Bytes& part : parts) bytes.insert(bytes.end(), part.begin(), part.end());
    return bytes;
}

TEST_F(RelaySessionTest, BinrModeRecordsAndRelaysOnlyThePickedIds) {
    ScriptedCaster caster;
    connect(StreamMode::BINR, caster.port());
    ASSERT_TRUE(QTest::qWaitFor([&] { return caster.connectionCount() == 1; }, 5000));

    const Bytes a = plainFrame(0x88, {0x01, 0x10, 0x02});
    const Bytes b = plainFrame(0x41, {0x05, 0x06});
    const Bytes d = plainFrame(0x72, {0x10, 0x10, 0x07, 0x03});
    const Bytes first = joined({a, b, d});
    caster.send(kIcyReply + toQByteArray(first));
    ASSERT_TRUE(receive("BINRGetCnt", kIcyReply.size() + first.size())) << c().text("BINRGetCnt");

    auto* incoming = child<QListWidget>("BINRInList");
    ASSERT_EQ(incoming->count(), 3);
    EXPECT_EQ(incoming->item(0)->text(), "41");
    EXPECT_EQ(incoming->item(1)->text(), "72");
    EXPECT_EQ(incoming->item(2)->text(), "88");
    EXPECT_TRUE(fileBytes("binr1.dat").empty()) << "nothing picked yet";

    // The operator picks 41 and 88 together.
    incoming->item(0)->setSelected(true);
    incoming->item(2)->setSelected(true);
    click("BINRIdAddBtn");
    auto* picked = child<QListWidget>("BINROutList");
    ASSERT_EQ(picked->count(), 2);
    EXPECT_EQ(picked->item(0)->text(), "41");
    EXPECT_EQ(picked->item(1)->text(), "88");

    const Bytes second = joined({d, b, a, plainFrame(0x41, {0x10}), d});
    caster.send(toQByteArray(second));
    ASSERT_TRUE(receive("BINRGetCnt", kIcyReply.size() + first.size() + second.size()));
    const Bytes expected = joined({b, a, plainFrame(0x41, {0x10})});
    EXPECT_TRUE(fileBytes("binr1.dat") == expected);

    PtyCollector receiver(pty.master());
    ASSERT_TRUE(relay("BINRTransferButton", "BINRSendCnt", expected.size(), receiver, expected.size()))
        << receiver.size() << " bytes on the line";
    QTest::qWait(200);
    EXPECT_TRUE(receiver.bytes() == expected) << receiver.size() << " bytes on the line";

    // The mode switch is refused while receiving, so the port's close stops the relay here.
    click("COMDisconnectButton");
    EXPECT_FALSE(c().isTimerActive("TransferTimer"));
    EXPECT_EQ(c().text("BINRTransferButton"), "Передать в приемник");
}

}  // namespace

// A whole assisted session through the real main window: the assistance caster repeats its set,
// the indicators light, the reception ends by itself once the set repeats; then, against the
// receiver simulator, restart, transfer, fix and the time to first fix.
#include "support/ToolPeer.h"
#include "support/WindowBench.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDateEdit>
#include <QTimeEdit>
#include <QCoreApplication>
#include <QPushButton>

#include <algorithm>
#include <memory>

namespace {

class AssistedSessionTest : public ::testing::Test, protected WindowBench {
protected:
    void SetUp() override {
        ASSERT_TRUE(caster.start({})) << "assistance-caster did not start";
        ASSERT_TRUE(simulator.start({"--period-ms", "300", "--other-messages"})) << "receiver-simulator did not start";
        const std::string casterOffer = caster.offer();  // "port N"
        clock.setLocal({2026, 12, 15, 12, 0, 0});
        open(onlyPorts({simulator.offer()}));
        fillCasterFields("ASSIST");
        controls().setText("PortEdit", casterOffer.substr(casterOffer.find(' ') + 1));
    }
    // The windows close before the caster and the simulator go away.
    void TearDown() override { close(); }

    template <class T = QPushButton>
    T* control(const char* name) {
        return child<T>(name);
    }
    bool Logged(const std::string& line) { return logShows(line); }
    int Lit(const std::string& prefix, int last) { return static_cast<int>(lit(controls(), prefix, last).size()); }

    ToolPeer caster{"assistance-caster"};
    ToolPeer simulator{"receiver-simulator"};
};

TEST_F(AssistedSessionTest, ReceiveTheSetThenRestartTransferAndMeasureTheFirstFix) {
    controls().setItemIndex("ProtocolsRadioGroup", 0);
    control("ServerConnectButton")->click();
    ASSERT_FALSE(control("ServerConnectButton")->isEnabled()) << controls().text("Log");

    // The pump is ticked by hand; the set repeats about once a second.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            QCoreApplication::processEvents();
            windows->mainWindow.casterLink().session.pumpReceivedData();
            return controls().isTimerActive("AssistedDisconnectTimer");
        },
        20000))
        << controls().text("Log");
    EXPECT_TRUE(Logged("*****ICY 200 OK"));
    EXPECT_EQ(Lit("GPS0x62N", 32), 32);
    EXPECT_EQ(Lit("GLONASS0x62N", 24), 24);
    for (const char* box : {"GPS0x64CheckBox", "GPS0x63CheckBox", "GLONASS0x63CheckBox"})
        EXPECT_TRUE(controls().isChecked(box)) << box;

    windows->mainWindow.assistedChunks().endReceptionAfterSet();
    EXPECT_TRUE(Logged("Get all data"));
    EXPECT_TRUE(Logged("Disconected"));
    EXPECT_FALSE(controls().isTimerActive("AssistedDisconnectTimer"));
    EXPECT_FALSE(controls().isTimerActive("ReconnectTimer"));
    EXPECT_TRUE(control("ServerConnectButton")->isEnabled());

    // The caster's position in the fields: its longitude was 37.5 degrees east, its height 150.
    control<QCheckBox>("UseServerCoordinatesCheckBox")->click();
    EXPECT_EQ(controls().text("LongitudeMaskEdit"), "03729864E");
    EXPECT_EQ(controls().text("HeightEdit"), "150");
    EXPECT_FALSE(controls().isEnabled("LatitudeMaskEdit"));

    control("COMConnectButton")->click();
    ASSERT_TRUE(control("AssistedRebootButton")->isEnabled())
        << (prompt.messages.empty() ? "" : prompt.messages.back());
    control("AssistedRebootButton")->click();
    clock.advance(std::chrono::seconds(65));
    control("AssistedTransferButton")->click();
    EXPECT_TRUE(Logged("All data sended"));

    ASSERT_TRUE(QTest::qWaitFor([&] { return Logged("Get solution"); }, 20000)) << controls().text("Log");
    EXPECT_EQ(controls().text("TTFFLabel"), "0:01:05");
    EXPECT_TRUE(controls().isTimerActive("Check6FTimer"));
    EXPECT_FALSE(controls().isTimerActive("Check88Timer"));
    const auto& lines = simulator.lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "restart"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "rx 27 1 : 01"), lines.end());

    control("COMDisconnectButton")->click();
    EXPECT_FALSE(controls().isTimerActive("Check6FTimer"));
}

TEST_F(AssistedSessionTest, TimeCheckBoxesCascadeAsClicksWould) {
    // Server time is checked on a new window; checking the computer's time unchecks it, whose
    // own handler then enables the pickers again. They show the computer's clock in UTC, here
    // three hours behind its local time.
    clock.set(ManualClock::at(2026, 12, 16, 8, 30, 0));
    clock.setLocal({2026, 12, 16, 11, 30, 0});
    control<QCheckBox>("UseLocalTimeCheckBox")->click();
    EXPECT_FALSE(controls().isChecked("UseServerTimeCheckBox"));
    EXPECT_FALSE(controls().isEnabled("UseServerTimeCheckBox"));
    EXPECT_TRUE(controls().isEnabled("TimePicker"));
    EXPECT_TRUE(controls().isEnabled("DatePicker"));
    EXPECT_TRUE(controls().isEnabled("DeviationEdit"));
    EXPECT_TRUE(controls().isEnabled("UseLocalTimeCheckBox"));
    EXPECT_EQ(control<QDateEdit>("DatePicker")->date(), QDate(2026, 12, 16));
    EXPECT_EQ(control<QTimeEdit>("TimePicker")->time(), QTime(8, 30, 0));

    control<QCheckBox>("UseLocalTimeCheckBox")->click();
    EXPECT_TRUE(controls().isEnabled("UseServerTimeCheckBox"));
    control<QCheckBox>("UseServerTimeCheckBox")->click();
    EXPECT_FALSE(controls().isEnabled("DeviationEdit"));
    EXPECT_FALSE(controls().isEnabled("UseLocalTimeCheckBox"));
}

}  // namespace

// What each page of the main window shows after the operator's connect, a connect that fails,
// the operator's disconnect and the receiver port's close: every part resets its own page, and
// only at the events it registered for.
#include "support/PtyPair.h"
#include "support/ScriptedCaster.h"
#include "support/WindowBench.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>

#include <map>
#include <string>

namespace {

// The test's parameter: one value per event, each run on a fresh fixture and named in the
// instantiation at the end.
enum class Event { Connect, FailedConnect, Disconnect, PortClose };

// One observable state per page: indicators, lists, counters, bars and timers.
const char* const kIndicators[] = {"GPS0x62N5Label", "GLONASS0x62N3Label",  "GPSDIFF5Label",   "GLONASSDIFF24Label",
                                   "GPSRTK7Label",   "RTKMessage1005Label", "RTCM2Type19Label"};
// These are read by their tick, while the labels above are read by whether they are enabled. Both
// become "on" or "off" in the snapshot.
const char* const kChecks[] = {"GPS0x63CheckBox", "GLONASS0x63CheckBox", "GPS0x64CheckBox", "GPSL1CheckBox",
                               "GLONASSL2CheckBox"};
const char* const kCounters[] = {"DIFFReceivedBytesCounterLabel",
                                 "DIFFSendedBytesCounterLabel",
                                 "RTKReceivedBytesCounterLabel",
                                 "RTKSendedBytesCounterLabel",
                                 "BINRGetCnt",
                                 "BINRSendCnt"};
const char* const kLists[] = {"BINRInList", "BINROutList"};
// All four are stopped by lightEverything(), but Check88Timer is neither started again nor part of
// the snapshot.
const char* const kTimers[] = {"AssistedDisconnectTimer", "TransferTimer", "Check88Timer", "Check6FTimer"};

using Snapshot = std::map<std::string, std::string>;

// Opens the windows on a pseudo-terminal as the receiver port. lightEverything() moves the pages
// away from their reset state, and snapshot() reads them back for comparison.
class PageResetsTest : public ::testing::TestWithParam<Event>, protected WindowBench {
protected:
    void SetUp() override {
        ASSERT_TRUE(pty.ok());
        clock.setLocal({2026, 12, 15, 12, 0, 0});
        open(onlyPorts({pty.path()}));
        // The caster fields are filled once here; the events then change only the port, to one
        // that answers or one that does not.
        fillCasterFields();
        ASSERT_TRUE(openReceiverPort()) << "the pseudo-terminal did not open";
    }
    // The windows close before the pseudo-terminal and the caster go away.
    void TearDown() override { close(); }

    ControlsByName& c() { return controls(); }

    // Everything on, every counter and bar away from its start.
    void lightEverything() {
        for (const char* name : kIndicators) c().setEnabled(name, true);
        for (const char* name : kChecks) c().setChecked(name, true);
        for (const char* name : kCounters) c().setText(name, "77");
        for (const char* name : {"DIFFSendProgress", "RTKSendProgress", "BINRSendProgress"}) c().setPosition(name, 40);
        c().addItem("BINRInList", "6A");
        c().addItem("BINROutList", "6A");
        // Stopping the timers first gives a known state whatever opening the port has started.
        for (const char* name : kTimers) c().stopTimer(name);
        c().startTimer("AssistedDisconnectTimer");
        c().startTimer("TransferTimer");
        c().startTimer("Check6FTimer");
    }

    // Every state becomes text under its control's name, so one map comparison covers them all and
    // a mismatch prints the name with its value.
    Snapshot snapshot() {
        Snapshot s;
        for (const char* name : kIndicators) s[name] = c().isEnabled(name) ? "on" : "off";
        for (const char* name : kChecks) s[name] = c().isChecked(name) ? "on" : "off";
        for (const char* name : kCounters) s[name] = c().text(name);
        for (const char* name : kLists) s[name] = std::to_string(c().itemCount(name));
        for (const char* name : {"AssistedDisconnectTimer", "TransferTimer", "Check6FTimer"})
            s[name] = c().isTimerActive(name) ? "running" : "stopped";
        return s;
    }

    // Members are destroyed before the WindowBench base, so without the close() in TearDown the
    // windows would outlive both of these.
    PtyPair pty;
    ScriptedCaster caster;
};

// The expectation is the lit state with only the event's own resets written over it. A missing
// reset fails, and so does one that the event should not cause.
TEST_P(PageResetsTest, EachPageShowsWhatItsOwnerReset) {
    const Event event = GetParam();
    // A disconnect needs a session first. It is made before lightEverything() because connecting
    // itself resets pages and counters, which would undo the lit state.
    if (event == Event::Disconnect) {
        c().setText("PortEdit", std::to_string(caster.port()));
        click("ServerConnectButton");
        ASSERT_TRUE(c().isEnabled("ServerDisconnectButton"));
    }
    lightEverything();
    Snapshot expected = snapshot();
    // Changes the expectation only, not the controls. A name that snapshot() does not read would
    // add a key and make the comparison fail.
    auto set = [&](std::initializer_list<const char*> names, const char* value) {
        for (const char* name : names) expected[name] = value;
    };
    const auto allIndicators = {"GPS0x62N5Label",      "GLONASS0x62N3Label",  "GPSDIFF5Label",    "GLONASSDIFF24Label",
                                "GPSRTK7Label",        "RTKMessage1005Label", "RTCM2Type19Label", "GPS0x63CheckBox",
                                "GLONASS0x63CheckBox", "GPS0x64CheckBox",     "GPSL1CheckBox",    "GLONASSL2CheckBox"};

    switch (event) {
        case Event::Connect:
            c().setText("PortEdit", std::to_string(caster.port()));
            click("ServerConnectButton");
            ASSERT_TRUE(c().isEnabled("ServerDisconnectButton"));
            set(allIndicators, "off");
            set({"BINRInList", "BINROutList"}, "0");
            set({"DIFFReceivedBytesCounterLabel", "DIFFSendedBytesCounterLabel", "RTKReceivedBytesCounterLabel",
                 "RTKSendedBytesCounterLabel", "BINRGetCnt", "BINRSendCnt"},
                "0");
            break;
        case Event::FailedConnect:
            // Nothing listens on this port, so the connection is refused and no session starts.
            c().setText("PortEdit", std::to_string(freeLoopbackPort()));
            click("ServerConnectButton");
            ASSERT_EQ(c().text("WorkTimeLabel"), "");
            ASSERT_FALSE(c().isEnabled("ServerDisconnectButton"));
            // The pages are reset before the attempt; the counters only after a success.
            set(allIndicators, "off");
            set({"BINRInList", "BINROutList"}, "0");
            break;
        case Event::Disconnect:
            // Everything received stays on show after a disconnect: lists, counters and indicators
            // keep their lit values, and only this one timer stops.
            click("ServerDisconnectButton");
            set({"AssistedDisconnectTimer"}, "stopped");
            break;
        case Event::PortClose:
            // The relay and the request poll write to the receiver, so their timers stop with the
            // port. AssistedDisconnectTimer keeps running.
            click("COMDisconnectButton");
            set({"TransferTimer", "Check6FTimer"}, "stopped");
            break;
    }
    EXPECT_EQ(snapshot(), expected);
    for (const char* name : {"DIFFSendProgress", "RTKSendProgress", "BINRSendProgress"}) {
        // The bars are not in the snapshot. Their position is read through the "value" property,
        // so the test needs no particular widget class.
        const auto* bar = windows->mainWindow.findChild<QWidget*>(QLatin1String(name));
        ASSERT_NE(bar, nullptr) << name;
        // The bars go with the counters: a successful connect takes them from 40 to 0, while a
        // failed one leaves them at 40.
        EXPECT_EQ(bar->property("value").toInt(), event == Event::Connect ? 0 : 40) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(Events, PageResetsTest,
                         ::testing::Values(Event::Connect, Event::FailedConnect, Event::Disconnect, Event::PortClose),
                         [](const ::testing::TestParamInfo<Event>& info) {
                             // The names become part of the test names, where GoogleTest allows
                             // only letters, digits and underscores and wants each one different.
                             switch (info.param) {
                                 case Event::Connect:
                                     return "Connect";
                                 case Event::FailedConnect:
                                     return "FailedConnect";
                                 case Event::Disconnect:
                                     return "Disconnect";
                                 case Event::PortClose:
                                     return "PortClose";
                             }
                             return "";
                         });

}  // namespace

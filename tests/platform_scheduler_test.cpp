// The two schedulers the parts are given: the window's, whose timers are named QTimers of the
// window, and the tests', whose timers fall due as a manual clock moves on.
#include "platform/QtScheduler.h"
#include "support/ManualScheduler.h"

#include <QObject>
#include <QSignalSpy>
#include <QTimer>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace std::chrono_literals;

// Each timer is checked from both ends: through the handle the scheduler returns and through the
// QTimer found by name in the window. Starting or stopping the handle has to show on the QTimer,
// and dropping the handle has to take the QTimer out of the window.
TEST(QtSchedulerTimers, AreNamedChildrenOfTheOwnerWithThePartsInterval) {
    QObject window;
    std::vector<std::string> guarded;
    int ticks = 0;
    // The guard receives the tick as a task and must call it itself; without that call guarded
    // would grow while ticks stayed at 0.
    QtScheduler scheduler(&window, [&guarded](const Scheduler::Task& task) {
        guarded.push_back("guarded");
        task();
    });
    auto repeating = scheduler.timer("ReconnectTimer", 10000ms, Scheduler::Repeat::Repeating, [&ticks] { ++ticks; });
    // Never started, but the handle is kept: dropping it would remove the QTimer, and the lookup
    // of Check88Timer below would dereference null.
    auto once = scheduler.timer("Check88Timer", 1ms, Scheduler::Repeat::Once, [] {});

    auto* reconnect = window.findChild<QTimer*>(QStringLiteral("ReconnectTimer"));
    ASSERT_NE(reconnect, nullptr);
    EXPECT_EQ(reconnect->interval(), 10000);
    EXPECT_FALSE(reconnect->isSingleShot());
    EXPECT_FALSE(reconnect->isActive());
    EXPECT_TRUE(window.findChild<QTimer*>(QStringLiteral("Check88Timer"))->isSingleShot());

    repeating->start();
    EXPECT_TRUE(reconnect->isActive());
    EXPECT_EQ(repeating->interval(), 10000ms);
    // A tool that emits the timeout by hand gets the part's tick, through the guard.
    ASSERT_TRUE(QMetaObject::invokeMethod(reconnect, "timeout"));
    // No event loop has run and none of the 10 s has passed, so this one tick can only come from
    // the emitted signal.
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(guarded.size(), 1U);
    repeating->stop();
    EXPECT_FALSE(reconnect->isActive());

    repeating.reset();
    EXPECT_EQ(window.findChild<QTimer*>(QStringLiteral("ReconnectTimer")), nullptr);
}

TEST(QtSchedulerTimers, OneShotRunsOnceOnTheEventLoop) {
    QObject owner;
    int ticks = 0;
    QtScheduler scheduler(&owner);
    auto once = scheduler.timer("", 1ms, Scheduler::Repeat::Once, [&ticks] { ++ticks; });
    // The timer has an empty name, so it is found by type alone; that works because it is the
    // owner's only QTimer.
    auto* timer = owner.findChild<QTimer*>();
    QSignalSpy fired(timer, &QTimer::timeout);
    once->start();
    // wait() runs the event loop the timer needs and returns at the first timeout, so 5000 ms is
    // only a ceiling for a slow machine.
    ASSERT_TRUE(fired.wait(5000));
    EXPECT_EQ(ticks, 1);
    EXPECT_FALSE(once->isActive());
}

TEST(ManualSchedulerTimers, RunInTimeOrderAsTheClockMovesOn) {
    ManualClock clock;
    ManualScheduler scheduler(clock);
    std::vector<std::pair<std::string, std::chrono::milliseconds>> ran;
    // Times are noted relative to this point, so the test does not depend on where the manual
    // clock begins.
    const ManualClock::Steady start = clock.steady;
    auto note = [&](std::string what) {
        // The name is captured by value because the parameter is gone once note returns; ran and
        // clock outlive the timers' callbacks and are held by reference.
        return [&ran, &clock, start, what] {
            ran.emplace_back(what, std::chrono::duration_cast<std::chrono::milliseconds>(clock.steady - start));
        };
    };
    auto pump = scheduler.timer("TCPReceiveTimer", 1000ms, Scheduler::Repeat::Repeating, note("pump"));
    auto watchdog = scheduler.timer("ReconnectTimer", 2500ms, Scheduler::Repeat::Repeating, note("watchdog"));
    auto once = scheduler.timer("", 1000ms, Scheduler::Repeat::Once, note("once"));
    pump->start();
    watchdog->start();
    once->start();

    scheduler.advance(3000ms);
    // Each callback must see the clock at its own due time, not at 3000 already. At the tie on
    // 1000, pump runs before once, the order in which they were started, and the pump due exactly
    // at the end of the advance still runs.
    const std::vector<std::pair<std::string, std::chrono::milliseconds>> expected{
        {"pump", 1000ms}, {"once", 1000ms}, {"pump", 2000ms}, {"watchdog", 2500ms}, {"pump", 3000ms}};
    EXPECT_EQ(ran, expected);
    EXPECT_EQ(clock.steady - start, 3000ms);
    EXPECT_FALSE(once->isActive());
    EXPECT_TRUE(scheduler.isActive("ReconnectTimer"));

    // Starting again restarts the wait; a stopped timer never runs.
    ran.clear();
    scheduler.advance(1000ms);  // pump at 4000
    watchdog->start();          // due at 6500, not 5000
    pump->stop();
    // Moves the clock from 4000 to 7000, past 5000, where the watchdog would have run without the
    // restart, and past the stopped pump's 5000, 6000 and 7000.
    scheduler.advance(3000ms);
    const std::vector<std::pair<std::string, std::chrono::milliseconds>> later{{"pump", 4000ms}, {"watchdog", 6500ms}};
    EXPECT_EQ(ran, later);
    EXPECT_FALSE(scheduler.isActive("TCPReceiveTimer"));
}

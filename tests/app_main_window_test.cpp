// The main window as the operator sees it at start, its mode switch, controls, log and menu.
#include "app/MainWindowControls.h"
#include "app/QtControls.h"
#include "support/WindowBench.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>

#include <cstdlib>

namespace {

// Builds the main window on a fixed clock and two made-up port names, then checks it both through
// the widgets an operator touches and through the controls interface the program uses. Each test
// starts from a window of its own, in which Assisted is the page shown. UTC and local time are set
// three hours apart, 09:34:56 against 12:34:56, so a picker holding the wrong one shows up. Tests
// that depend on real geometry, painting or mouse delivery show the window first, and let Qt
// process its events where sizes or scroll ranges have to settle.
class MainWindowTest : public ::testing::Test, protected WindowBench {
protected:
    MainWindowTest() {
        clock.set(ManualClock::at(2026, 12, 15, 9, 34, 56));
        clock.setLocal({2026, 12, 15, 12, 34, 56});
        open(onlyPorts({"ttyUSB0", "/tmp/receiver-simulator"}));
    }

    QTabWidget* pages() { return child<QTabWidget>("ProtocolsPageControl"); }
    // A page that is not in the tab widget has index -1, which Qt reports as not enabled, so a
    // false result alone does not prove that the page exists.
    bool pageEnabled(const char* name) { return pages()->isTabEnabled(pages()->indexOf(child<QWidget>(name))); }
};

// The position is the item index of ProtocolsRadioGroup: mode 2 belongs to TabSheet3. The mode
// switch test relies on this order.
const char* const kPages[] = {"TabSheet1", "TabSheet2", "TabSheet3", "BINR"};

// Builds the name of every lamp from prefix, number and "Label", for example GPSDIFF7Label. That
// gives 96 GPS, 72 GLONASS, 12 RTK message and 5 RTCM 2 type names, 185 in all.
std::vector<QString> indicatorNames() {
    std::vector<QString> names;
    for (int n = 1; n <= 32; ++n)
        for (const char* prefix : {"GPS0x62N", "GPSDIFF", "GPSRTK"})
            names.push_back(prefix + QString::number(n) + "Label");
    for (int n = 1; n <= 24; ++n)
        for (const char* prefix : {"GLONASS0x62N", "GLONASSDIFF", "GLONASSRTK"})
            names.push_back(prefix + QString::number(n) + "Label");
    for (int m = 1001; m <= 1012; ++m) names.push_back("RTKMessage" + QString::number(m) + "Label");
    for (int t : {3, 18, 19, 23, 24}) names.push_back("RTCM2Type" + QString::number(t) + "Label");
    return names;
}

}  // namespace

TEST_F(MainWindowTest, StartsWithAssistedShownAndEverythingOff) {
    EXPECT_EQ(form().windowTitle(), "Orvix Sat Probe 3.8");
    EXPECT_EQ(pages()->currentWidget()->objectName(), "TabSheet1");
    EXPECT_TRUE(pageEnabled("TabSheet1"));
    for (const char* page : {"TabSheet2", "TabSheet3", "BINR"}) EXPECT_FALSE(pageEnabled(page)) << page;
    EXPECT_EQ(form().controls().itemIndex("ProtocolsRadioGroup"), 0);

    for (const QString& name : indicatorNames()) {
        auto* label = form().findChild<QLabel*>(name);
        // The controls interface answers false for a name no control has, so without this check a
        // missing lamp would pass as one that is off. Stopping here also keeps the font check
        // below from using a null pointer.
        ASSERT_NE(label, nullptr) << name.toStdString();
        EXPECT_FALSE(form().controls().isEnabled(name.toStdString())) << name.toStdString();
        EXPECT_TRUE(label->font().bold());
    }
    for (const char* box : {"GPS0x63CheckBox", "GLONASS0x63CheckBox", "GPS0x64CheckBox", "GPSL1CheckBox",
                            "GPSL2CheckBox", "GLONASSL1CheckBox", "GLONASSL2CheckBox"}) {
        ASSERT_NE(child<QCheckBox>(box), nullptr) << box;
        EXPECT_FALSE(child<QCheckBox>(box)->isChecked()) << box;
    }
    // The program finds its timers by these names. At start they must exist with their intervals
    // set, yet none may be running, as nothing is connected.
    const std::pair<const char*, int> timers[] = {
        {"TCPReceiveTimer", 1000}, {"ReconnectTimer", 10000}, {"AssistedDisconnectTimer", 10000},
        {"TransferTimer", 1000},   {"Check88Timer", 1},       {"Check6FTimer", 20000}};
    for (const auto& [name, interval] : timers) {
        auto* timer = form().findChild<QTimer*>(QLatin1String(name));
        ASSERT_NE(timer, nullptr) << name;
        EXPECT_EQ(timer->interval(), interval) << name;
        EXPECT_FALSE(timer->isActive()) << name;
    }
    EXPECT_FALSE(child<QPushButton>("ServerDisconnectButton")->isEnabled());
    EXPECT_FALSE(child<QPushButton>("COMDisconnectButton")->isEnabled());
    EXPECT_EQ(child<QComboBox>("COMList")->count(), 2);
    EXPECT_EQ(child<QComboBox>("COMList")->currentText(), "ttyUSB0");
    EXPECT_EQ(child<QComboBox>("COMBaudRate")->currentText(), "115200");
    EXPECT_EQ(child<QComboBox>("COMParity")->currentText(), "None");
    EXPECT_EQ(child<QComboBox>("AssistedSendPriorityComboBox1")->currentText(), "0x6B");
    EXPECT_EQ(child<QComboBox>("AssistedSendPriorityComboBox6")->currentText(), "0x62");
    EXPECT_TRUE(child<QCheckBox>("UseServerTimeCheckBox")->isChecked());
    EXPECT_EQ(child<QLineEdit>("DeviationEdit")->text(), "0");
    // The date is the same in UTC and local time here, so it cannot tell the two apart; the time
    // picker below does.
    EXPECT_EQ(child<QDateEdit>("DatePicker")->date(), QDate(2026, 12, 15));
    // The pickers hold UTC.
    EXPECT_EQ(child<QTimeEdit>("TimePicker")->time(), QTime(9, 34, 56));
    // The default locale writes a decimal comma, so numbers shown or typed in the window have the
    // form 1,5.
    EXPECT_EQ(QLocale().toString(1.5), "1,5");
    EXPECT_TRUE(prompt.messages.empty());
}

TEST_F(MainWindowTest, IndicatorNamesFollowTheGridRule) {
    EXPECT_NE(child<QLabel>("GPSDIFF7Label"), nullptr);
    EXPECT_NE(child<QLabel>("RTKMessage1005Label"), nullptr);
    EXPECT_NE(child<QLabel>("GLONASS0x62N24Label"), nullptr);
    // One past the end of each grid: GPS lamps stop at 32 and GLONASS lamps at 24, and the lookup
    // gives null for a name that is not there.
    EXPECT_EQ(child<QLabel>("GPSDIFF33Label"), nullptr);
    EXPECT_EQ(child<QLabel>("GLONASSDIFF25Label"), nullptr);
    EXPECT_EQ(child<QLabel>("GPSDIFF7Label")->text(), "7");
    // Names no control has are ignored by the controls interface.
    form().controls().setEnabled("GPSDIFF33Label", true);
    // Enabling an unknown name leaves no trace: it still reads as disabled afterwards.
    EXPECT_FALSE(form().controls().isEnabled("GPSDIFF33Label"));
    EXPECT_EQ(form().controls().text("NoSuchControl"), "");
}

TEST_F(MainWindowTest, ModeSwitchShowsOnlyTheChosenPageAndStopsTheRelay) {
    // The window starts in mode 0, so beginning with 1 makes each step a real change, and ending
    // with 0 covers the way back to the first page.
    for (int mode : {1, 2, 3, 0}) {
        // Started again on each pass because the switch stops it; otherwise the check at the end
        // of the loop would hold from the second pass on without proving anything.
        form().controls().startTimer("TransferTimer");
        form().controls().setItemIndex("ProtocolsRadioGroup", mode);
        EXPECT_EQ(pages()->currentWidget()->objectName(), kPages[mode]);
        for (int page = 0; page < 4; ++page) EXPECT_EQ(pageEnabled(kPages[page]), page == mode) << mode << page;
        EXPECT_FALSE(form().controls().isTimerActive("TransferTimer"));
    }
    // The operator's click does the same.
    QList<QAbstractButton*> items = child<QWidget>("ProtocolsRadioGroup")->findChildren<QAbstractButton*>();
    // The click below indexes into this list, so a wrong count has to end the test here.
    ASSERT_EQ(items.size(), 4);
    // The loop left mode 0 selected, so clicking the third item is a change, and it must lead to
    // the third page.
    items[2]->click();
    EXPECT_EQ(pages()->currentWidget()->objectName(), "TabSheet3");
    EXPECT_TRUE(pageEnabled("TabSheet3"));
    EXPECT_FALSE(pageEnabled("TabSheet1"));
}

TEST_F(MainWindowTest, LogSplitsLinesAndClearsAtFiveHundred) {
    auto* log = child<QPlainTextEdit>("Log");
    ControlsByName& controls = form().controls();
    controls.appendLog("first");
    // Both CR LF pairs end a line, so the text after the last one counts as a line too, an empty
    // one. The log then holds four lines: first, a, b and the empty one.
    controls.appendLog("a\r\nb\r\n");
    EXPECT_EQ(log->toPlainText(), "first\na\nb\n");
    // Takes away just the empty fourth line and leaves "b" without a line break after it.
    controls.deleteLastLogLine();
    EXPECT_EQ(log->toPlainText(), "first\na\nb");
    controls.clearLog();
    // A cleared view and a view holding one empty line look the same to the text widget. The log
    // must still tell them apart, or the next line would take the empty one's place.
    controls.appendLog("");
    controls.appendLog("after an empty line");
    EXPECT_EQ(log->toPlainText(), "\nafter an empty line");

    controls.clearLog();
    // 497 single lines and one append that splits into two make 499, the most the view holds. This
    // shows that the limit counts lines and not calls.
    for (int i = 0; i < 497; ++i) controls.appendLog("line " + std::to_string(i));
    controls.appendLog("x\r\ny");  // 499 lines
    EXPECT_EQ(log->document()->blockCount(), 499);
    controls.appendLog("the 500th");
    // The line that brings the count to 500 goes with the rest: the view ends up empty and does
    // not start again with that line.
    EXPECT_TRUE(log->toPlainText().isEmpty());
}

TEST_F(MainWindowTest, MasksGiveTheTextsTheBenchReads) {
    auto* ip = child<QLineEdit>("IPMaskEdit");
    ip->setFocus();
    // With an input mask, typing goes in at the cursor, so the cursor has to be at the first
    // position before the keys are sent.
    ip->home(false);
    QTest::keyClicks(ip, "192.168.1.10");
    EXPECT_EQ(form().controls().text("IPMaskEdit"), "192.168.1.10");
    form().controls().setText("IPMaskEdit", "10.0.0.1");
    EXPECT_EQ(form().controls().text("IPMaskEdit"), "10.0.0.1");

    auto* latitude = child<QLineEdit>("LatitudeMaskEdit");
    latitude->home(false);
    // Only digits and the hemisphere letter are typed; the mask supplies the separators. 055, 45,
    // 123 and N become 055°45,123 N on display, while the controls interface returns the nine
    // typed characters.
    QTest::keyClicks(latitude, "05545123N");
    EXPECT_EQ(form().controls().text("LatitudeMaskEdit"), "05545123N");
    EXPECT_EQ(latitude->displayText(), QStringLiteral("055°45,123 N"));

    // An e-mail address as login, as community casters want it, and long mountpoint names.
    for (const auto& [name, length] : {std::pair{"LoginEdit", 255}, {"PasswordEdit", 255}, {"MNTEdit", 100}})
        EXPECT_EQ(child<QLineEdit>(name)->maxLength(), length) << name;
    EXPECT_EQ(child<QLineEdit>("PasswordEdit")->echoMode(), QLineEdit::Password);
}

TEST_F(MainWindowTest, MenuItemsOpenTheirWindowsModally) {
    bool proxyShown = false;
    bool optionsShown = false;
    // Queued before the trigger, because a modal window keeps the trigger from returning until it
    // is closed. The window's own event loop runs this function, which notes what is visible and
    // then closes the window. If the trigger returned without running events, the flag would still
    // be false at the check.
    QTimer::singleShot(0, [&] {
        proxyShown = windows->proxyWindow.isVisible() && windows->proxyWindow.isModal();
        windows->proxyWindow.reject();
    });
    child<QAction>("N3")->trigger();
    EXPECT_TRUE(proxyShown);
    QTimer::singleShot(0, [&] {
        optionsShown = windows->updateOptionsWindow.isVisible();
        windows->updateOptionsWindow.reject();
    });
    child<QAction>("N2")->trigger();
    EXPECT_TRUE(optionsShown);
    EXPECT_EQ(child<QAction>("N3")->text(), "Прокси-сервер");
}

TEST_F(MainWindowTest, WindowHasOneSizeThatHoldsEveryCaption) {
    EXPECT_EQ(form().minimumSize(), form().maximumSize());
    EXPECT_GE(form().centralWidget()->width(), 873);
    // Widths mean something only after the layout has run, which showing the window brings about.
    form().show();
    for (QLabel* label : form().findChildren<QLabel*>()) {
        // Labels on pages that are not in front are left out.
        if (label->isVisibleTo(&form()) && !label->text().isEmpty()) {
            EXPECT_GE(label->width(), label->minimumSizeHint().width()) << label->text().toStdString();
        }
    }
    for (QAbstractButton* button : form().findChildren<QAbstractButton*>()) {
        if (button->isVisibleTo(&form()) && !button->text().isEmpty()) {
            EXPECT_GE(button->width(), button->minimumSizeHint().width()) << button->text().toStdString();
        }
    }
}

TEST_F(MainWindowTest, AssistedIndicatorBoxesIgnoreTheOperatorButNotTheCode) {
    form().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form()));
    // A click as the operator makes it: on the window, at the box's place, so that the window
    // decides which control gets it.
    const auto click = [this](QWidget* widget) {
        // Six pixels from the left edge at half height lands on the box's square, in window
        // coordinates.
        const QPoint at = widget->mapTo(&form(), QPoint(6, widget->height() / 2));
        QTest::mouseClick(form().windowHandle(), Qt::LeftButton, {}, at);
    };
    form().controls().showPage("TabSheet1");
    for (const char* name : {"GPS0x63CheckBox", "GLONASS0x63CheckBox", "GPS0x64CheckBox"}) {
        SCOPED_TRACE(name);
        QCheckBox* box = child<QCheckBox>(name);
        ASSERT_TRUE(box->isVisible());
        // Clicked once while clear and once while ticked, since a box that merely refused to be
        // ticked could still be cleared by the operator.
        click(box);
        EXPECT_FALSE(box->isChecked());
        EXPECT_EQ(box->focusPolicy(), Qt::NoFocus);  // no Tab reaches it, so no Space ticks it
        EXPECT_TRUE(box->isEnabled());               // it reads like the other controls
        form().controls().setChecked(name, true);
        EXPECT_TRUE(box->isChecked());
        click(box);
        EXPECT_TRUE(box->isChecked());
    }
    // An ordinary check box on the same page does take the click: the clicks above did arrive.
    QCheckBox* ordinary = child<QCheckBox>("UseLocalTimeCheckBox");
    const bool before = ordinary->isChecked();
    // Compared with the state before the click, so the test does not depend on whether the box
    // starts ticked.
    click(ordinary);
    EXPECT_NE(ordinary->isChecked(), before);
}

TEST_F(MainWindowTest, LogFollowsNewLinesUnlessTheOperatorScrolledUp) {
    form().show();
    auto* log = child<QPlainTextEdit>("Log");
    QScrollBar* scroll = log->verticalScrollBar();
    const std::string wide(400, 'A');  // as RTK hex lines: a horizontal scroll bar appears
    for (int i = 0; i < 60; ++i) form().controls().appendLog(wide + std::to_string(i));
    // The scroll ranges follow from layout work that may still be waiting, so events are processed
    // before they are read.
    QCoreApplication::processEvents();
    ASSERT_GT(log->horizontalScrollBar()->maximum(), 0);
    // With nothing to scroll, value and maximum would both be 0 and the next check would pass
    // without showing that the view follows.
    ASSERT_GT(scroll->maximum(), 0);
    EXPECT_EQ(scroll->value(), scroll->maximum());

    // Any position short of the maximum counts as scrolled up; new lines must then leave it
    // exactly where it is.
    scroll->setValue(3);  // the operator reads older lines
    for (int i = 0; i < 5; ++i) form().controls().appendLog(wide);
    QCoreApplication::processEvents();
    EXPECT_EQ(scroll->value(), 3);

    scroll->setValue(scroll->maximum());  // and comes back down
    form().controls().appendLog(wide);
    QCoreApplication::processEvents();
    EXPECT_EQ(scroll->value(), scroll->maximum());
}

TEST_F(MainWindowTest, WindowFitsIntoTheScreenAreaAndIsCentred) {
    struct Area {
        const char* what;
        QRect available;
    };
    const int lineSpacing = form().fontMetrics().lineSpacing();
    // Size and log height are taken from the window the fixture opened, before any fitting, and
    // serve as the reference for the windows made in the loop.
    const QSize designed = form().size();
    const int designedLog = child<QPlainTextEdit>("Log")->minimumHeight();
    const Area areas[] = {
        {"large screen", QRect(0, 0, 1920, 1040)},
        {"1080 lines at scale 2 with a panel", QRect(0, 0, 960, 500)},
        {"second screen, very low", QRect(1920, 100, 1000, 380)},
    };
    for (const Area& area : areas) {
        SCOPED_TRACE(area.what);
        // Fitting changes the log's height and the window's fixed size, so each area gets a fresh
        // window. From here on form() and child() refer to the new one, and pointers into the old
        // one are no longer valid.
        windows = std::make_unique<BenchWindows>(clock, prompt, store);
        auto* log = child<QPlainTextEdit>("Log");
        fitMainWindowToScreen(form(), area.available);
        form().show();
        QCoreApplication::processEvents();
        EXPECT_EQ(form().minimumSize(), form().maximumSize());
        EXPECT_LE(form().width(), area.available.width());
        EXPECT_LT(form().height(), area.available.height());  // the title bar needs room too
        EXPECT_TRUE(area.available.contains(form().geometry()))
            << form().geometry().x() << "," << form().geometry().y();
        // Centred: the space left and right is the same, give or take the frame.
        const int left = form().geometry().left() - area.available.left();
        // QRect's right edge is the last pixel inside, for the area and the window alike, so the
        // two gaps compare directly. A window 900 wide at x 510 in an area 1920 wide ends at 1409,
        // leaving 1919 - 1409 = 510, the same as on the left.
        const int right = area.available.right() - form().geometry().right();
        EXPECT_LE(std::abs(left - right), 8);
        // Three outcomes: with more than 60 pixels to spare nothing may change; with less, the log
        // gives up height; once it is down to two lines it stays there. For the 1040 line area the
        // first case needs a designed height below 980.
        if (designed.height() < area.available.height() - 60) {
            EXPECT_EQ(form().size(), designed);
            EXPECT_EQ(log->height(), designedLog);
        } else if (log->height() > 2 * lineSpacing) {
            // Lines given up, as many as needed: the whole log is inside the window.
            EXPECT_LT(log->height(), designedLog);
            EXPECT_LE(log->mapTo(&form(), QPoint(0, log->height())).y(), form().height());
        } else {
            EXPECT_EQ(log->height(), 2 * lineSpacing);  // never fewer than two lines
        }
    }
}

TEST_F(MainWindowTest, StartedWindowTitleIsTheCaptionAlone) {
    windows->showMainWindow();
    EXPECT_TRUE(form().isVisible());
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), "Orvix Sat Probe 3.8");
    // On some platforms Qt appends the application's display name to a window title that does not
    // already end with it. With both equal, the name appears once.
    EXPECT_EQ(form().windowTitle(), QGuiApplication::applicationDisplayName());
    const QRect screen = form().screen()->availableGeometry();
    EXPECT_TRUE(screen.contains(form().geometry()));
}

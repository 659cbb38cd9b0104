// The caster group's NTRIP options in the real main window: a host name typed into the address
// field, the options (TLS and its pinned fingerprint among them) and accounts of real length kept
// in the settings store, and the sourcetable picker against a loopback caster.
#include "app/SourcetableWindow.h"
#include "caster/TestCertificates.h"
#include "caster/TlsCaster.h"
#include "support/ScriptedCaster.h"
#include "support/WindowBench.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

namespace {

// The caster fields set for a caster on this machine, as user "user" with password "pass".
void aimAtLoopbackCaster(ControlsByName& controls, quint16 port) {
    controls.setText("IPMaskEdit", "localhost");
    controls.setText("PortEdit", std::to_string(port));
    controls.setText("LoginEdit", "user");
    controls.setText("PasswordEdit", "pass");
}

}  // namespace

// Covers both ways text gets into the address field, typed keys and a set from code. The input
// mask must give way to letters and be there again for an emptied field or a numeric address.
TEST(AddressField, TakesAHostNameAndKeepsTheMaskForNumbers) {
    WindowBench bench;
    BenchWindows& windows = bench.open();
    ControlsByName& controls = windows.mainWindow.controls();
    auto* edit = windows.mainWindow.findChild<QLineEdit*>(QStringLiteral("IPMaskEdit"));
    ASSERT_NE(edit, nullptr);
    EXPECT_FALSE(edit->inputMask().isEmpty());

    // The name is typed key by key, so the mask has to go while typing is under way. The set from
    // code is tried further down.
    edit->setFocus();
    QTest::keyClicks(edit, QStringLiteral("ntrip.example-caster.com"));
    EXPECT_EQ(controls.text("IPMaskEdit"), "ntrip.example-caster.com");
    // With everything selected, one Backspace empties the field in a single step, and that alone
    // must bring the mask back.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_FALSE(edit->inputMask().isEmpty());  // an emptied entry is the address mask again

    controls.setText("IPMaskEdit", "192.168.  1. 10");
    EXPECT_FALSE(edit->inputMask().isEmpty());
    EXPECT_EQ(controls.text("IPMaskEdit"), "192.168.1.10");  // the mask's blanks are not part of the text
    // The numeric address just before has put the mask in force, so this set must drop it again
    // for the letters to come through whole.
    controls.setText("IPMaskEdit", "localhost");
    EXPECT_EQ(controls.text("IPMaskEdit"), "localhost");
}

// The options live in a window of their own, opened from "Настройка", not in the main window.
TEST(NtripSettings, OptionsWindowOpensFromTheMenu) {
    WindowBench bench;
    BenchWindows& windows = bench.open();
    // The window is found before the menu item is used: it exists, hidden, as soon as the main
    // window is open.
    auto* options = windows.mainWindow.findChild<QDialog*>(QStringLiteral("NtripOptionsForm"));
    ASSERT_NE(options, nullptr);
    // The search starts from the options window, so a control left in the main window would fail
    // here. QWidget is asked for because the names mix check boxes and edits.
    for (const char* name :
         {"Ntrip2CheckBox", "TlsCheckBox", "TlsPinEdit", "GGACheckBox", "GGAPeriodEdit", "GGALatitudeEdit"})
        EXPECT_NE(options->findChild<QWidget*>(QLatin1String(name)), nullptr) << name;
    EXPECT_FALSE(options->isVisible());
    // trigger() runs the action's handler before it returns, so the window must be showing right
    // after it, without a modal loop that would hold the test here.
    windows.mainWindow.findChild<QAction*>(QStringLiteral("NtripOptionsItem"))->trigger();
    EXPECT_TRUE(options->isVisible());
    // Controls in the separate window still answer by name through the main window's controls(),
    // which the other tests rely on.
    EXPECT_TRUE(windows.mainWindow.controls().isEnabled("GGACheckBox"));
}

TEST(NtripSettings, OptionsAndAHostNameSurviveTheProgram) {
    // The bench stands outside the inner block because both runs share it: the second open() has
    // to find what the first run left.
    WindowBench bench;
    {
        BenchWindows& windows = bench.open();
        ControlsByName& controls = windows.mainWindow.controls();
        // The starting values are checked because each box is then set to its opposite. If a
        // setting were lost, the default would come back and the second run would fail.
        EXPECT_FALSE(controls.isChecked("Ntrip2CheckBox"));
        EXPECT_FALSE(controls.isChecked("GGACheckBox"));
        EXPECT_TRUE(controls.isChecked("GGAReferenceCheckBox"));
        controls.setText("IPMaskEdit", "caster.example.com");
        controls.setChecked("Ntrip2CheckBox", true);
        controls.setChecked("GGACheckBox", true);
        controls.setChecked("GGAReferenceCheckBox", false);
        controls.setText("GGAPeriodEdit", "30");
        // The coordinates are typed with a decimal comma and must return as the same text:
        // "55,75", not "55.75".
        controls.setText("GGALatitudeEdit", "55,75");
        controls.setText("GGALongitudeEdit", "37,62");
        controls.setText("GGAHeightEdit", "150");
        // Closing the window ends the first run. Everything must be in the store by then, since
        // the next open() reads it back.
        windows.mainWindow.close();
    }
    BenchWindows& windows = bench.open();
    ControlsByName& controls = windows.mainWindow.controls();
    EXPECT_EQ(controls.text("IPMaskEdit"), "caster.example.com");
    EXPECT_TRUE(controls.isChecked("Ntrip2CheckBox"));
    EXPECT_TRUE(controls.isChecked("GGACheckBox"));
    EXPECT_FALSE(controls.isChecked("GGAReferenceCheckBox"));
    EXPECT_EQ(controls.text("GGAPeriodEdit"), "30");
    EXPECT_EQ(controls.text("GGALatitudeEdit"), "55,75");
    EXPECT_EQ(controls.text("GGALongitudeEdit"), "37,62");
    EXPECT_EQ(controls.text("GGAHeightEdit"), "150");
    EXPECT_TRUE(bench.prompt.messages.empty());
}

// A real account: an e-mail address as login, a long password, host name and mountpoint, and
// the TLS choice with a lab caster's pinned fingerprint, all as typed at the next start.
TEST(NtripSettings, TlsPinAndRealAccountLengthsSurviveTheProgram) {
    const std::string login = "rover.engineer.42@survey-net.example.org";
    // The value is compared whole after the restart, so a store or a field that cut it at any
    // shorter length would fail the test.
    const std::string password(255, 'p');
    const std::string host = "caster-tls-gateway.national-gnss-network.surveys.example.org";
    const std::string mountpoint(100, 'M');
    // A SHA-256 fingerprint is 32 bytes, here 95 characters with the colons, and it has to return
    // in this form, colons and capitals included.
    const std::string pin =
        "AC:73:1F:D3:A0:AE:BB:69:1F:EF:DD:B5:5A:49:54:A9:82:BC:66:E2:00:E2:AD:8E:D4:99:31:6E:55:A4:0C:DC";
    WindowBench bench;
    {
        BenchWindows& windows = bench.open();
        ControlsByName& controls = windows.mainWindow.controls();
        EXPECT_FALSE(controls.isChecked("TlsCheckBox"));
        EXPECT_EQ(controls.text("TlsPinEdit"), "");
        controls.setText("IPMaskEdit", host);
        controls.setText("PortEdit", "443");
        controls.setText("LoginEdit", login);
        controls.setText("PasswordEdit", password);
        controls.setText("MNTEdit", mountpoint);
        controls.setChecked("TlsCheckBox", true);
        controls.setText("TlsPinEdit", pin);
        windows.mainWindow.close();
    }
    BenchWindows& windows = bench.open();
    ControlsByName& controls = windows.mainWindow.controls();
    EXPECT_EQ(controls.text("IPMaskEdit"), host);
    EXPECT_EQ(controls.text("LoginEdit"), login);
    EXPECT_EQ(controls.text("PasswordEdit"), password);
    EXPECT_EQ(controls.text("MNTEdit"), mountpoint);
    EXPECT_TRUE(controls.isChecked("TlsCheckBox"));
    EXPECT_EQ(controls.text("TlsPinEdit"), pin);
    EXPECT_TRUE(bench.prompt.messages.empty());
}

// The operator's way to a lab caster over TLS: "TLS" ticked and the fingerprint typed in
// "Параметры NTRIP"; without the fingerprint the log says why the caster was refused and which
// fingerprint its certificate has. While connected, the TLS choice cannot change.
TEST(NtripSettings, ALabCasterOverTlsIsReachedByItsPinnedFingerprint) {
    TestCertificates certificates;
    ASSERT_TRUE(certificates.made()) << certificates.problem();
    // The fingerprint and the caster's configuration are taken from the same "self-signed"
    // certificate, so the pin typed later matches what the caster presents.
    const std::string fingerprint = certificates.fingerprint(QStringLiteral("self-signed"));
    TlsCaster caster(certificates.serverConfiguration(QStringLiteral("self-signed")));
    WindowBench bench;
    BenchWindows& windows = bench.open();
    ControlsByName& controls = windows.mainWindow.controls();
    aimAtLoopbackCaster(controls, caster.port());
    controls.setText("MNTEdit", "MNT");
    auto* options = windows.mainWindow.findChild<QDialog*>(QStringLiteral("NtripOptionsForm"));
    options->findChild<QCheckBox*>(QStringLiteral("TlsCheckBox"))->click();
    auto* connect = windows.mainWindow.findChild<QPushButton*>(QStringLiteral("ServerConnectButton"));
    NtripSession& session = windows.mainWindow.casterLink().session;

    connect->click();
    // The wait ends when the attempt is over, whether it succeeded or not. The log lines below
    // tell which it was.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !session.connecting(); }, 10000));
    const std::string refused = controls.text("Log");
    EXPECT_NE(refused.find("Can't connect to server: сертификат не подтверждён: "), std::string::npos) << refused;
    EXPECT_NE(refused.find("SHA256 " + fingerprint), std::string::npos) << refused;
    // The refusal must come before any request is sent, so the login and password have not left
    // the program either.
    EXPECT_TRUE(caster.receivedNothing());

    // Only the pin changes between the two attempts, so the success that follows is due to it
    // alone.
    QTest::keyClicks(options->findChild<QLineEdit*>(QStringLiteral("TlsPinEdit")), QString::fromStdString(fingerprint));
    connect->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !session.connecting(); }, 10000));
    // The count is tested first so that received(0) is asked only once there is a connection. The
    // refused attempt must not be counted, and the blank line marks the end of the request's
    // header, which may arrive in pieces.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return caster.connectionCount() == 1 && caster.received(0).contains("\r\n\r\n"); }, 10000));
    // Ntrip2CheckBox is not ticked in this test, yet the request over TLS must be HTTP/1.1 with
    // the Ntrip/2.0 header.
    EXPECT_TRUE(caster.received(0).startsWith("GET /MNT HTTP/1.1\r\nHost: localhost:"));
    EXPECT_TRUE(caster.received(0).contains("\r\nNtrip-Version: Ntrip/2.0\r\n"));
    EXPECT_NE(controls.text("Log").find("Connected"), std::string::npos);
    EXPECT_FALSE(controls.isEnabled("TlsCheckBox"));
    EXPECT_FALSE(controls.isEnabled("TlsPinEdit"));
    // The fields are checked straight after the click with no wait, so the disconnect has to free
    // them before the click returns.
    windows.mainWindow.findChild<QPushButton*>(QStringLiteral("ServerDisconnectButton"))->click();
    EXPECT_TRUE(controls.isEnabled("TlsCheckBox"));
    EXPECT_TRUE(controls.isEnabled("TlsPinEdit"));
}

TEST(SourcetablePicker, ChoosingAStreamFillsTheMountpointAndSuggestsTheMode) {
    WindowBench bench;
    ScriptedCaster caster;
    BenchWindows& windows = bench.open();
    ControlsByName& controls = windows.mainWindow.controls();
    aimAtLoopbackCaster(controls, caster.port());
    // The reference position is 55 degrees north, 37 east, the same as the RTK_A row below, so its
    // distance is 0.0. DGPS_B at 56.00;37.00 lies one degree of latitude away.
    controls.setText("LatitudeMaskEdit", "05500000N");
    controls.setText("LongitudeMaskEdit", "03700000E");

    windows.mainWindow.findChild<QToolButton*>(QStringLiteral("MNTPickButton"))->click();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return caster.connectionCount() == 1 && caster.received(0).contains("\r\n\r\n"); }, 10000));
    // The path is a bare "/", which asks a caster for its sourcetable instead of a stream.
    EXPECT_TRUE(caster.received(0).startsWith("GET / HTTP/1.1\r\nHost: localhost:"));
    // The answer has the older "SOURCETABLE 200 OK" status line although the request was HTTP/1.1,
    // so the reader must accept that form too.
    caster.send(
        "SOURCETABLE 200 OK\r\nContent-Type: text/plain\r\n\r\n"
        "STR;RTK_A;Moscow;RTCM 3.2;1005,1077;2;GPS+GLO;NET;RUS;55.00;37.00;1;0;gen;none;B;N;9600;\r\n"
        "STR;DGPS_B;North;RTCM 2.3;1,3;0;GPS;NET;RUS;56.00;37.00;0;0;gen;none;N;N;2400;\r\n"
        "ENDSOURCETABLE\r\n");
    caster.closeLatest();
    // The picker opens only after the answer has been read, so the wait looks for it repeatedly
    // and keeps the pointer once it is found.
    SourcetableWindow* form = nullptr;
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return (form = windows.mainWindow.findChild<SourcetableWindow*>()) != nullptr; }, 10000));

    auto* view = form->findChild<QTableView*>(QStringLiteral("SourcetableView"));
    ASSERT_EQ(view->model()->rowCount(), 2);
    ASSERT_EQ(view->model()->columnCount(), 13);  // with the distance to the reference position
    // Sorted by distance, nearest first: one degree of latitude is about 111.2 km.
    view->sortByColumn(12, Qt::AscendingOrder);
    EXPECT_EQ(view->model()->index(0, 0).data().toString(), QStringLiteral("RTK_A"));
    EXPECT_EQ(view->model()->index(0, 12).data().toString(), QStringLiteral("0.0"));
    EXPECT_EQ(view->model()->index(1, 12).data().toString(), QStringLiteral("111.2"));

    // The filter ignores case and matches a run of text: "rtcm 2" is in "RTCM 2.3" but not in
    // "RTCM 3.2", so only DGPS_B stays.
    form->findChild<QLineEdit*>(QStringLiteral("SourcetableFilterEdit"))->setText(QStringLiteral("rtcm 2"));
    ASSERT_EQ(view->model()->rowCount(), 1);
    // Row 0 of the filtered view is DGPS_B, which was row 1 before the filter. The choice must
    // follow the rows shown, not their place in the full table.
    view->setCurrentIndex(view->model()->index(0, 0));
    form->accept();
    EXPECT_EQ(controls.text("MNTEdit"), "DGPS_B");
    // The mode follows from the chosen row's format, RTCM 2.3, which calls for DIFF.
    EXPECT_EQ(controls.itemIndex("ProtocolsRadioGroup"), static_cast<int>(StreamMode::DIFF));
    EXPECT_TRUE(controls.isEnabled("TabSheet2"));  // the mode switch ran
}

TEST(SourcetablePicker, FailureGoesToTheLog) {
    WindowBench bench;
    BenchWindows& windows = bench.open();
    ControlsByName& controls = windows.mainWindow.controls();
    controls.setText("IPMaskEdit", "127.0.0.1");
    // Nothing listens on this port, so the fetch fails at the connection, before any table could
    // arrive.
    controls.setText("PortEdit", std::to_string(freeLoopbackPort()));
    auto* pick = windows.mainWindow.findChild<QToolButton*>(QStringLiteral("MNTPickButton"));
    pick->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !windows.mainWindow.casterLink().sourcetable.fetching(); }, 10000));
    const std::string log = controls.text("Log");
    EXPECT_NE(log.find("Sourcetable: Can't connect to server"), std::string::npos) << log;
    // After a failure the button must work again for another try, and no empty picker may be left
    // open.
    EXPECT_TRUE(pick->isEnabled());
    EXPECT_EQ(windows.mainWindow.findChild<SourcetableWindow*>(), nullptr);
}

// The update options window: what it shows from the settings store, what it stores when it
// closes, the release key it sets, what it says of an unprotected server address, and its manual
// check against a loopback update server.
#include "update/UpdateBench.h"

#include "support/ManualClock.h"
#include "app/UpdateOptionsWindow.h"
#include "app/UpdateDownloadWindow.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <string>
#include <vector>

namespace {

// The common ground of these tests: UpdateBench supplies the store, clock, check, prompt and
// server, and this adds the two windows wired to them. Base members are built first and destroyed
// last, so the windows can use them for their whole life. The options window is not built here: a
// test first fills the store, then calls create().
struct OptionsBench : UpdateBench {
    // Collects each archive path that the update window hands to its callback. It is declared
    // ahead of updateForm so that it is still alive whenever that callback can run.
    std::vector<QString> opened;
    UpdateDownloadWindow updateForm{proxy, prompt, check,
                                    [this](const QString& archive) { opened.push_back(archive); }};
    std::unique_ptr<UpdateOptionsWindow> form;

    // Every due date expected below is counted from this local time, 18:00 on 1 March 2026. The
    // hour is not midnight, so a test can tell "now" from "the start of the day".
    OptionsBench() { clock.setLocal({2026, 3, 1, 18, 0, 0}); }
    // Creates the window, as at program start, on what the store holds now.
    UpdateOptionsWindow& create() {
        // A second call builds the new window before the old one is destroyed. Widget pointers
        // taken from the old window dangle afterwards and have to be looked up again.
        form = std::make_unique<UpdateOptionsWindow>(store, clock, check, updateForm);
        return *form;
    }
    template <class T>
    T* child(const char* name) {
        // Finds a widget by its object name and type, and gives null when nothing matches. The
        // tests use the result unchecked, so renaming a widget in the window crashes them rather
        // than failing an expectation.
        return form->findChild<T*>(QLatin1String(name));
    }
};

}  // namespace

TEST(UpdateOptionsWindow, StoresThePeriodCountedFromNowWhenClosed) {
    struct Case {
        const char* name;
        bool automatic;
        int period;
        int upOptions, upTerms;
        CalendarTime due;
    };
    // Counted from 18:00 on 1 March: daily gives midnight of the 2nd, weekly 1 + 7 = the 8th,
    // monthly 1 + 30 = the 31st, so a month is thirty days and not a calendar month. Period 0
    // keeps the current time, while -1, an empty selection, gives midnight of the same day. With
    // automatic checks off the chosen 2 is stored as 0, and the date is the current time.
    const Case cases[] = {
        {"every start", true, 0, 1, 0, {2026, 3, 1, 18, 0, 0}},
        {"daily", true, 1, 1, 1, {2026, 3, 2, 0, 0, 0}},
        {"weekly", true, 2, 1, 2, {2026, 3, 8, 0, 0, 0}},
        {"monthly", true, 3, 1, 3, {2026, 3, 31, 0, 0, 0}},
        {"no period chosen", true, -1, 1, -1, {2026, 3, 1, 0, 0, 0}},
        {"automatic checks off", false, 2, 0, 0, {2026, 3, 1, 18, 0, 0}},
    };
    for (const Case& c : cases) {
        OptionsBench bench;
        bench.create();
        bench.child<QCheckBox>("AutoUpdateCheckBox")->setChecked(c.automatic);
        // Setting the index from code works even when the combo box is disabled, which is what
        // lets the last case choose a period with automatic checks off.
        bench.child<QComboBox>("UpdateTimeComboBox")->setCurrentIndex(c.period);
        bench.child<QLineEdit>("UpServerEdit")->setText(QStringLiteral("updates.example:8080"));
        // Shown first, so that finding the window hidden after the click proves that the button
        // closed it.
        bench.form->show();
        bench.child<QPushButton>("Button1")->click();
        EXPECT_FALSE(bench.form->isVisible()) << c.name;

        const UpdateOptions stored = bench.store.ReadUpdateOptions();
        EXPECT_EQ(stored.upOptions, c.upOptions) << c.name;
        EXPECT_EQ(stored.upTerms, c.upTerms) << c.name;
        // An assertion rather than an expectation, because the next line dereferences the
        // optional. A failure ends the whole test, including the remaining cases.
        ASSERT_TRUE(stored.upDate.has_value()) << c.name;
        const CalendarTime due = calendarFromDateTime(*stored.upDate);
        // Compared as one vector so that a failure prints the whole date. Seconds are left out of
        // the comparison.
        EXPECT_EQ(std::vector<int>({due.year, due.month, due.day, due.hour, due.minute}),
                  std::vector<int>({c.due.year, c.due.month, c.due.day, c.due.hour, c.due.minute}))
            << c.name;
        EXPECT_EQ(stored.upServer, QStringLiteral("updates.example:8080")) << c.name;
    }
}

// Closes the window without its button, so storing must hang on the closing itself. The check box
// is left untouched: over an empty store it starts checked, hence upOptions 1, and weekly again
// gives 1 + 7 = day 8.
TEST(UpdateOptionsWindow, TheCloseBoxStoresToo) {
    OptionsBench bench;
    bench.create();
    bench.child<QComboBox>("UpdateTimeComboBox")->setCurrentIndex(2);
    bench.form->show();
    bench.form->close();
    const UpdateOptions stored = bench.store.ReadUpdateOptions();
    EXPECT_EQ(stored.upOptions, 1);
    EXPECT_EQ(stored.upTerms, 2);
    ASSERT_TRUE(stored.upDate.has_value());
    EXPECT_EQ(calendarFromDateTime(*stored.upDate).day, 8);
}

TEST(UpdateOptionsWindow, ShowsWhatTheStoreHolds) {
    struct Case {
        const char* name;
        UpdateOptions stored;
        bool checked;
        int period;
        QString server;
    };
    UpdateOptions off;
    off.upOptions = 0;
    off.upTerms = 3;
    off.upServer = QStringLiteral("http://127.0.0.1:1");
    UpdateOptions on;
    on.upOptions = 1;
    on.upTerms = 1;
    // An empty store reads as automatic checks on with period 0. The second case shows that a
    // stored period of 3 is still displayed while checks are off, though it cannot be changed
    // then.
    const Case cases[] = {
        {"nothing stored", UpdateOptions{}, true, 0, QString()},
        {"automatic checks off", off, false, 3, QStringLiteral("http://127.0.0.1:1")},
        {"daily", on, true, 1, QString()},
    };
    for (const Case& c : cases) {
        OptionsBench bench;
        // Written before create(), since the window takes its contents from the store as it is
        // built; the expectations below read it without ever showing it.
        ASSERT_TRUE(bench.store.WriteUpdateOptions(c.stored));
        bench.create();
        EXPECT_EQ(bench.child<QCheckBox>("AutoUpdateCheckBox")->isChecked(), c.checked) << c.name;
        EXPECT_EQ(bench.child<QComboBox>("UpdateTimeComboBox")->currentIndex(), c.period) << c.name;
        // The period can be chosen only while automatic checks are on.
        EXPECT_EQ(bench.child<QComboBox>("UpdateTimeComboBox")->isEnabled(), c.checked) << c.name;
        EXPECT_EQ(bench.child<QLineEdit>("UpServerEdit")->text(), c.server) << c.name;
    }

    // The stored cases cover only the initial state; here the box is toggled in a live window. The
    // fresh store starts it checked, so the first click turns checks off and the second turns them
    // on.
    OptionsBench bench;
    bench.create();
    bench.child<QCheckBox>("AutoUpdateCheckBox")->click();
    EXPECT_FALSE(bench.child<QComboBox>("UpdateTimeComboBox")->isEnabled());
    bench.child<QCheckBox>("AutoUpdateCheckBox")->click();
    EXPECT_TRUE(bench.child<QComboBox>("UpdateTimeComboBox")->isEnabled());
}

TEST(UpdateOptionsWindow, ASecondClickDuringASlowCheckDoesNothing) {
    OptionsBench bench;
    bench.offer("3.8", "PK archive", true);
    bench.create();
    bench.child<QLineEdit>("UpServerEdit")->setText(bench.server.base());
    bench.child<QLineEdit>("ReleaseKeyEdit")->setText(bench.keys.publicText());
    auto* check = bench.child<QPushButton>("Button2");
    check->click();
    // The click returns while the check is still running, so the outcome must be waited for and
    // cannot be read straight away.
    ASSERT_TRUE(bench.check.busy());
    // The window keeps running while the server holds the manifest back; the clicks meanwhile are
    // refused.
    ASSERT_TRUE(QTest::qWaitFor([&] { return bench.server.heldCount() == 1; }, 10000));
    // These come only once the server has the first request in hand, so an accepted click would
    // show up as a second manifest request in the count below.
    check->click();
    check->click();
    bench.server.release();
    ASSERT_TRUE(bench.waitForCheck());
    EXPECT_EQ(bench.server.requestCount(kVersionTextPath), 1);
    EXPECT_EQ(bench.prompt.messages, std::vector<std::string>{"Запущена более новая или эквивалентная версия"});
    // Version 3.8 is not newer than the running program, so the check ends in a message and the
    // user is never asked about a download. The other tests offer 3.9 to get the question.
    EXPECT_TRUE(bench.prompt.questions.empty());
}

TEST(UpdateOptionsWindow, ATakenOfferDownloadsTheReleaseInTheUpdateWindow) {
    OptionsBench bench;
    bench.offer("3.9");
    bench.prompt.answers = {true};
    bench.create();
    bench.child<QLineEdit>("UpServerEdit")->setText(bench.server.base());
    bench.child<QLineEdit>("ReleaseKeyEdit")->setText(bench.keys.publicText());
    // The update window runs modally; once it has told the outcome, "Завершить" closes it.
    QTimer finisher;
    // Started before the click because the modal window keeps its own event loop, in which only a
    // timer can still act for the test. It polls, as the finish button becomes enabled only later.
    // The timer is declared after the bench and so is destroyed first, leaving the captured
    // references valid.
    QObject::connect(&finisher, &QTimer::timeout, [&] {
        auto* finish = bench.updateForm.findChild<QPushButton*>(QStringLiteral("FinishButton"));
        if (bench.updateForm.isVisible() && finish->isEnabled()) finish->click();
    });
    finisher.start(20);
    bench.child<QPushButton>("Button2")->click();
    // Waits for both signs, the archive handed over and the window gone, so the checks below do
    // not depend on which happens first.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !bench.opened.empty() && !bench.updateForm.isVisible(); }, 20000));
    EXPECT_EQ(bench.prompt.messages, std::vector<std::string>{"Новая версия получена успешно"});
    EXPECT_EQ(bench.opened, std::vector<QString>{bench.folder.filePath(QStringLiteral("OrvixSatProbe3.9.zip"))});
    // The manifest is dropped once its offer has been used, so the same offer cannot be taken up
    // again.
    EXPECT_FALSE(bench.check.manifest());
}

namespace {

// The fingerprint as anyone can recompute it: the first 8 bytes of the key's SHA-256, in hex.
QString fingerprintOf(const QString& base64Key) {
    // The hash covers the decoded key bytes, not their base64 text. Eight bytes come out as
    // sixteen lower-case hex digits.
    return QString::fromLatin1(
        QCryptographicHash::hash(QByteArray::fromBase64(base64Key.toLatin1()), QCryptographicHash::Sha256)
            .left(8)
            .toHex());
}

}  // namespace

TEST(UpdateOptionsWindow, AKeySetInTheWindowReplacesTheBuiltInOne) {
    OptionsBench bench;
    bench.offer("3.9");
    bench.create();
    auto* key = bench.child<QLineEdit>("ReleaseKeyEdit");
    auto* fingerprint = bench.child<QLabel>("ReleaseKeyFingerprintLabel");
    bench.child<QLineEdit>("UpServerEdit")->setText(bench.server.base());

    // Nothing set: the built-in key, which did not sign what the test's server offers.
    EXPECT_EQ(key->text(), QString());
    EXPECT_EQ(fingerprint->text(), QStringLiteral("Встроенный ключ, отпечаток ") +
                                       fingerprintOf(QString::fromStdString(releaseKeyText(builtInReleaseKey()))));
    bench.child<QPushButton>("Button2")->click();
    ASSERT_TRUE(bench.waitForCheck());
    EXPECT_EQ(bench.prompt.messages, std::vector<std::string>{"Подпись обновления не прошла проверку"});
    EXPECT_TRUE(bench.prompt.questions.empty());

    // The organisation's key: its offer is shown.
    bench.prompt.messages.clear();
    // The added spaces must not matter: the fingerprint, the key used by the check and the stored
    // text all match the key without them.
    key->setText(QStringLiteral("  ") + bench.keys.publicText() + QStringLiteral(" "));
    EXPECT_EQ(fingerprint->text(), QStringLiteral("Отпечаток ключа: ") + fingerprintOf(bench.keys.publicText()));
    bench.child<QPushButton>("Button2")->click();
    ASSERT_TRUE(bench.waitForCheck());
    EXPECT_TRUE(bench.prompt.messages.empty());
    EXPECT_EQ(bench.prompt.questions, std::vector<std::string>{"Доступна новая версия! Скачать?"});
    EXPECT_EQ(bench.check.releaseKey(), bench.keys.pair.publicKey);

    // Stored when the window closes, and shown again by the next window.
    bench.form->show();
    bench.form->close();
    EXPECT_EQ(bench.store.ReadUpdateOptions().upKey, bench.keys.publicText());
    // A new window over the same store, which destroys the one that key and fingerprint point
    // into; the widgets are therefore looked up afresh below.
    bench.create();
    EXPECT_EQ(bench.child<QLineEdit>("ReleaseKeyEdit")->text(), bench.keys.publicText());
    EXPECT_EQ(bench.child<QLabel>("ReleaseKeyFingerprintLabel")->text(),
              QStringLiteral("Отпечаток ключа: ") + fingerprintOf(bench.keys.publicText()));
}

TEST(UpdateOptionsWindow, AKeyFieldThatHoldsNoKeyChecksNothingAndIsNotStored) {
    OptionsBench bench;
    UpdateOptions stored;
    // A good key is stored beforehand so that the end of the test can tell "left as it was" from
    // "overwritten" or "cleared".
    stored.upKey = bench.keys.publicText();
    ASSERT_TRUE(bench.store.WriteUpdateOptions(stored));
    bench.offer("3.9");
    bench.create();
    bench.child<QLineEdit>("UpServerEdit")->setText(bench.server.base());
    // 31 bytes, and text that is not base64.
    const QString shortKey = QString::fromLatin1(QByteArray(31, '\x11').toBase64());
    for (const QString& typed : {shortKey, QStringLiteral("not a key!")}) {
        bench.prompt.messages.clear();
        bench.child<QLineEdit>("ReleaseKeyEdit")->setText(typed);
        EXPECT_EQ(bench.child<QLabel>("ReleaseKeyFingerprintLabel")->text(),
                  QStringLiteral("Ключ не распознан: сохранен не будет"));
        bench.child<QPushButton>("Button2")->click();
        // The refusal is immediate: no check is started, so there is nothing to wait for before
        // reading the message.
        EXPECT_FALSE(bench.check.busy());
        EXPECT_EQ(bench.prompt.messages, std::vector<std::string>{"Ключ подписи обновлений не распознан"});
    }
    EXPECT_TRUE(bench.server.requests().empty());
    bench.form->show();
    bench.form->close();
    EXPECT_EQ(bench.store.ReadUpdateOptions().upKey, bench.keys.publicText());
}

TEST(UpdateOptionsWindow, SaysPlainlyWhenTheServersLinkIsNotProtected) {
    struct Case {
        const char* typed;
        bool warned;
    };
    // Only an explicit http scheme warns, whatever its letter case and despite a leading space,
    // port or trailing slash. An address without a scheme, an empty field and another scheme stay
    // silent.
    const Case cases[] = {
        {"updates.example", false},
        {"https://updates.example", false},
        {"http://updates.example", true},
        {" HTTP://updates.example:80/", true},
        {"", false},
        {"ftp://updates.example", false},
    };
    OptionsBench bench;
    UpdateOptions stored;
    stored.upServer = QStringLiteral("http://updates.example");
    ASSERT_TRUE(bench.store.WriteUpdateOptions(stored));
    bench.create();
    // A label counts as visible only while its window is shown, so without this every visibility
    // check below would be false.
    bench.form->show();
    auto* warning = bench.child<QLabel>("UpServerWarningLabel");
    // The stored address is shown with its warning.
    EXPECT_TRUE(warning->isVisible());
    EXPECT_EQ(warning->text(), QStringLiteral("Связь с сервером обновлений по http не защищена: используйте https"));
    for (const Case& c : cases) {
        // The warning follows the text at once, with no event loop run in between. The stored
        // address left it visible, so the first case also proves that it goes away again.
        bench.child<QLineEdit>("UpServerEdit")->setText(QString::fromUtf8(c.typed));
        EXPECT_EQ(warning->isVisible(), c.warned) << c.typed;
    }
}

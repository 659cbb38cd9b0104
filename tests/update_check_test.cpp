// The update check against a loopback update server: the version-file fetch, the start-up
// decision on the stored options, the manual check's messages and the start-up offer's outcome
// at the main window's activation.
#include "update/UpdateBench.h"

#include "support/ScriptedCaster.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include <optional>
#include <string>
#include <vector>

namespace {

constexpr std::string_view kNewVersionQuestion = "Доступна новая версия! Скачать?";

DateTime at(int year, int month, int day, int hour = 0) { return dateTimeFromCalendar({year, month, day, hour}); }

}  // namespace

TEST(UpdateCheck, FetchAsksForTheVersionTextAndFollowsRedirects) {
    UpdateBench bench;
    HttpTestServer::Reply moved;
    moved.status = 302;
    moved.location = kVersionTextPath;
    bench.server.serve("/moved", moved);
    bench.offer("3.9\r\n");

    // The base address as typed: with a trailing slash, without the scheme.
    const QString typed = QStringLiteral("127.0.0.1:%1/").arg(bench.server.port());
    std::optional<bool> fetched;
    ASSERT_TRUE(bench.check.FetchVersionFile(typed, [&](bool ok) { fetched = ok; }));
    ASSERT_TRUE(bench.waitForCheck());
    ASSERT_EQ(fetched, true);
    EXPECT_EQ(bench.versionFileText(), "3.9\r\n");
    ASSERT_EQ(bench.server.requests().size(), 1u);
    const QByteArray& request = bench.server.requests()[0];
    EXPECT_TRUE(request.startsWith("GET /downloads/RIREV/satprob.txt HTTP/1.1\r\n")) << request.toStdString();
    EXPECT_TRUE(request.contains("\r\nAccept: text/html, */*\r\n")) << request.toStdString();

    // A redirect on the server is followed to the version text.
    QFile::remove(bench.versionFile());
    HttpTestServer::Reply elsewhere;
    elsewhere.status = 301;
    elsewhere.location = "/moved";
    bench.server.serve(kVersionTextPath, elsewhere);
    bench.server.serve("/moved", HttpTestServer::Reply{200, "4.0\n", true, -1, 0, {}});
    fetched.reset();
    ASSERT_TRUE(bench.check.FetchVersionFile(bench.server.base(), [&](bool ok) { fetched = ok; }));
    ASSERT_TRUE(bench.waitForCheck());
    EXPECT_EQ(fetched, true);
    EXPECT_EQ(bench.versionFileText(), "4.0\n");
    EXPECT_EQ(bench.server.requestCount("/moved"), 1);
}

TEST(UpdateCheck, VersionTextWithoutEndIsCutAfterItsStart) {
    UpdateBench bench;
    HttpTestServer::Reply reply;
    reply.body = "9.99\r\n" + QByteArray(1000, 'x') + "\r\n";
    reply.endless = true;
    bench.server.serve(kVersionTextPath, reply);
    std::optional<bool> fetched;
    ASSERT_TRUE(bench.check.FetchVersionFile(bench.server.base(), [&](bool ok) { fetched = ok; }));
    ASSERT_TRUE(bench.waitForCheck());
    EXPECT_EQ(fetched, true);
    // The first 4 KiB are kept, which is far more than the version line needs.
    const QByteArray kept = bench.versionFileText();
    EXPECT_EQ(kept.size(), 4096);
    EXPECT_TRUE(kept.startsWith(reply.body)) << kept.left(80).toStdString();
    EXPECT_EQ(bench.check.OfferedVersionIsNewer(), OfferedVersion::Newer);
    EXPECT_EQ(QDir(bench.folder.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QFileInfo(bench.versionFile()).fileName()});
}

TEST(UpdateCheck, FailedFetchLeavesNoVersionFile) {
    struct Case {
        const char* name;
        int status;
        bool reachable;
    };
    const Case cases[] = {{"not found", 404, true}, {"server error", 500, true}, {"nobody listening", 200, false}};
    for (const Case& c : cases) {
        UpdateBench bench;
        // A version text left by an earlier fetch must not survive a failed one.
        QFile earlier(bench.versionFile());
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("3.9\r\n");
        earlier.close();
        bench.server.serve(kVersionTextPath, HttpTestServer::Reply{c.status, "3.9\r\n", true, -1, 0, {}});
        const QString base = c.reachable ? bench.server.base()
                                         : QStringLiteral("http://127.0.0.1:%1").arg(FreeLoopbackPort());
        std::optional<bool> fetched;
        ASSERT_TRUE(bench.check.FetchVersionFile(base, [&](bool ok) { fetched = ok; }));
        ASSERT_TRUE(bench.waitForCheck()) << c.name;
        EXPECT_EQ(fetched, false) << c.name;
        EXPECT_FALSE(QFile::exists(bench.versionFile())) << c.name;
        EXPECT_EQ(bench.check.OfferedVersionIsNewer(), OfferedVersion::NoFile) << c.name;
    }
}

TEST(UpdateCheck, StartupDecisionOnTheStoredOptions) {
    // Now: 7 March, noon. Due dates in the past, at this very moment, and tomorrow.
    const DateTime now = at(2026, 3, 7, 12);
    const std::optional<DateTime> past = at(2026, 3, 7), future = at(2026, 3, 8);
    struct Case {
        std::optional<int> upOptions;
        std::optional<DateTime> upDate;
        bool checks;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt, false}, {std::nullopt, past, false}, {std::nullopt, future, false},
        {0, std::nullopt, false},            {0, past, false},            {0, future, false},
        {1, std::nullopt, false},            {1, past, true},             {1, future, false},
        {1, now, true},
    };
    for (const Case& c : cases) {
        const std::string name = "UpOptions " + (c.upOptions ? std::to_string(*c.upOptions) : "absent") + ", UpDate " +
                                 (c.upDate ? std::to_string(*c.upDate) : "absent");
        UpdateBench bench;
        bench.offer("3.9\r\n");
        bench.prompt.answers = {true};
        UpdateOptions options;
        options.upOptions = c.upOptions;
        options.upTerms = 2;
        options.upDate = c.upDate;
        options.upServer = bench.server.base();
        int answered = 0;
        bench.check.StartupUpdateCheck(options, now, [&] { ++answered; });
        ASSERT_TRUE(bench.waitForCheck()) << name;
        EXPECT_EQ(bench.server.requests().size(), c.checks ? 1u : 0u) << name;
        EXPECT_EQ(answered, c.checks ? 1 : 0) << name;
        EXPECT_EQ(bench.prompt.questions.size(), c.checks ? 1u : 0u) << name;
        EXPECT_EQ(bench.check.startupAnswer(), c.checks ? UpdateOfferAnswer::Yes : UpdateOfferAnswer::NotAsked) << name;
        EXPECT_TRUE(bench.prompt.messages.empty()) << name;
    }
}

TEST(UpdateCheck, StartupCheckNeedsAServerAddress) {
    UpdateBench bench;
    UpdateOptions options;
    options.upOptions = 1;
    options.upDate = at(2026, 3, 1);
    for (const std::optional<QString>& server : {std::optional<QString>(), std::optional<QString>(QStringLiteral("  "))}) {
        int answered = 0;
        options.upServer = server;
        bench.check.StartupUpdateCheck(options, at(2026, 3, 7), [&] { ++answered; });
        EXPECT_FALSE(bench.check.busy());
        EXPECT_EQ(answered, 0);
        EXPECT_EQ(bench.check.startupAnswer(), UpdateOfferAnswer::NotAsked);
    }
}

TEST(UpdateCheck, StartupOfferOnlyForANewerVersionAndSilentOtherwise) {
    struct Case {
        const char* name;
        int status;
        QByteArray text;
        bool answer;
        UpdateOfferAnswer expected;
    };
    const Case cases[] = {
        {"newer, taken", 200, "3.9\r\n", true, UpdateOfferAnswer::Yes},
        {"newer, declined", 200, "3.9\r\n", false, UpdateOfferAnswer::No},
        {"same version", 200, "3.8\r\n", true, UpdateOfferAnswer::NotAsked},
        {"not a number", 200, "<html>moved</html>\r\n", true, UpdateOfferAnswer::NotAsked},
        {"server error", 503, "3.9\r\n", true, UpdateOfferAnswer::NotAsked},
    };
    for (const Case& c : cases) {
        UpdateBench bench;
        bench.server.serve(kVersionTextPath, HttpTestServer::Reply{c.status, c.text, true, -1, 0, {}});
        bench.prompt.answers = {c.answer};
        UpdateOptions options;
        options.upOptions = 1;
        options.upDate = at(2026, 3, 1);
        options.upServer = bench.server.base();
        int answered = 0;
        bench.check.StartupUpdateCheck(options, at(2026, 3, 7), [&] { ++answered; });
        ASSERT_TRUE(bench.waitForCheck()) << c.name;
        EXPECT_EQ(answered, 1) << c.name;
        EXPECT_EQ(bench.check.startupAnswer(), c.expected) << c.name;
        const bool asked = c.expected != UpdateOfferAnswer::NotAsked;
        ASSERT_EQ(bench.prompt.questions.size(), asked ? 1u : 0u) << c.name;
        if (asked) {
            EXPECT_EQ(bench.prompt.questions[0], kNewVersionQuestion) << c.name;
            EXPECT_EQ(bench.prompt.captions[0], "New version enabled") << c.name;
        }
        EXPECT_TRUE(bench.prompt.messages.empty()) << c.name;
    }
}

TEST(UpdateCheck, ManualCheckSaysWhatItFound) {
    struct Case {
        const char* name;
        int status;
        QByteArray text;
        bool answer;
        std::vector<std::string> messages;
        bool asked;
        bool accepted;
    };
    const Case cases[] = {
        {"newer, taken", 200, "3.9\r\n", true, {}, true, true},
        {"newer, declined", 200, "3.8.1\r\n", false, {}, true, false},
        {"same version", 200, "3.8\r\n", true, {"Запущена более новая или эквивалентная версия"}, false, false},
        {"older version", 200, "3.10\r\n", true, {"Запущена более новая или эквивалентная версия"}, false, false},
        {"not a number", 200, "<!DOCTYPE html>\r\n", true, {"Ответ сервера обновлений не распознан"}, false, false},
        {"server error", 500, "3.9\r\n", true, {"Сервер для обновлений временно недоступен!Попробуйте позже"}, false, false},
    };
    for (const Case& c : cases) {
        UpdateBench bench;
        bench.server.serve(kVersionTextPath, HttpTestServer::Reply{c.status, c.text, true, -1, 0, {}});
        bench.prompt.answers = {c.answer};
        int accepted = 0;
        bench.check.ManualUpdateCheck(bench.server.base(), [&] { ++accepted; });
        ASSERT_TRUE(bench.waitForCheck()) << c.name;
        EXPECT_EQ(bench.server.requests().size(), 1u) << c.name;
        EXPECT_EQ(bench.prompt.messages, c.messages) << c.name;
        EXPECT_EQ(bench.prompt.questions.size(), c.asked ? 1u : 0u) << c.name;
        EXPECT_EQ(accepted, c.accepted ? 1 : 0) << c.name;
    }
}

TEST(UpdateCheck, ManualCheckWithoutServerOrWithTheServerDown) {
    UpdateBench bench;
    int accepted = 0;
    bench.check.ManualUpdateCheck(QStringLiteral(" "), [&] { ++accepted; });
    EXPECT_EQ(bench.prompt.messages, std::vector<std::string>{"Сервер обновлений не задан"});
    EXPECT_FALSE(bench.check.busy());

    bench.prompt.messages.clear();
    bench.check.ManualUpdateCheck(QStringLiteral("http://127.0.0.1:%1").arg(FreeLoopbackPort()), [&] { ++accepted; });
    ASSERT_TRUE(bench.waitForCheck());
    EXPECT_EQ(bench.prompt.messages,
              std::vector<std::string>{"Сервер для обновлений временно недоступен!Попробуйте позже"});
    EXPECT_TRUE(bench.prompt.questions.empty());
    EXPECT_EQ(accepted, 0);
}

TEST(UpdateCheck, ActivationShowsTheUpdateWindowOnceForATakenOffer) {
    UpdateBench bench;
    bench.offer("3.9\r\n");
    bench.prompt.answers = {true};
    UpdateOptions options;
    options.upOptions = 1;
    options.upDate = at(2026, 3, 1);
    options.upServer = bench.server.base();
    int shown = 0;
    const auto show = [&] { ++shown; };
    bench.check.StartupUpdateCheck(options, at(2026, 3, 7), [&] { bench.check.ActOnStartupAnswer(show); });
    // An activation while the check runs leaves the version file to it.
    bench.check.ActOnStartupAnswer(show);
    EXPECT_EQ(shown, 0);
    ASSERT_TRUE(bench.waitForCheck());
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(QFile::exists(bench.versionFile()));

    // Back from the update window: not shown again, and the version file goes.
    bench.check.ActOnStartupAnswer(show);
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(QFile::exists(bench.versionFile()));
}

TEST(UpdateCheck, ActivationRemovesTheVersionFileOfADeclinedOrUnaskedOffer) {
    for (const QByteArray& text : {QByteArray("3.9\r\n"), QByteArray("3.8\r\n")}) {
        UpdateBench bench;
        bench.offer(text);
        bench.prompt.answers = {false};
        UpdateOptions options;
        options.upOptions = 1;
        options.upDate = at(2026, 3, 1);
        options.upServer = bench.server.base();
        bench.check.StartupUpdateCheck(options, at(2026, 3, 7), [] {});
        ASSERT_TRUE(bench.waitForCheck());
        ASSERT_EQ(bench.versionFileText(), text);
        int shown = 0;
        bench.check.ActOnStartupAnswer([&] { ++shown; });
        EXPECT_EQ(shown, 0) << text.toStdString();
        EXPECT_FALSE(QFile::exists(bench.versionFile())) << text.toStdString();
    }
}

TEST(UpdateCheck, ServerAddressesAsTyped) {
    struct Case {
        const char* typed;
        const char* expected;  // empty: not an address the check can use
    };
    const Case cases[] = {
        {"updates.example", "http://updates.example/downloads/RIREV/satprob.txt"},
        {" http://updates.example:8080/ ", "http://updates.example:8080/downloads/RIREV/satprob.txt"},
        {"https://updates.example", "https://updates.example/downloads/RIREV/satprob.txt"},
        {"HTTPS://updates.example/mirror", "https://updates.example/mirror/downloads/RIREV/satprob.txt"},
        {"", ""},
        {"   ", ""},
        {"ftp://updates.example", ""},
        {"http://", ""},
        {"http://updates example", ""},
    };
    for (const Case& c : cases) {
        const QUrl url = UpdateServerUrl(QString::fromUtf8(c.typed), kVersionTextPath);
        EXPECT_EQ(url.isValid() ? url.toString().toStdString() : std::string(), c.expected) << c.typed;
    }
}

// The update check against a loopback update server: the version-file fetch, the start-up
// decision on the stored options, the manual check's messages and the start-up offer's outcome
// at the main window's activation.
#include "update/UpdateBench.h"

#include "support/ScriptedCaster.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include <functional>

#include <optional>
#include <string>
#include <vector>

namespace {

constexpr std::string_view kNewVersionQuestion = "Доступна новая версия! Скачать?";

DateTime at(int year, int month, int day, int hour = 0) { return dateTimeFromCalendar({year, month, day, hour}); }

}  // namespace

TEST(UpdateCheck, FetchAsksForTheVersionTextAndFollowsRedirects) {
    UpdateBench bench;
    bench.offer("3.9\r\n");

    // The base address as typed: with a trailing slash, without the scheme.
    const QString typed = QStringLiteral("127.0.0.1:%1/").arg(bench.server.port());
    std::optional<bool> fetched;
    ASSERT_TRUE(bench.check.FetchVersionFile(typed, [&](bool ok) { fetched = ok; }));
    ASSERT_TRUE(bench.waitForCheck());
    ASSERT_EQ(fetched, true);
    EXPECT_EQ(bench.versionFileText(), "3.9\r\n");
    // The version text, then its signature.
    ASSERT_EQ(bench.server.requests().size(), 2u);
    const QByteArray& request = bench.server.requests()[0];
    EXPECT_TRUE(request.startsWith("GET /downloads/RIREV/satprob.txt HTTP/1.1\r\n")) << request.toStdString();
    EXPECT_TRUE(request.contains("\r\nAccept: text/html, */*\r\n")) << request.toStdString();

    // A redirect on the server is followed to the version text.
    QFile::remove(bench.versionFile());
    HttpTestServer::Reply elsewhere;
    elsewhere.status = 301;
    elsewhere.location = "/moved";
    bench.server.serve(kVersionTextPath, elsewhere);
    bench.serveSigned("/moved", HttpTestServer::Reply{200, "4.0\n", true, -1, 0, {}});
    // Its signature moved along with it.
    bench.server.serve(QByteArray(kVersionTextPath) + ".sig",
                       HttpTestServer::Reply{301, {}, true, -1, 0, "/moved.sig"});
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
    // The start kept is what the signature has to cover.
    QByteArray start;
    while (start.size() < 4096) start += reply.body;
    bench.keys.serveSigned(bench.server, kVersionTextPath, reply, start.left(4096));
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
        const QString base =
            c.reachable ? bench.server.base() : QStringLiteral("http://127.0.0.1:%1").arg(freeLoopbackPort());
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
        {std::nullopt, std::nullopt, false},
        {std::nullopt, past, false},
        {std::nullopt, future, false},
        {0, std::nullopt, false},
        {0, past, false},
        {0, future, false},
        {1, std::nullopt, false},
        {1, past, true},
        {1, future, false},
        {1, now, true},
    };
    for (const Case& c : cases) {
        const std::string name = "UpOptions " + (c.upOptions ? std::to_string(*c.upOptions) : "absent") + ", UpDate " +
                                 (c.upDate ? std::to_string(*c.upDate) : "absent");
        UpdateBench bench;
        bench.offer("3.9\r\n");
        bench.prompt.answers = {true};
        UpdateOptions options = bench.dueOptions(now);
        options.upOptions = c.upOptions;
        options.upTerms = 2;
        options.upDate = c.upDate;
        int answered = 0;
        bench.check.StartupUpdateCheck(options, now, [&] { ++answered; });
        ASSERT_TRUE(bench.waitForCheck()) << name;
        EXPECT_EQ(bench.server.requestCount(kVersionTextPath), c.checks ? 1 : 0) << name;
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
    for (const std::optional<QString>& server :
         {std::optional<QString>(), std::optional<QString>(QStringLiteral("  "))}) {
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
        bench.serveSigned(kVersionTextPath, HttpTestServer::Reply{c.status, c.text, true, -1, 0, {}});
        bench.prompt.answers = {c.answer};
        const UpdateOptions options = bench.dueOptions(at(2026, 3, 1));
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
        {"server error",
         500,
         "3.9\r\n",
         true,
         {"Сервер для обновлений временно недоступен!Попробуйте позже"},
         false,
         false},
    };
    for (const Case& c : cases) {
        UpdateBench bench;
        bench.serveSigned(kVersionTextPath, HttpTestServer::Reply{c.status, c.text, true, -1, 0, {}});
        bench.prompt.answers = {c.answer};
        int accepted = 0;
        bench.check.ManualUpdateCheck(bench.server.base(), bench.keys.publicText(), [&] { ++accepted; });
        ASSERT_TRUE(bench.waitForCheck()) << c.name;
        EXPECT_EQ(bench.server.requestCount(kVersionTextPath), 1) << c.name;
        EXPECT_EQ(bench.prompt.messages, c.messages) << c.name;
        EXPECT_EQ(bench.prompt.questions.size(), c.asked ? 1u : 0u) << c.name;
        EXPECT_EQ(accepted, c.accepted ? 1 : 0) << c.name;
    }
}

TEST(UpdateCheck, ManualCheckWithoutServerOrWithTheServerDown) {
    UpdateBench bench;
    int accepted = 0;
    bench.check.ManualUpdateCheck(QStringLiteral(" "), bench.keys.publicText(), [&] { ++accepted; });
    EXPECT_EQ(bench.prompt.messages, std::vector<std::string>{"Сервер обновлений не задан"});
    EXPECT_FALSE(bench.check.busy());

    bench.prompt.messages.clear();
    bench.check.ManualUpdateCheck(QStringLiteral("http://127.0.0.1:%1").arg(freeLoopbackPort()),
                                  bench.keys.publicText(), [&] { ++accepted; });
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
    const UpdateOptions options = bench.dueOptions(at(2026, 3, 1));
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
        bench.check.StartupUpdateCheck(bench.dueOptions(at(2026, 3, 1)), at(2026, 3, 7), [] {});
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
        const QUrl url = updateServerUrl(QString::fromUtf8(c.typed), kVersionTextPath);
        EXPECT_EQ(url.isValid() ? url.toString().toStdString() : std::string(), c.expected) << c.typed;
    }
}

TEST(UpdateCheck, AVersionTextWithoutTheKeysSignatureOffersNothing) {
    const QByteArray text = "3.9\r\n";
    const TestReleaseKeys other;
    struct Case {
        const char* name;
        std::function<std::optional<QByteArray>(const UpdateBench&)> signature;  // empty: no .sig served
        const char* reason;
    };
    const Case cases[] = {
        {"forged text", [&](const UpdateBench& b) { return b.keys.signature("9.9\r\n"); },
         "signature does not match key"},
        {"signature missing", [](const UpdateBench&) { return std::nullopt; }, "signature missing"},
        {"another key", [&](const UpdateBench&) { return other.signature(text); }, "signature does not match key"},
        {"one byte short", [&](const UpdateBench& b) { return b.keys.signature(text).chopped(1); },
         "signature malformed"},
        {"one byte more", [&](const UpdateBench& b) { return b.keys.signature(text) + 'x'; }, "signature malformed"},
    };
    for (const bool manual : {false, true}) {
        for (const Case& c : cases) {
            const std::string name = std::string(c.name) + (manual ? ", on demand" : ", at start-up");
            UpdateBench bench;
            bench.server.serve(kVersionTextPath, HttpTestServer::Reply{200, text, true, -1, 0, {}});
            if (const std::optional<QByteArray> sig = c.signature(bench))
                bench.server.serve(QByteArray(kVersionTextPath) + ".sig",
                                   HttpTestServer::Reply{200, *sig, true, -1, 0, {}});
            bench.prompt.answers = {true};
            if (manual)
                bench.check.ManualUpdateCheck(bench.server.base(), bench.keys.publicText(), [] {});
            else
                bench.check.StartupUpdateCheck(bench.dueOptions(at(2026, 3, 1)), at(2026, 3, 7), [] {});
            ASSERT_TRUE(bench.waitForCheck()) << name;
            EXPECT_TRUE(bench.prompt.questions.empty()) << name;
            EXPECT_EQ(bench.prompt.messages,
                      manual ? std::vector<std::string>{"Подпись обновления не прошла проверку: файл удален"}
                             : std::vector<std::string>{})
                << name;
            EXPECT_EQ(bench.check.startupAnswer(), UpdateOfferAnswer::NotAsked) << name;
            EXPECT_TRUE(bench.check.signatureRefused()) << name;
            EXPECT_EQ(QDir(bench.folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList()) << name;
            EXPECT_TRUE(bench.logged(c.reason)) << name;
            EXPECT_TRUE(bench.logged("/downloads/RIREV/satprob.txt refused, file deleted")) << name;
        }
    }
}

TEST(UpdateCheck, TheBuiltInKeyUnlessTheSettingNamesAnother) {
    UpdateBench bench;
    bench.offer("3.9\r\n");
    // A stored key that is no key: no check at all.
    UpdateOptions options = bench.dueOptions(at(2026, 3, 1));
    options.upKey = QStringLiteral("not a key");
    bench.check.StartupUpdateCheck(options, at(2026, 3, 7), [] {});
    EXPECT_FALSE(bench.check.busy());
    EXPECT_TRUE(bench.logged("UpKey"));
    // No key stored: the built-in key, which did not sign the test's version text.
    options.upKey.reset();
    bench.check.StartupUpdateCheck(options, at(2026, 3, 7), [] {});
    ASSERT_TRUE(bench.waitForCheck());
    EXPECT_EQ(bench.check.releaseKey(), builtInReleaseKey());
    EXPECT_TRUE(bench.check.signatureRefused());
    EXPECT_TRUE(bench.prompt.questions.empty());
    // A typed key that is no key: the operator is told and nothing is fetched.
    const std::size_t requests = bench.server.requests().size();
    bench.check.ManualUpdateCheck(bench.server.base(), QStringLiteral("AAAA"), [] {});
    EXPECT_FALSE(bench.check.busy());
    EXPECT_EQ(bench.prompt.messages, std::vector<std::string>{"Ключ подписи обновлений не распознан"});
    EXPECT_EQ(bench.server.requests().size(), requests);
}

TEST(UpdateCheck, RedirectsFollowedOnlyWhereNoOneOnTheWayCanRewriteThem) {
    struct Case {
        const char* name;
        int hops;                 // redirects on this server before the version text
        const char* finalTarget;  // then a redirect to this address on a second server, when set
        bool fetched;
        const char* reason;
    };
    const Case cases[] = {
        {"three on the server", 3, nullptr, true, ""},
        {"four on the server", 4, nullptr, false, "refused: more than 3 redirects"},
        {"same host, other port", 0, "http://127.0.0.1:%1", true, ""},
        {"another host over http", 0, "http://localhost:%1", false, "refused: to another host over http"},
        {"another scheme", 0, "ftp://127.0.0.1:%1", false, "refused: to a scheme other than http or https"},
    };
    for (const Case& c : cases) {
        UpdateBench bench;
        HttpTestServer elsewhere;
        QByteArray path = kVersionTextPath;
        for (int hop = 0; hop < c.hops; ++hop) {
            const QByteArray next = "/hop" + QByteArray::number(hop);
            bench.server.serve(path, HttpTestServer::Reply{302, {}, true, -1, 0, next});
            path = next;
        }
        if (c.finalTarget) {
            const QByteArray target = QString::fromLatin1(c.finalTarget).arg(elsewhere.port()).toLatin1() + "/v";
            bench.server.serve(path, HttpTestServer::Reply{302, {}, true, -1, 0, target});
            elsewhere.serve("/v", HttpTestServer::Reply{200, "3.9\r\n", true, -1, 0, {}});
        } else {
            bench.server.serve(path, HttpTestServer::Reply{200, "3.9\r\n", true, -1, 0, {}});
        }
        bench.server.serve(QByteArray(kVersionTextPath) + ".sig",
                           HttpTestServer::Reply{200, bench.keys.signature("3.9\r\n"), true, -1, 0, {}});
        std::optional<bool> fetched;
        ASSERT_TRUE(bench.check.FetchVersionFile(bench.server.base(), [&](bool ok) { fetched = ok; })) << c.name;
        ASSERT_TRUE(bench.waitForCheck()) << c.name;
        EXPECT_EQ(fetched, c.fetched) << c.name;
        EXPECT_EQ(bench.versionFileText(), c.fetched ? QByteArray("3.9\r\n") : QByteArray()) << c.name;
        EXPECT_FALSE(bench.check.signatureRefused()) << c.name;
        if (c.finalTarget) {
            EXPECT_EQ(elsewhere.requestCount("/v"), c.fetched ? 1 : 0) << c.name;
        }
        if (!c.fetched) {
            EXPECT_TRUE(bench.logged(c.reason)) << c.name;
        }
    }
}

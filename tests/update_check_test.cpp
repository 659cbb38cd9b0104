// The update check against a loopback update server: the signed manifest's fetch, what is
// believed (signature, validity, no older version than one accepted before), the start-up
// decision on the stored options, the manual check's messages and the start-up offer's outcome
// at the main window's activation.
#include "update/UpdateBench.h"

#include "support/ScriptedCaster.h"

#include <gtest/gtest.h>

#include <sodium.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

// Prompt texts are compared byte for byte, so a change of wording or punctuation in what the check
// tells the operator fails these tests until the expected strings follow it.
constexpr std::string_view kNewVersionQuestion = "Доступна новая версия! Скачать?";
constexpr const char* kUnavailable = "Сервер для обновлений временно недоступен!Попробуйте позже";
// The server keeps one reply per path, so a signature served here replaces the one an offer
// published. That works while ".sig" equals the kSignatureSuffix used by
// TestReleaseKeys::serveManifest; if the two drifted apart, the override would go unnoticed.
const QByteArray kSignaturePath = QByteArray(kVersionTextPath) + ".sig";

// Builds the DateTime values for due dates and for the "now" passed to StartupUpdateCheck. These
// are separate from the bench's ManualClock, so a test where the validity date matters has to set
// both.
DateTime at(int year, int month, int day, int hour = 0) { return dateTimeFromCalendar({year, month, day, hour}); }

// Reply is filled by position: status, body, announced length, no cut, no delay, no redirect. The
// fields after these keep their defaults, so inserting a field earlier in Reply would silently
// shift the meaning of these initialisers.
HttpTestServer::Reply served(const QByteArray& body, int status = 200) {
    return HttpTestServer::Reply{status, body, true, -1, 0, {}};
}

// A bare Ed25519 signature over `bytes`, as earlier releases signed their files: no manifest's context.
QByteArray bareSignature(const TestReleaseKeys& keys, const QByteArray& bytes) {
    // Sized before the call because crypto_sign_detached writes exactly crypto_sign_BYTES bytes
    // into the buffer. With the length fixed, the length output can be passed as null.
    QByteArray signature(crypto_sign_BYTES, '\0');
    crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                         reinterpret_cast<const unsigned char*>(bytes.constData()),
                         static_cast<unsigned long long>(bytes.size()), keys.pair.secretKey.bytes.data());
    return signature;
}

}  // namespace

// Two fetches run on one bench, so the second also has to pass the rule against older versions:
// 4.0 is accepted after 3.9, while a lower number would be refused.
TEST(UpdateCheck, FetchesTheManifestThenItsSignatureAndFollowsRedirects) {
    UpdateBench bench;
    bench.offer("3.9");
    // The base ends in a slash here and has none in the second fetch. The request line checked
    // below shows that the slash is not doubled in the path.
    ASSERT_EQ(bench.fetch(bench.server.base() + "/"), UpdateCheck::Fetch::Current);
    ASSERT_TRUE(bench.check.manifest());
    EXPECT_EQ(bench.check.manifest()->version.text(), "3.9");
    EXPECT_EQ(bench.check.OfferedVersionIsNewer(), OfferedVersion::Newer);
    // An ASSERT, because the requests are indexed next. The order matters too: the manifest is
    // requested first and its signature second.
    ASSERT_EQ(bench.server.requests().size(), 2u);
    const QByteArray& request = bench.server.requests()[0];
    EXPECT_TRUE(request.startsWith("GET /downloads/RIREV/satprob.txt HTTP/1.1\r\n")) << request.toStdString();
    EXPECT_TRUE(request.contains("\r\nAccept: text/html, */*\r\n")) << request.toStdString();
    EXPECT_TRUE(bench.server.requests()[1].startsWith("GET /downloads/RIREV/satprob.txt.sig "));
    // Nothing of the check is written to the program folder.
    EXPECT_EQ(bench.programFolderFiles(), QStringList());

    // A redirect on the server is followed, for the manifest and its signature alike.
    const QByteArray text = manifestText(bench.manifestFor("4.0", "PK"));
    // The replies replace those of the offer above. Location holds a path without a host, so the
    // client has to resolve it against the address it asked.
    bench.server.serve(kVersionTextPath, HttpTestServer::Reply{301, {}, true, -1, 0, "/moved"});
    bench.server.serve(kSignaturePath, HttpTestServer::Reply{301, {}, true, -1, 0, "/moved.sig"});
    bench.server.serve("/moved", served(text));
    bench.server.serve("/moved.sig", served(bench.keys.signature(text)));
    ASSERT_EQ(bench.fetch(bench.server.base()), UpdateCheck::Fetch::Current);
    EXPECT_EQ(bench.check.manifest()->version.text(), "4.0");
    EXPECT_EQ(bench.server.requestCount("/moved"), 1);
    EXPECT_EQ(bench.server.requestCount("/moved.sig"), 1);
}

// Each failure is run through both entry points, since they differ in what the operator sees: a
// check on demand shows the unavailable message, a start-up check leaves just a log line. Neither
// may speak of a bad signature, because nothing was there to verify.
TEST(UpdateCheck, AManifestOrSignatureThatCannotBeFetchedIsAFetchFailureNotAForgery) {
    struct Case {
        const char* name;
        // Prepares the server of a fresh bench. An empty function leaves it without replies, and
        // HttpTestServer then answers 404 to whatever path is asked.
        std::function<void(UpdateBench&)> serve;
        // When false, the check is pointed at a free loopback port instead of the bench's server,
        // so the failure is a connection that cannot be made rather than an HTTP status.
        bool reachable;
        const char* logged;
    };
    const Case cases[] = {
        {"manifest not found", [](UpdateBench&) {}, true, "satprob.txt could not be fetched: HTTP status 404"},
        {"manifest server error", [](UpdateBench& b) { b.server.serve(kVersionTextPath, served("x", 500)); }, true,
         "satprob.txt could not be fetched: HTTP status 500"},
        {"nobody listening", [](UpdateBench&) {}, false, "satprob.txt could not be fetched"},
        {"signature not found",
         [](UpdateBench& b) {
             b.offer("3.9");
             b.server.serve(kSignaturePath, served("not here", 404));
         },
         true, "satprob.txt.sig could not be fetched: HTTP status 404"},
        {"signature cut short",
         [](UpdateBench& b) {
             b.offer("3.9");
             HttpTestServer::Reply cut = served(QByteArray(64, 's'));
             // The head still announces the full 64 bytes, but the connection closes after 10. The
             // transfer has to count as failed; taking the 10 bytes as a signature would report a
             // malformed one instead.
             cut.cutAfter = 10;
             b.server.serve(kSignaturePath, cut);
         },
         true, "satprob.txt.sig could not be fetched"},
    };
    for (const bool manual : {false, true}) {
        for (const Case& c : cases) {
            const std::string name = std::string(c.name) + (manual ? ", on demand" : ", at start-up");
            UpdateBench bench;
            c.serve(bench);
            const QString base =
                c.reachable ? bench.server.base() : QStringLiteral("http://127.0.0.1:%1").arg(freeLoopbackPort());
            // A yes is prepared although no question is expected, so an offer made by mistake
            // would be recorded and carried on with.
            bench.prompt.answers = {true};
            if (manual) {
                bench.check.ManualUpdateCheck(base, bench.keys.publicText(), [] {});
            } else {
                UpdateOptions options = bench.dueOptions(at(2026, 3, 1));
                // dueOptions fills in the bench's own server, which has to be overwritten for the
                // case where nobody listens.
                options.upServer = base;
                bench.check.StartupUpdateCheck(options, at(2026, 3, 7), [] {});
            }
            ASSERT_TRUE(bench.waitForCheck()) << name;
            EXPECT_EQ(bench.prompt.messages,
                      manual ? std::vector<std::string>{kUnavailable} : std::vector<std::string>{})
                << name;
            EXPECT_TRUE(bench.prompt.questions.empty()) << name;
            EXPECT_FALSE(bench.check.manifest()) << name;
            EXPECT_TRUE(bench.logged(c.logged)) << name;
            // "Refused" is the log's word for content that arrived and was not believed; a failed
            // fetch must not use it.
            EXPECT_FALSE(bench.logged("satprob.txt refused")) << name;
            // The log names the file as satprob.txt.sig, which does not contain the word
            // "signature", so a match here could come only from a line about verification.
            EXPECT_FALSE(bench.logged("signature")) << name;
        }
    }
}

// The manifest is served intact in each case and just the signature beside it varies. Two outcomes
// are told apart: a signature of the wrong length is malformed, one of the right length that does
// not verify does not match the key.
TEST(UpdateCheck, AManifestWithoutTheKeysManifestSignatureOffersNothing) {
    // Written by hand with dates that fit the bench's clock: made on 6 March and valid until 4
    // June, with the clock at 7 March. Expiry therefore cannot be the cause of a refusal.
    const QByteArray text = "version: 3.9\narchive: OrvixSatProbe.zip\nsize: 10\nsha256: " + QByteArray(64, '0') +
                            "\nmade: 2026-03-06T00:00:00Z\nvalid-until: 2026-06-04T00:00:00Z\n";
    // A second generated key pair, unrelated to the one inside each bench; its signatures are well
    // formed but belong to a different key.
    const TestReleaseKeys other;
    struct Case {
        const char* name;
        // Takes the bench as an argument because every UpdateBench generates its own keys, so the
        // signature cannot be made before the bench exists.
        std::function<QByteArray(const UpdateBench&)> signature;
        const char* reason;
    };
    // The forged case signs the text plus one newline while the server sends the text without it,
    // so one byte of difference is enough. The bare case uses the right key over the right bytes
    // and still fails, because a manifest's signature also covers its kind.
    const Case cases[] = {
        {"forged text", [&](const UpdateBench& b) { return b.keys.signature(text + "\n"); },
         "signature does not match key"},
        {"another key", [&](const UpdateBench&) { return other.signature(text); }, "signature does not match key"},
        {"a bare signature, not a manifest's", [&](const UpdateBench& b) { return bareSignature(b.keys, text); },
         "signature does not match key"},
        {"one byte short", [&](const UpdateBench& b) { return b.keys.signature(text).chopped(1); },
         "signature malformed"},
        {"one byte more", [&](const UpdateBench& b) { return b.keys.signature(text) + 'x'; }, "signature malformed"},
    };
    for (const bool manual : {false, true}) {
        for (const Case& c : cases) {
            const std::string name = std::string(c.name) + (manual ? ", on demand" : ", at start-up");
            UpdateBench bench;
            bench.server.serve(kVersionTextPath, served(text));
            bench.server.serve(kSignaturePath, served(c.signature(bench)));
            bench.prompt.answers = {true};
            if (manual)
                bench.check.ManualUpdateCheck(bench.server.base(), bench.keys.publicText(), [] {});
            else
                bench.check.StartupUpdateCheck(bench.dueOptions(at(2026, 3, 1)), at(2026, 3, 7), [] {});
            ASSERT_TRUE(bench.waitForCheck()) << name;
            EXPECT_TRUE(bench.prompt.questions.empty()) << name;
            EXPECT_EQ(bench.prompt.messages, manual ? std::vector<std::string>{"Подпись обновления не прошла проверку"}
                                                    : std::vector<std::string>{})
                << name;
            EXPECT_FALSE(bench.check.manifest()) << name;
            EXPECT_TRUE(bench.logged("/downloads/RIREV/satprob.txt refused: " + std::string(c.reason))) << name;
            // A refused manifest must not be recorded as accepted. If it were, a high version
            // number in an unverified text would make later genuine manifests look older and have
            // them refused.
            EXPECT_EQ(bench.store.ReadUpdateOptions().upAccepted, std::nullopt) << name;
        }
    }
}

// Signature and version are good throughout, so the clock alone decides. The same manifest is
// refused on demand, refused at start-up and finally believed when the clock is set back by one
// second.
TEST(UpdateCheck, AnExpiredManifestIsReportedAsStale) {
    UpdateBench bench;
    bench.offer("3.9");  // valid until 2026-06-04T00:00:00Z
    // Exactly the end of validity: 6 March plus 90 days is 4 June at midnight. The refusal shows
    // that the end itself is already outside the valid period.
    bench.clock.set(ManualClock::at(2026, 6, 4));
    bench.prompt.answers = {true};
    bench.check.ManualUpdateCheck(bench.server.base(), bench.keys.publicText(), [] {});
    ASSERT_TRUE(bench.waitForCheck());
    EXPECT_EQ(bench.prompt.messages,
              std::vector<std::string>{"Сведения сервера обновлений устарели: срок их действия истек "
                                       "2026-06-04T00:00:00Z. Обновление не предложено"});
    EXPECT_TRUE(bench.prompt.questions.empty());
    EXPECT_FALSE(bench.check.manifest());
    EXPECT_TRUE(bench.logged("satprob.txt refused: valid until 2026-06-04T00:00:00Z, expired"));

    // At start-up the log says so, and nobody is asked.
    bench.log.clear();
    // The prompt and the log accumulate over the bench's life, so both are emptied before the
    // second check; otherwise the lines of the manual check would satisfy or break the
    // expectations below.
    bench.prompt.messages.clear();
    bench.check.StartupUpdateCheck(bench.dueOptions(at(2026, 3, 1)), at(2026, 6, 4), [] {});
    ASSERT_TRUE(bench.waitForCheck());
    EXPECT_TRUE(bench.logged("expired"));
    EXPECT_TRUE(bench.prompt.messages.empty());
    EXPECT_TRUE(bench.prompt.questions.empty());

    // A second before the end it is believed.
    bench.clock.set(ManualClock::at(2026, 6, 3, 23, 59, 59));
    // At 23:59:59 on 3 June the manifest is still valid. The refusals before it left nothing
    // behind that would block a later fetch.
    EXPECT_EQ(bench.fetch(bench.server.base()), UpdateCheck::Fetch::Current);
}

// The older manifest carries a genuine signature and is still within its dates, so the stored
// accepted version is the one thing that can give it away. Comparison is by number: 3.10 is above
// 3.9, although it sorts below it as text.
TEST(UpdateCheck, AReplayedOlderManifestIsRefusedAndReported) {
    UpdateBench bench;
    const QByteArray older = manifestText(bench.manifestFor("3.9", "PK old"));
    // The bench accepts 3.10: the newest version it has accepted goes to the settings store.
    bench.offer("3.10");
    // A fetch alone records the accepted version in the store; no question has to be asked or
    // answered for it.
    ASSERT_EQ(bench.fetch(bench.server.base()), UpdateCheck::Fetch::Current);
    EXPECT_EQ(bench.store.ReadUpdateOptions().upAccepted, QStringLiteral("3.10"));

    // Later the server (or anyone between) serves the earlier signed manifest of 3.9.
    bench.keys.serveManifest(bench.server, older);
    bench.prompt.answers = {true};
    bench.check.ManualUpdateCheck(bench.server.base(), bench.keys.publicText(), [] {});
    ASSERT_TRUE(bench.waitForCheck());
    EXPECT_EQ(bench.prompt.messages,
              std::vector<std::string>{
                  "Сервер обновлений предлагает версию 3.9, более старую, чем уже принятая 3.10: ответ отклонен"});
    EXPECT_TRUE(bench.prompt.questions.empty());
    EXPECT_FALSE(bench.check.manifest());
    EXPECT_TRUE(bench.logged("refused: version 3.9 is older than 3.10, accepted before"));
    // The refusal leaves the mark at 3.10. Lowering it to the refused version would let the same
    // old manifest through on the next attempt.
    EXPECT_EQ(bench.store.ReadUpdateOptions().upAccepted, QStringLiteral("3.10"));

    // At start-up: the log tells it, nobody is asked.
    bench.log.clear();
    // dueOptions does not set upAccepted, yet the older version is still refused, so the mark does
    // not depend on the options handed to this call.
    bench.check.StartupUpdateCheck(bench.dueOptions(at(2026, 3, 1)), at(2026, 3, 7), [] {});
    ASSERT_TRUE(bench.waitForCheck());
    EXPECT_TRUE(bench.logged("is older than 3.10"));
    EXPECT_EQ(bench.check.startupAnswer(), UpdateOfferAnswer::NotAsked);

    // The same version again is not older: it is believed.
    bench.offer("3.10");
    // The rule is "not older", so an equal version passes. Without that, a second check before the
    // operator updates would fail.
    EXPECT_EQ(bench.fetch(bench.server.base()), UpdateCheck::Fetch::Current);
}

// Compared as text, "3.10" would sort before both "3.9" and "3.8": it would be refused as a replay
// and not offered either. One check covers both comparisons.
TEST(UpdateCheck, VersionsCompareAsNumbers) {
    // The bench once accepted 3.9; 3.10 comes after it, and is newer than the running 3.8.
    UpdateBench bench;
    UpdateOptions accepted;
    accepted.upAccepted = QStringLiteral("3.9");
    // The mark is written straight to the store rather than earned by a fetch, which also shows
    // that the check reads it from there.
    ASSERT_TRUE(bench.store.WriteUpdateOptions(accepted));
    bench.offer("3.10");
    bench.prompt.answers = {true};
    int taken = 0;
    bench.check.ManualUpdateCheck(bench.server.base(), bench.keys.publicText(), [&] { ++taken; });
    ASSERT_TRUE(bench.waitForCheck());
    EXPECT_TRUE(bench.prompt.messages.empty());
    EXPECT_EQ(bench.prompt.questions, std::vector<std::string>{std::string(kNewVersionQuestion)});
    EXPECT_EQ(taken, 1);
    EXPECT_EQ(bench.store.ReadUpdateOptions().upAccepted, QStringLiteral("3.10"));
}

// A start-up check runs when upOptions is 1 and upDate is present and not later than now. An
// absent value for either means no check, and a due moment equal to now counts as due.
TEST(UpdateCheck, StartupDecisionOnTheStoredOptions) {
    // Now: 7 March, noon. Due dates in the past, at this very moment, and tomorrow.
    const DateTime now = at(2026, 3, 7, 12);
    // Midnight today and midnight tomorrow, twelve hours either side of now. The past date falls
    // on the same calendar day as now.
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
        bench.offer("3.9");
        bench.prompt.answers = {true};
        // dueOptions supplies the server and key, so a case without a check cannot be explained by
        // those missing; the fields under test are then overwritten from the table.
        UpdateOptions options = bench.dueOptions(now);
        options.upOptions = c.upOptions;
        options.upTerms = 2;
        options.upDate = c.upDate;
        int answered = 0;
        bench.check.StartupUpdateCheck(options, now, [&] { ++answered; });
        // Where no check was started, busy() is already false and this returns at once, so the
        // zero counts below are not the result of a wait.
        ASSERT_TRUE(bench.waitForCheck()) << name;
        // requestCount matches the path followed by a space, so the request for the .sig file is
        // not counted here.
        EXPECT_EQ(bench.server.requestCount(kVersionTextPath), c.checks ? 1 : 0) << name;
        EXPECT_EQ(answered, c.checks ? 1 : 0) << name;
        EXPECT_EQ(bench.prompt.questions.size(), c.checks ? 1u : 0u) << name;
        EXPECT_EQ(bench.check.startupAnswer(), c.checks ? UpdateOfferAnswer::Yes : UpdateOfferAnswer::NotAsked) << name;
        EXPECT_TRUE(bench.prompt.messages.empty()) << name;
    }
}

// Options are otherwise due, and the missing key does not matter because the built-in one then
// applies, so the address is what stops the check. A server of blanks is treated like an absent
// one.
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
        // Asked before the event loop has run: the decision is made within the call itself, and
        // the callback is not called for a check that never started.
        EXPECT_FALSE(bench.check.busy());
        EXPECT_EQ(answered, 0);
        EXPECT_EQ(bench.check.startupAnswer(), UpdateOfferAnswer::NotAsked);
    }
}

// The running program counts as 3.8 in these tests. At start-up, whatever is not a newer version
// ends without a question or a message, even a reply that cannot be read.
TEST(UpdateCheck, StartupOfferOnlyForANewerVersionAndSilentOtherwise) {
    struct Case {
        const char* name;
        const char* version;  // none: a signed text that is not a manifest
        bool answer;
        UpdateOfferAnswer expected;
    };
    // 3.7.9 has more parts than 3.8 but is lower, since 7 is below 8 in the second part. The last
    // case is correctly signed, so it passes verification and fails only when read as a manifest.
    const Case cases[] = {
        {"newer, taken", "3.9", true, UpdateOfferAnswer::Yes},
        {"newer, declined", "3.9", false, UpdateOfferAnswer::No},
        {"same version", "3.8", true, UpdateOfferAnswer::NotAsked},
        {"older version", "3.7.9", true, UpdateOfferAnswer::NotAsked},
        {"not a manifest", nullptr, true, UpdateOfferAnswer::NotAsked},
    };
    for (const Case& c : cases) {
        UpdateBench bench;
        if (c.version)
            bench.offer(c.version);
        else
            bench.keys.serveManifest(bench.server, "3.9\r\n");
        bench.prompt.answers = {c.answer};
        int answered = 0;
        bench.check.StartupUpdateCheck(bench.dueOptions(at(2026, 3, 1)), at(2026, 3, 7), [&] { ++answered; });
        ASSERT_TRUE(bench.waitForCheck()) << c.name;
        // The start-up callback marks the end of a check that ran, not a yes: it comes once even
        // when nothing was offered. ManualUpdateCheck differs, calling back only when the offer is
        // taken.
        EXPECT_EQ(answered, 1) << c.name;
        EXPECT_EQ(bench.check.startupAnswer(), c.expected) << c.name;
        const bool asked = c.expected != UpdateOfferAnswer::NotAsked;
        // An ASSERT, since the question and caption are indexed right after it.
        ASSERT_EQ(bench.prompt.questions.size(), asked ? 1u : 0u) << c.name;
        if (asked) {
            EXPECT_EQ(bench.prompt.questions[0], kNewVersionQuestion) << c.name;
            EXPECT_EQ(bench.prompt.captions[0], "New version enabled") << c.name;
        }
        EXPECT_TRUE(bench.prompt.messages.empty()) << c.name;
    }
}

// On demand the operator gets either the question or one message, never silence. The callback
// counted in accepted runs only after a yes, so a declined offer ends with neither a message nor a
// callback.
TEST(UpdateCheck, ManualCheckSaysWhatItFound) {
    struct Case {
        const char* name;
        std::function<void(UpdateBench&)> serve;
        bool answer;
        std::vector<std::string> messages;
        bool asked;
        bool accepted;
    };
    // 3.8.1 is newer than 3.8 because of its extra part. An equal and an older version share one
    // message. In the last case the body reads like a version, but status 500 makes the reply a
    // failed fetch whatever it contains.
    const Case cases[] = {
        {"newer, taken", [](UpdateBench& b) { b.offer("3.9"); }, true, {}, true, true},
        {"newer, declined", [](UpdateBench& b) { b.offer("3.8.1"); }, false, {}, true, false},
        {"3.10 after 3.8", [](UpdateBench& b) { b.offer("3.10"); }, true, {}, true, true},
        {"same version",
         [](UpdateBench& b) { b.offer("3.8"); },
         true,
         {"Запущена более новая или эквивалентная версия"},
         false,
         false},
        {"older version",
         [](UpdateBench& b) { b.offer("3.7"); },
         true,
         {"Запущена более новая или эквивалентная версия"},
         false,
         false},
        {"signed, but not a manifest",
         [](UpdateBench& b) { b.keys.serveManifest(b.server, "<!DOCTYPE html>\r\n"); },
         true,
         {"Ответ сервера обновлений не распознан"},
         false,
         false},
        {"server error",
         [](UpdateBench& b) { b.server.serve(kVersionTextPath, served("3.9", 500)); },
         true,
         {kUnavailable},
         false,
         false},
    };
    for (const Case& c : cases) {
        UpdateBench bench;
        c.serve(bench);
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

// The check has to stop reading by its own limit. It cannot rely on the end of the transfer,
// because this server neither announces a length nor closes the connection.
TEST(UpdateCheck, AManifestWithoutEndIsNoManifest) {
    UpdateBench bench;
    // The repeated body is a well-formed manifest, so the refusal comes from the amount received
    // and not from an unreadable beginning.
    HttpTestServer::Reply reply = served(manifestText(bench.manifestFor("3.9", "PK")));
    reply.endless = true;
    bench.server.serve(kVersionTextPath, reply);
    bench.check.ManualUpdateCheck(bench.server.base(), bench.keys.publicText(), [] {});
    ASSERT_TRUE(bench.waitForCheck());
    EXPECT_EQ(bench.prompt.messages, std::vector<std::string>{"Ответ сервера обновлений не распознан"});
    EXPECT_TRUE(bench.logged("refused: not a manifest: more than 4096 bytes"));
    // Once the manifest is over the limit there is nothing to verify, so the signature is never
    // requested.
    EXPECT_EQ(bench.server.requestCount(kSignaturePath), 0);
}

// A blank address is reported within the call and no check starts. An address where nobody listens
// starts one, which ends with the unavailable message. The counter spans both runs and must stay
// at zero.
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
    EXPECT_EQ(bench.prompt.messages, std::vector<std::string>{kUnavailable});
    EXPECT_TRUE(bench.prompt.questions.empty());
    EXPECT_EQ(accepted, 0);
}

// Follows a taken offer through the calls a main window makes: the check's own callback shows the
// update window, and later activations must neither show it again nor keep the manifest.
TEST(UpdateCheck, ActivationShowsTheUpdateWindowOnceForATakenOffer) {
    UpdateBench bench;
    bench.offer("3.9");
    bench.prompt.answers = {true};
    int shown = 0;
    const auto show = [&] { ++shown; };
    // The callback acts on the answer as soon as the check ends, so the window appears without
    // waiting for another activation.
    bench.check.StartupUpdateCheck(bench.dueOptions(at(2026, 3, 1)), at(2026, 3, 7),
                                   [&] { bench.check.ActOnStartupAnswer(show); });
    // An activation while the check runs leaves the manifest to it.
    bench.check.ActOnStartupAnswer(show);
    // The server shares this event loop, which has not been run since the check started, so no
    // reply can have arrived and there is no answer to act on yet.
    EXPECT_EQ(shown, 0);
    ASSERT_TRUE(bench.waitForCheck());
    EXPECT_EQ(shown, 1);
    // Showing the window keeps the manifest, which is still there after the callback; the next
    // activation is the one that drops it.
    EXPECT_TRUE(bench.check.manifest());

    // Back from the update window: not shown again, and the manifest is forgotten.
    bench.check.ActOnStartupAnswer(show);
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(bench.check.manifest());
}

// Covers two ways to end without a taken offer: 3.9 is offered and declined, 3.8 equals the
// running version and is never offered. Both leave a believed manifest behind that activation has
// to forget.
TEST(UpdateCheck, ActivationForgetsADeclinedOfferAndLeavesTheProgramFolderAlone) {
    for (const char* version : {"3.9", "3.8"}) {
        UpdateBench bench;
        // A lab's own file that happens to have the name earlier releases used for the version text.
        QFile labFile(bench.folder.filePath(QStringLiteral("config.ini")));
        ASSERT_TRUE(labFile.open(QIODevice::WriteOnly));
        labFile.write("[lab]\nreceiver=42\n");
        labFile.close();
        bench.offer(version);
        bench.prompt.answers = {false};
        bench.check.StartupUpdateCheck(bench.dueOptions(at(2026, 3, 1)), at(2026, 3, 7), [] {});
        ASSERT_TRUE(bench.waitForCheck());
        ASSERT_TRUE(bench.check.manifest()) << version;
        int shown = 0;
        // Repeated activations have to be harmless: the first finds the manifest, the later ones
        // find nothing, and none of them may call show.
        for (int activation = 0; activation < 3; ++activation) bench.check.ActOnStartupAnswer([&] { ++shown; });
        EXPECT_EQ(shown, 0) << version;
        EXPECT_FALSE(bench.check.manifest()) << version;
        ASSERT_TRUE(labFile.open(QIODevice::ReadOnly)) << version;
        EXPECT_EQ(labFile.readAll(), "[lab]\nreceiver=42\n") << version;
        labFile.close();
        // The listing includes hidden files but not folders, so the bench's settings subfolder
        // does not appear and a stray temporary file would.
        EXPECT_EQ(bench.programFolderFiles(), QStringList{QStringLiteral("config.ini")}) << version;
    }
}

// Covers how typed text becomes the manifest's address and, separately, whether the operator
// should be told that the connection is unprotected.
TEST(UpdateCheck, ServerAddressesAsTyped) {
    struct Case {
        const char* typed;
        const char* expected;  // empty: not an address the check can use
        bool unprotected;
    };
    // Blanks around the text are dropped, a missing scheme becomes https, the scheme is matched
    // without regard to case, and a closing slash is not doubled. A typed path is kept in front of
    // the manifest's own, as the mirror case shows. Other schemes, a missing host and a blank
    // inside the host give no address.
    const Case cases[] = {
        {"updates.example", "https://updates.example/downloads/RIREV/satprob.txt", false},
        {"updates.example:8443/", "https://updates.example:8443/downloads/RIREV/satprob.txt", false},
        {" http://updates.example:8080/ ", "http://updates.example:8080/downloads/RIREV/satprob.txt", true},
        {"HTTP://updates.example", "http://updates.example/downloads/RIREV/satprob.txt", true},
        {"https://updates.example", "https://updates.example/downloads/RIREV/satprob.txt", false},
        {"HTTPS://updates.example/mirror", "https://updates.example/mirror/downloads/RIREV/satprob.txt", false},
        {"", "", false},
        {"   ", "", false},
        {"ftp://updates.example", "", false},
        {"http://", "", false},
        {"http://updates example", "", false},
    };
    for (const Case& c : cases) {
        const QUrl url = updateServerUrl(QString::fromUtf8(c.typed), QLatin1String(kVersionTextPath));
        // An invalid URL is mapped to an empty string, so unusable input can be compared with the
        // table's empty expectation.
        EXPECT_EQ(url.isValid() ? url.toString().toStdString() : std::string(), c.expected) << c.typed;
        // True for usable http addresses alone. Text without a host is not reported as
        // unprotected, even when it begins with http.
        EXPECT_EQ(updateServerUnprotected(QString::fromUtf8(c.typed)), c.unprotected) << c.typed;
    }
}

// One bench goes through the sources of the key in turn: a stored text that cannot be read, none
// stored, the organisation's own, and one typed by the operator. An unreadable key stops the check
// instead of falling back to the built-in one.
TEST(UpdateCheck, TheBuiltInKeyUnlessTheSettingNamesAnother) {
    UpdateBench bench;
    bench.offer("3.9");
    // A stored key that is no key: no check at all.
    UpdateOptions options = bench.dueOptions(at(2026, 3, 1));
    options.upKey = QStringLiteral("not a key");
    bench.check.StartupUpdateCheck(options, at(2026, 3, 7), [] {});
    EXPECT_FALSE(bench.check.busy());
    EXPECT_TRUE(bench.logged("UpKey"));
    EXPECT_FALSE(bench.logged("is in use"));
    // No key stored: the built-in key, which did not sign the test's manifest; nothing said of it.
    bench.log.clear();
    options.upKey.reset();
    bench.check.StartupUpdateCheck(options, at(2026, 3, 7), [] {});
    ASSERT_TRUE(bench.waitForCheck());
    // The bench's constructor had set the test's key; starting a check with no stored key puts the
    // built-in one back.
    EXPECT_EQ(bench.check.releaseKey(), builtInReleaseKey());
    EXPECT_TRUE(bench.logged("refused: signature does not match key " + releaseKeyFingerprint(builtInReleaseKey())));
    EXPECT_FALSE(bench.logged("is in use"));
    EXPECT_TRUE(bench.prompt.questions.empty());
    // The organisation's key is said once, also when no check is due.
    for (const std::optional<int> upOptions : {std::optional<int>(1), std::optional<int>(0)}) {
        bench.log.clear();
        // Taking fresh options restores upKey to the test's key after the reset above. With
        // upOptions at 0 no check runs, yet the line about the key must still be logged.
        options = bench.dueOptions(at(2026, 3, 1));
        options.upOptions = upOptions;
        bench.check.StartupUpdateCheck(options, at(2026, 3, 7), [] {});
        ASSERT_TRUE(bench.waitForCheck());
        const std::string line = "Update: release key " + releaseKeyFingerprint(bench.keys.pair.publicKey) +
                                 " is in use, not the built-in key " + releaseKeyFingerprint(builtInReleaseKey());
        // Counts log lines equal to the whole text, so a second copy fails the test just as a
        // missing one does.
        EXPECT_EQ(std::count(bench.log.begin(), bench.log.end(), line), 1);
    }
    // A typed key that is no key: the operator is told and nothing is fetched.
    const std::size_t requests = bench.server.requests().size();
    bench.prompt.messages.clear();
    bench.check.ManualUpdateCheck(bench.server.base(), QStringLiteral("AAAA"), [] {});
    EXPECT_FALSE(bench.check.busy());
    EXPECT_EQ(bench.prompt.messages, std::vector<std::string>{"Ключ подписи обновлений не распознан"});
    // The count taken before the call is unchanged, which shows that the typed key is examined
    // before the server is contacted.
    EXPECT_EQ(bench.server.requests().size(), requests);
}

// Redirects are bounded in number and in target. The signature is served directly by the first
// server in each case, so the route of the manifest alone decides the outcome.
TEST(UpdateCheck, RedirectsFollowedOnlyWhereNoOneOnTheWayCanRewriteThem) {
    struct Case {
        const char* name;
        int hops;                 // redirects on this server before the manifest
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
        const QByteArray text = manifestText(bench.manifestFor("3.9", "PK"));
        QByteArray path = kVersionTextPath;
        // With three hops the chain is version path, /hop0, /hop1, /hop2, and the manifest sits at
        // /hop2. With four it moves on to /hop3, one redirect beyond the limit.
        for (int hop = 0; hop < c.hops; ++hop) {
            const QByteArray next = "/hop" + QByteArray::number(hop);
            bench.server.serve(path, HttpTestServer::Reply{302, {}, true, -1, 0, next});
            path = next;
        }
        if (c.finalTarget) {
            const QByteArray target = QString::fromLatin1(c.finalTarget).arg(elsewhere.port()).toLatin1() + "/v";
            bench.server.serve(path, HttpTestServer::Reply{302, {}, true, -1, 0, target});
            elsewhere.serve("/v", served(text));
        } else {
            bench.server.serve(path, served(text));
        }
        bench.server.serve(kSignaturePath, served(bench.keys.signature(text)));
        const std::optional<UpdateCheck::Fetch> fetched = bench.fetch(bench.server.base());
        // The bench's fetch gives no value when the check does not start or does not end in time.
        // That equals neither expected outcome, so a hang is not mistaken for a refusal.
        EXPECT_EQ(fetched, c.fetched ? UpdateCheck::Fetch::Current : UpdateCheck::Fetch::Failed) << c.name;
        EXPECT_EQ(bench.check.manifest().has_value(), c.fetched) << c.name;
        if (c.finalTarget) {
            // For a refused target the count must be zero: the redirect is turned down before the
            // second server is asked, not after its reply has come.
            EXPECT_EQ(elsewhere.requestCount("/v"), c.fetched ? 1 : 0) << c.name;
        }
        if (!c.fetched) {
            EXPECT_TRUE(bench.logged(c.reason)) << c.name;
        }
    }
}

// The bounds of one HTTP download against a loopback server: a body beyond the limit is refused,
// announced or arriving, and a server that never stops takes no more than the limit; a sink that
// cannot take the bytes ends the transfer; every failure says why.
#include "update/HttpTestServer.h"

#include "update/HttpDownload.h"

#include <gtest/gtest.h>

#include <QTest>

#include <optional>

namespace {

using Outcome = HttpDownload::Outcome;

// Fills a body whose bytes depend on their position. The n / 251 term shifts the pattern, so it
// does not repeat every 256 bytes: byte 0 is 0, while byte 256 is 1792 + 1, which is 1 as a char.
// A lost or doubled block of 256 bytes therefore shows when the bodies are compared.
QByteArray counted(qsizetype size) {
    QByteArray bytes(size, '\0');
    for (qsizetype n = 0; n < size; ++n) bytes[n] = static_cast<char>(n * 7 + n / 251);
    return bytes;
}

}  // namespace

TEST(HttpDownload, BodyBoundedByItsLimit) {
    // 102400 bytes, the number that the expected failure texts spell out; change both together.
    constexpr qint64 kLimit = 100 * 1024;
    const QByteArray atLimit = counted(kLimit);
    const QByteArray beyond = counted(300 * 1024);
    struct Case {
        const char* name;
        HttpTestServer::Reply reply;
        Outcome outcome;
        // Empty for Done means that failure() must be empty too; empty for another outcome means
        // that any reason will do, as long as there is one.
        const char* failure;  // what failure() says afterwards
    };
    auto reply = [](QByteArray body, bool announce, qint64 announced = -1, qsizetype cut = -1, bool endless = false) {
        HttpTestServer::Reply r;
        r.body = std::move(body);
        r.announceLength = announce;
        r.announced = announced;
        r.cutAfter = cut;
        r.endless = endless;
        return r;
    };
    // The limit is inclusive: exactly 102400 bytes end as Done. The gigabyte case sends only the
    // five bytes of "small", so it can be refused only by the announced length. The cut case stops
    // after 51200 of 102400 bytes, within the limit, and so must be Failed and not TooLarge.
    const Case cases[] = {
        {"at the limit", reply(atLimit, false), Outcome::Done, ""},
        {"at the limit, announced", reply(atLimit, true), Outcome::Done, ""},
        {"beyond, without a length", reply(beyond, false), Outcome::TooLarge, "more than 102400 bytes"},
        {"beyond, announced", reply(beyond, true), Outcome::TooLarge, "more than 102400 bytes"},
        {"a gigabyte announced", reply("small", true, 1LL << 30), Outcome::TooLarge, "more than 102400 bytes"},
        {"without end", reply(counted(4096), false, -1, -1, true), Outcome::TooLarge, "more than 102400 bytes"},
        {"cut off mid-way", reply(atLimit, true, -1, 50 * 1024), Outcome::Failed, ""},
        {"error status", HttpTestServer::Reply{503, "busy", true, -1, 0, {}}, Outcome::Failed, "HTTP status 503"},
    };
    for (const Case& c : cases) {
        // A server and a download of their own for each case, so that no failure text or received
        // byte carries over to the next.
        HttpTestServer server;
        server.serve("/file", c.reply);
        std::optional<Proxy> proxy;
        HttpDownload download(proxy);
        QByteArray received;
        std::optional<Outcome> outcome;
        ASSERT_TRUE(download.start(
            {QUrl(server.base() + "/file"), {}, {}, kLimit},
            [&](const char* bytes, qint64 count) {
                received.append(bytes, count);
                return true;
            },
            {}, [&](Outcome o) { outcome = o; }))
            << c.name;
        // The outcome arrives through a callback. qWaitFor keeps Qt's event loop running while it
        // waits, for 20 seconds at most, so a transfer that never ends fails the case instead of
        // hanging the test.
        ASSERT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, 20000)) << c.name;
        EXPECT_EQ(*outcome, c.outcome) << c.name;
        // Holds for refused bodies too: some bytes may reach the sink before the refusal, but
        // never more than the limit.
        EXPECT_LE(received.size(), kLimit) << c.name;
        if (c.outcome == Outcome::Done) {
            // Compared inside EXPECT_TRUE so that a mismatch does not print 100 KB of bytes.
            EXPECT_TRUE(received == c.reply.body) << c.name;
            EXPECT_EQ(download.failure(), "") << c.name;
        } else if (*c.failure) {
            EXPECT_EQ(download.failure(), c.failure) << c.name;
        } else {
            EXPECT_FALSE(download.failure().empty()) << c.name;
        }
    }
}

TEST(HttpDownload, ASinkThatCannotTakeTheBytesEndsTheTransfer) {
    HttpTestServer server;
    HttpTestServer::Reply reply;
    reply.body = counted(8192);
    // With an endless body and a limit of 1 << 30 bytes, the sink's refusal is what has to end
    // this transfer.
    reply.endless = true;
    server.serve("/file", reply);
    std::optional<Proxy> proxy;
    HttpDownload download(proxy);
    int calls = 0;
    std::optional<Outcome> outcome;
    ASSERT_TRUE(download.start(
        {QUrl(server.base() + "/file"), {}, {}, 1 << 30},
        [&](const char*, qint64) {
            ++calls;
            return false;  // as a full disk
        },
        {}, [&](Outcome o) { outcome = o; }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, 20000));
    EXPECT_EQ(*outcome, Outcome::Failed);
    // After the first false the sink is not called again, although the server still has more to
    // send.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(download.failure(), "the body could not be stored");
    EXPECT_FALSE(download.busy());
}

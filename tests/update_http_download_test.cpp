// The bounds of one HTTP download against a loopback server: a body beyond the limit is refused
// (announced or arriving), or cut at the limit when only its start is wanted; a server that
// never stops ends neither in memory nor on disk; whatever fails leaves no file, partial or
// temporary, in the target's folder.
#include "update/HttpTestServer.h"

#include "update/HttpDownload.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

namespace {

using Beyond = HttpDownload::Request::Beyond;
using Outcome = HttpDownload::Outcome;

QByteArray counted(qsizetype size) {
    QByteArray bytes(size, '\0');
    for (qsizetype n = 0; n < size; ++n) bytes[n] = static_cast<char>(n * 7 + n / 251);
    return bytes;
}

}  // namespace

TEST(HttpDownload, BodyBoundedByItsLimit) {
    constexpr qint64 kLimit = 100 * 1024;
    const QByteArray atLimit = counted(kLimit);
    const QByteArray beyond = counted(300 * 1024);
    struct Case {
        const char* name;
        HttpTestServer::Reply reply;
        Beyond mode;
        Outcome outcome;
        QByteArray saved;  // the file's bytes on success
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
    const Case cases[] = {
        {"at the limit", reply(atLimit, false), Beyond::Refuse, Outcome::Done, atLimit},
        {"beyond, without a length", reply(beyond, false), Beyond::Refuse, Outcome::TooLarge, {}},
        {"beyond, announced", reply(beyond, true), Beyond::Refuse, Outcome::TooLarge, {}},
        {"a gigabyte announced", reply("small", true, 1LL << 30), Beyond::Refuse, Outcome::TooLarge, {}},
        {"without end", reply(counted(4096), false, -1, -1, true), Beyond::Refuse, Outcome::TooLarge, {}},
        {"cut off mid-way", reply(atLimit, true, -1, 50 * 1024), Beyond::Refuse, Outcome::Failed, {}},
        {"start of an endless body", reply(beyond, false, -1, -1, true), Beyond::KeepStart, Outcome::Done,
         beyond.left(kLimit)},
        {"start of a longer body", reply(beyond, true), Beyond::KeepStart, Outcome::Done, beyond.left(kLimit)},
        {"shorter than the start", reply("short", true), Beyond::KeepStart, Outcome::Done, "short"},
    };
    for (const Case& c : cases) {
        QTemporaryDir folder;
        HttpTestServer server;
        server.serve("/file", c.reply);
        HttpProxy proxy;
        HttpDownload download(proxy);
        const QString target = folder.filePath(QStringLiteral("file.bin"));
        std::optional<Outcome> outcome;
        ASSERT_TRUE(download.start({QUrl(server.base() + "/file"), target, {}, {}, kLimit, c.mode}, {}, [&](Outcome o) {
            outcome = o;
        })) << c.name;
        ASSERT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, 20000)) << c.name;
        EXPECT_EQ(*outcome, c.outcome) << c.name;
        const QStringList left = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden);
        if (c.outcome == Outcome::Done) {
            EXPECT_EQ(left, QStringList{QStringLiteral("file.bin")}) << c.name;
            QFile file(target);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << c.name;
            EXPECT_TRUE(file.readAll() == c.saved) << c.name;
        } else {
            EXPECT_EQ(left, QStringList()) << c.name;
        }
    }
}

TEST(HttpDownload, AFailedDownloadKeepsTheEarlierFile) {
    QTemporaryDir folder;
    const QString target = folder.filePath(QStringLiteral("file.bin"));
    QFile earlier(target);
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("earlier");
    earlier.close();
    HttpTestServer server;
    HttpTestServer::Reply reply;
    reply.body = counted(8192);
    reply.endless = true;
    server.serve("/file", reply);
    HttpProxy proxy;
    HttpDownload download(proxy);
    std::optional<Outcome> outcome;
    ASSERT_TRUE(download.start({QUrl(server.base() + "/file"), target, {}, {}, 64 * 1024, Beyond::Refuse}, {},
                               [&](Outcome o) { outcome = o; }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, 20000));
    EXPECT_EQ(*outcome, Outcome::TooLarge);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("file.bin")});
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "earlier");
}

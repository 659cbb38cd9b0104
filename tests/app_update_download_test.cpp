// The release download in its window against a loopback update server, directly and through
// tinyproxy: what is saved, what the operator is told, what is opened, and the progress shown;
// a release whose signature is not the release key's is never opened and leaves nothing.
#include "update/UpdateBench.h"

#include "support/PeerProcess.h"
#include "support/ScriptedCaster.h"
#include "update/DownloadProgress.h"
#include "app/UpdateDownloadWindow.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRandomGenerator>

#include <functional>
#include <string>
#include <vector>

namespace {

QByteArray randomBytes(qsizetype size) {
    QByteArray bytes(size, '\0');
    QRandomGenerator generator(13);
    for (char& byte : bytes) byte = static_cast<char>(generator.bounded(256));
    return bytes;
}

QByteArray fileText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The update window over an update check that has fetched the version text `version`.
struct DownloadBench : UpdateBench {
    std::vector<QString> opened;
    UpdateDownloadWindow form{proxy, prompt, check, [this](const QString& archive) { opened.push_back(archive); }};

    explicit DownloadBench(const QByteArray& version = "3.90\r\n") { offer(version); }

    bool fetchVersion() {
        std::optional<bool> fetched;
        check.FetchVersionFile(server.base(), [&](bool ok) { fetched = ok; });
        return waitForCheck() && fetched == true;
    }
    // Shows the window, as after an accepted offer, and waits for its download to end.
    bool showAndWait() {
        form.show();
        return QTest::qWaitFor([&] { return !prompt.messages.empty() && !form.download().busy(); }, 20000);
    }
    QString label(const char* name) { return form.findChild<QLabel*>(QLatin1String(name))->text(); }
    QPushButton* finishButton() { return form.findChild<QPushButton*>(QStringLiteral("FinishButton")); }
};

constexpr const char* kSuccess = "Новая версия получена успешно";
constexpr const char* kFailure = "Невозможно получить новую версию";
constexpr const char* kRefused = "Подпись обновления не прошла проверку: файл удален";

}  // namespace

TEST(ReleaseDownload, SuccessOnlyWithA2xxStatusAndEveryAnnouncedByte) {
    const QByteArray archive = randomBytes(300 * 1024);
    struct Case {
        const char* name;
        HttpTestServer::Reply reply;
        bool ok;
        QString percent;
        QString bytes;
    };
    const Case cases[] = {
        {"with Content-Length", {200, archive, true, -1, 0, {}}, true, "100 %", "Bytes : 307200 / 307200"},
        {"without Content-Length", {200, archive, false, -1, 0, {}}, true, "", "Bytes : 307200"},
        {"error status", {404, "<html>Not Found</html>", true, -1, 0, {}}, false, "", "Bytes : 0"},
        {"cut transfer", {200, randomBytes(2048000), true, 1024, 0, {}}, false, "0 %", "Bytes : 1024 / 2048000"},
    };
    for (const Case& c : cases) {
        DownloadBench bench;
        bench.serveSigned(kReleaseArchivePath, c.reply);
        ASSERT_TRUE(bench.fetchVersion()) << c.name;
        ASSERT_TRUE(bench.showAndWait()) << c.name;

        const QString saved = bench.folder.filePath(QStringLiteral("OrvixSatProbe3.90.zip"));
        EXPECT_EQ(bench.prompt.messages, std::vector<std::string>{c.ok ? kSuccess : kFailure}) << c.name;
        EXPECT_EQ(bench.finishButton()->isEnabled(), c.ok) << c.name;
        EXPECT_FALSE(QFile::exists(bench.versionFile())) << c.name;
        EXPECT_EQ(bench.label("UploadProgressLabel"), c.percent) << c.name;
        EXPECT_EQ(bench.label("UploadBytesLabel"), c.bytes) << c.name;
        if (c.ok) {
            EXPECT_TRUE(fileText(saved) == archive) << c.name;
            EXPECT_EQ(bench.opened, std::vector<QString>{saved}) << c.name;
        } else {
            EXPECT_FALSE(QFile::exists(saved)) << c.name;
            EXPECT_TRUE(bench.opened.empty()) << c.name;
            // No partial or temporary file is left beside it.
            EXPECT_EQ(QDir(bench.folder.path()).entryList(QDir::Files), QStringList()) << c.name;
        }
        ASSERT_EQ(bench.server.requestCount(kReleaseArchivePath), 1) << c.name;
        // The signature is asked for only once the archive has come.
        EXPECT_EQ(bench.server.requestCount(QByteArray(kReleaseArchivePath) + ".sig"), c.ok ? 1 : 0) << c.name;
        for (const QByteArray& request : bench.server.requests()) {
            if (!request.startsWith("GET /downloads/RIREV/satprob.txt")) {
                EXPECT_TRUE(request.contains("\r\nUser-Agent: MY AGENT\r\n")) << request.toStdString();
            }
        }
    }
}

TEST(ReleaseDownload, AnArchiveBeyondTheLimitIsRefusedAndLeavesNothing) {
    DownloadBench bench;
    HttpTestServer::Reply reply;
    reply.body = randomBytes(64 * 1024);
    reply.announced = ReleaseDownload::kArchiveLimit + 1;
    bench.server.serve(kReleaseArchivePath, reply);
    ASSERT_TRUE(bench.fetchVersion());
    ASSERT_TRUE(bench.showAndWait());
    EXPECT_EQ(bench.prompt.messages, std::vector<std::string>{"Невозможно получить новую версию: файл больше 256 МБ"});
    EXPECT_FALSE(bench.finishButton()->isEnabled());
    EXPECT_TRUE(bench.opened.empty());
    EXPECT_EQ(QDir(bench.folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

TEST(ReleaseDownload, AReleaseWithoutTheKeysSignatureIsDeletedAndNeverOpened) {
    const QByteArray archive = randomBytes(200 * 1024);
    QByteArray tampered = archive;
    tampered[100000] = static_cast<char>(tampered[100000] ^ 0x01);
    const TestReleaseKeys other;
    constexpr const char* kSignature = "/downloads/RIREV/OrvixSatProbe.zip.sig";
    struct Case {
        const char* name;
        std::function<void(DownloadBench&, HttpTestServer& elsewhere)> serve;
        const char* message;
        const char* logged;
    };
    const auto reply = [](const QByteArray& body) { return HttpTestServer::Reply{200, body, true, -1, 0, {}}; };
    const Case cases[] = {
        {"one byte changed",
         [&](DownloadBench& b, HttpTestServer&) {
             b.server.serve(kReleaseArchivePath, reply(tampered));
             b.server.serve(kSignature, reply(b.keys.signature(archive)));
         },
         kRefused, "signature does not match key"},
        {"signature missing",
         [&](DownloadBench& b, HttpTestServer&) { b.server.serve(kReleaseArchivePath, reply(archive)); }, kRefused,
         "signature missing"},
        {"signed by another key",
         [&](DownloadBench& b, HttpTestServer&) { other.serveSigned(b.server, kReleaseArchivePath, reply(archive)); },
         kRefused, "signature does not match key"},
        {"signature of 65 bytes",
         [&](DownloadBench& b, HttpTestServer&) {
             b.server.serve(kReleaseArchivePath, reply(archive));
             b.server.serve(kSignature, reply(b.keys.signature(archive) + '\n'));
         },
         kRefused, "signature malformed"},
        {"redirect to another host over http",
         [&](DownloadBench& b, HttpTestServer& elsewhere) {
             const QByteArray target = "http://localhost:" + QByteArray::number(elsewhere.port()) + "/release.zip";
             b.server.serve(kReleaseArchivePath, HttpTestServer::Reply{302, {}, true, -1, 0, target});
             b.keys.serveSigned(elsewhere, "/release.zip", reply(archive));
         },
         kFailure, "refused: to another host over http"},
        {"signature redirected to another host over http",
         [&](DownloadBench& b, HttpTestServer& elsewhere) {
             const QByteArray target = "http://localhost:" + QByteArray::number(elsewhere.port()) + "/release.zip.sig";
             b.server.serve(kReleaseArchivePath, reply(archive));
             b.server.serve(kSignature, HttpTestServer::Reply{302, {}, true, -1, 0, target});
             elsewhere.serve("/release.zip.sig", reply(b.keys.signature(archive)));
         },
         kRefused, "refused: to another host over http"},
    };
    for (const Case& c : cases) {
        DownloadBench bench;
        HttpTestServer elsewhere;
        c.serve(bench, elsewhere);
        ASSERT_TRUE(bench.fetchVersion()) << c.name;
        ASSERT_TRUE(bench.showAndWait()) << c.name;
        EXPECT_EQ(bench.prompt.messages, std::vector<std::string>{c.message}) << c.name;
        EXPECT_TRUE(bench.opened.empty()) << c.name;
        EXPECT_FALSE(bench.finishButton()->isEnabled()) << c.name;
        // Neither the archive, nor its signature, nor the version file, nor a temporary file.
        EXPECT_EQ(QDir(bench.folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList()) << c.name;
        EXPECT_TRUE(bench.logged(c.logged)) << c.name;
        EXPECT_TRUE(elsewhere.requests().empty()) << c.name;
    }
}

TEST(ReleaseDownload, ARedirectOnTheSameHostIsFollowed) {
    DownloadBench bench;
    HttpTestServer mirror;
    const QByteArray archive = randomBytes(10 * 1024);
    bench.server.serve(
        kReleaseArchivePath,
        HttpTestServer::Reply{
            302, {}, true, -1, 0, "http://127.0.0.1:" + QByteArray::number(mirror.port()) + "/release.zip"});
    bench.keys.serveSigned(mirror, "/release.zip", HttpTestServer::Reply{200, archive, true, -1, 0, {}});
    bench.server.serve("/downloads/RIREV/OrvixSatProbe.zip.sig",
                       HttpTestServer::Reply{200, bench.keys.signature(archive), true, -1, 0, {}});
    ASSERT_TRUE(bench.fetchVersion());
    ASSERT_TRUE(bench.showAndWait());
    EXPECT_EQ(bench.prompt.messages, std::vector<std::string>{kSuccess});
    EXPECT_EQ(mirror.requestCount("/release.zip"), 1);
    const QString saved = bench.folder.filePath(QStringLiteral("OrvixSatProbe3.90.zip"));
    EXPECT_TRUE(fileText(saved) == archive);
    EXPECT_EQ(bench.opened, std::vector<QString>{saved});
}

TEST(ReleaseDownload, ArchiveIsNamedAfterTheVersionText) {
    for (const auto& [version, name] :
         {std::pair{"3.9\r\n", "OrvixSatProbe3.9.zip"}, std::pair{"3.90\n", "OrvixSatProbe3.90.zip"}}) {
        DownloadBench bench(version);
        bench.serveSigned(kReleaseArchivePath, HttpTestServer::Reply{200, "PK archive", true, -1, 0, {}});
        ASSERT_TRUE(bench.fetchVersion());
        ASSERT_TRUE(bench.showAndWait());
        EXPECT_EQ(fileText(bench.folder.filePath(QLatin1String(name))), "PK archive") << name;
    }
}

TEST(ReleaseDownload, WithoutVersionFileNothingIsDownloaded) {
    DownloadBench bench;
    bench.server.serve(kReleaseArchivePath, HttpTestServer::Reply{200, "PK archive", true, -1, 0, {}});
    ASSERT_TRUE(bench.fetchVersion());
    QFile::remove(bench.versionFile());
    bench.form.show();
    QTest::qWait(200);
    EXPECT_TRUE(bench.form.isVisible());
    EXPECT_EQ(bench.server.requestCount(kReleaseArchivePath), 0);
    EXPECT_TRUE(bench.prompt.messages.empty());
    EXPECT_EQ(bench.label("UploadBytesLabel"), "Bytes : ");
}

TEST(ReleaseDownload, FinishButtonClosesTheWindowAndIsDisabled) {
    DownloadBench bench;
    bench.serveSigned(kReleaseArchivePath, HttpTestServer::Reply{200, "PK archive", true, -1, 0, {}});
    ASSERT_TRUE(bench.fetchVersion());
    ASSERT_TRUE(bench.showAndWait());
    ASSERT_TRUE(bench.finishButton()->isEnabled());
    bench.finishButton()->click();
    EXPECT_FALSE(bench.form.isVisible());
    EXPECT_FALSE(bench.finishButton()->isEnabled());
}

TEST(ReleaseDownload, InstalledProgramKeepsItsFilesInTheUsersFolders) {
    DownloadBench bench;
    // A program folder the program may not write to: the version file and the archive go to
    // the user's data and download folders.
    UpdateCheck check(
        bench.proxy, bench.prompt,
        UpdateFolders(bench.folder.filePath(QStringLiteral("usr/bin")), bench.folder.filePath(QStringLiteral("data")),
                      bench.folder.filePath(QStringLiteral("downloads"))));
    check.setReleaseKey(bench.keys.pair.publicKey);
    std::vector<QString> opened;
    UpdateDownloadWindow form(bench.proxy, bench.prompt, check,
                              [&](const QString& archive) { opened.push_back(archive); });
    bench.serveSigned(kReleaseArchivePath, HttpTestServer::Reply{200, "PK archive", true, -1, 0, {}});
    std::optional<bool> fetched;
    check.FetchVersionFile(bench.server.base(), [&](bool ok) { fetched = ok; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return fetched.has_value(); }, 10000));
    ASSERT_TRUE(*fetched);
    EXPECT_EQ(fileText(bench.folder.filePath(QStringLiteral("data/config.ini"))), "3.90\r\n");

    form.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !bench.prompt.messages.empty(); }, 10000));
    const QString saved = bench.folder.filePath(QStringLiteral("downloads/OrvixSatProbe3.90.zip"));
    EXPECT_EQ(fileText(saved), "PK archive");
    EXPECT_EQ(opened, std::vector<QString>{saved});
    EXPECT_FALSE(QFile::exists(bench.folder.filePath(QStringLiteral("data/config.ini"))));
}

TEST(ReleaseDownload, ProgressTexts) {
    struct Case {
        std::int64_t received;
        std::optional<std::int64_t> total;
        int barMaximum, barPosition;
        std::string percent, bytes;
    };
    const Case cases[] = {
        {1024, 2048000, 2048000, 1024, "0 %", "Bytes : 1024 / 2048000"},
        {1024000, 2048000, 2048000, 1024000, "50 %", "Bytes : 1024000 / 2048000"},
        {2048000, 2048000, 2048000, 2048000, "100 %", "Bytes : 2048000 / 2048000"},
        {5000, std::nullopt, 0, 0, "", "Bytes : 5000"},
        {5000, 0, 0, 0, "", "Bytes : 5000"},
        // 5 GiB: the bar counts in thirds.
        {2684354560, 5368709120, 1789569706, 894784853, "50 %", "Bytes : 2684354560 / 5368709120"},
    };
    for (const Case& c : cases) {
        const DownloadProgress shown = showDownloadProgress(c.received, c.total);
        EXPECT_EQ(shown.barMaximum, c.barMaximum) << c.received;
        EXPECT_EQ(shown.barPosition, c.barPosition) << c.received;
        EXPECT_EQ(shown.percentText, c.percent) << c.received;
        EXPECT_EQ(shown.bytesText, c.bytes) << c.received;
    }
}

namespace {

// tinyproxy with Basic authentication ("user", "pass") on a loopback port.
class ThroughTinyproxy : public ::testing::Test {
protected:
    void SetUp() override {
        if (!tinyproxy.found()) GTEST_SKIP() << "tinyproxy (Debian package tinyproxy) is not installed";
        proxyPort = freeLoopbackPort();
        QFile conf(bench.folder.filePath("tinyproxy.conf"));
        ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
        conf.write(QStringLiteral("Port %1\nListen 127.0.0.1\nTimeout 30\nMaxClients 8\nAllow 127.0.0.1\n"
                                  "BasicAuth user pass\nLogLevel Info\n")
                       .arg(proxyPort)
                       .toUtf8());
        conf.close();
        ASSERT_TRUE(tinyproxy.start({"-d", "-c", conf.fileName()}));
        ASSERT_TRUE(tinyproxy.waitUntilListening(proxyPort)) << tinyproxy.output();
        // As the proxy window's apply leaves it.
        bench.proxy.server = QStringLiteral("127.0.0.1");
        bench.proxy.port = proxyPort;
        bench.proxy.username = QStringLiteral("user");
        bench.proxy.password = QStringLiteral("pass");
        bench.proxy.basicAuthentication = true;
    }

    PeerProcess tinyproxy{"tinyproxy"};
    quint16 proxyPort = 0;
    DownloadBench bench;
};

bool cameThroughTinyproxy(const QByteArray& request) {
    return request.contains("\r\nVia: ") && request.contains("tinyproxy");
}

}  // namespace

TEST_F(ThroughTinyproxy, CheckAndDownloadBothGoThroughTheProxy) {
    const QByteArray archive = randomBytes(64 * 1024);
    bench.serveSigned(kReleaseArchivePath, HttpTestServer::Reply{200, archive, true, -1, 0, {}});
    ASSERT_TRUE(bench.fetchVersion()) << tinyproxy.output();
    ASSERT_TRUE(bench.showAndWait()) << tinyproxy.output();
    EXPECT_EQ(bench.prompt.messages, std::vector<std::string>{kSuccess}) << tinyproxy.output();
    EXPECT_TRUE(fileText(bench.folder.filePath(QStringLiteral("OrvixSatProbe3.90.zip"))) == archive);

    ASSERT_EQ(bench.server.requestCount(kVersionTextPath), 1);
    ASSERT_EQ(bench.server.requestCount(kReleaseArchivePath), 1);
    ASSERT_EQ(bench.server.requestCount(QByteArray(kReleaseArchivePath) + ".sig"), 1);
    for (const QByteArray& request : bench.server.requests())
        EXPECT_TRUE(cameThroughTinyproxy(request)) << request.toStdString();
}

TEST_F(ThroughTinyproxy, DownloadRefusedByTheProxyFails) {
    bench.server.serve(kReleaseArchivePath, HttpTestServer::Reply{200, "PK archive", true, -1, 0, {}});
    ASSERT_TRUE(bench.fetchVersion()) << tinyproxy.output();
    // The proxy's password changes before the download: the proxy refuses it.
    bench.proxy.password = QStringLiteral("wrong");
    ASSERT_TRUE(bench.showAndWait()) << tinyproxy.output();
    EXPECT_EQ(bench.prompt.messages, std::vector<std::string>{kFailure});
    EXPECT_EQ(bench.server.requestCount(kReleaseArchivePath), 0);
    EXPECT_FALSE(QFile::exists(bench.folder.filePath(QStringLiteral("OrvixSatProbe3.90.zip"))));
    EXPECT_TRUE(bench.opened.empty());
}

// The release download in its window against a loopback update server, directly and through
// tinyproxy: the archive the believed manifest names is staged beside its final name and gets
// that name only when its size and SHA-256 are the manifest's; what the operator is told, what is
// opened and the progress shown. An archive that is not the manifest's is never opened and an
// earlier archive of the same name stays as it was.
#include "update/UpdateBench.h"

#include "app/UpdateDownloadWindow.h"
#include "support/PeerProcess.h"
#include "support/Tinyproxy.h"
#include "support/ScriptedCaster.h"
#include "update/DownloadProgress.h"
#include "support/QtFiles.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRandomGenerator>

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>

#include <functional>
#include <string>
#include <vector>

namespace {

// Takes a release from a signed manifest to an archive on disk, with a local HTTP server as the
// publisher. A test first publishes and fetches a manifest, then may replace the served archive
// with a damaged, held or redirected one, and shows the window, which starts the download. The
// outcome is read from four places: the prompt's messages, the log, the archives handed over for
// opening and the files left in the program folder. The order matters, because the window
// downloads only what a manifest already believed by the check describes.
QByteArray randomBytes(qsizetype size, quint32 seed = 13) {
    QByteArray bytes(size, '\0');
    // The seed is fixed, so each run serves the same bytes; another seed gives an archive that
    // differs from the first.
    QRandomGenerator generator(seed);
    for (char& byte : bytes) byte = static_cast<char>(generator.bounded(256));
    return bytes;
}

constexpr const char* kSuccess = "Новая версия получена успешно";
// Shown when no whole archive arrived; the refusal below is for a body that arrived but is not the
// one the manifest describes.
constexpr const char* kFailure = "Невозможно получить новую версию";
constexpr const char* kRefused = "Архив обновления не совпадает с подписанными сведениями: файл удален";

// The update window over an update check that has believed the manifest of `version` for
// `archive`.
struct DownloadBench : UpdateBench {
    // Declared before the window, whose callback appends to it. The callback only records the
    // path, so no archive is really opened.
    std::vector<QString> opened;
    UpdateDownloadWindow form{proxy, prompt, check, [this](const QString& archive) { opened.push_back(archive); }};

    // Publishes and fetches the manifest; the archive served is `archive` unless the case serves
    // another afterwards.
    bool publishAndFetch(const char* version, const QByteArray& archive) {
        offer(version, archive);
        // True only once the manifest is believed; the window has nothing to download before that.
        return fetch(server.base()) == UpdateCheck::Fetch::Current;
    }
    // Shows the window, as after an accepted offer, and waits for its download to end.
    bool showAndWait() {
        form.show();
        // Waits for the message and for the download to be idle, so the checks that follow do not
        // look at the folder while work is still going on.
        return QTest::qWaitFor([&] { return !prompt.messages.empty() && !form.download().busy(); }, 20000);
    }
    QString label(const char* name) { return form.findChild<QLabel*>(QLatin1String(name))->text(); }
    QPushButton* finishButton() { return form.findChild<QPushButton*>(QStringLiteral("FinishButton")); }
    QString saved(const char* name) const { return folder.filePath(QLatin1String(name)); }
};

// A complete 200 reply with Content-Length and no redirect. Cases that need a cut or held reply
// change a copy of it.
HttpTestServer::Reply served(const QByteArray& body) { return HttpTestServer::Reply{200, body, true, -1, 0, {}}; }

}  // namespace

TEST(ReleaseDownload, SuccessOnlyWithA2xxStatusAndTheWholeArchive) {
    const QByteArray archive = randomBytes(300 * 1024);
    struct Case {
        const char* name;
        HttpTestServer::Reply reply;
        bool ok;
        QString percent;
        QString bytes;
    };
    HttpTestServer::Reply cut = served(archive);
    // The header still announces 307200 bytes but only 1024 are sent. That is a third of a
    // percent, shown as "0 %".
    cut.cutAfter = 1024;
    // Without Content-Length no total is known, so the percent text stays empty and only the
    // received bytes are shown. The body of the 404 is not counted as received.
    const Case cases[] = {
        {"with Content-Length", served(archive), true, "100 %", "Bytes : 307200 / 307200"},
        {"without Content-Length", {200, archive, false, -1, 0, {}}, true, "", "Bytes : 307200"},
        {"error status", {404, "<html>Not Found</html>", true, -1, 0, {}}, false, "", "Bytes : 0"},
        {"cut transfer", cut, false, "0 %", "Bytes : 1024 / 307200"},
    };
    for (const Case& c : cases) {
        DownloadBench bench;
        ASSERT_TRUE(bench.publishAndFetch("3.90", archive)) << c.name;
        // Replaces the archive only after the manifest was fetched, so the manifest still
        // describes the full one.
        bench.server.serve(kTestArchivePath, c.reply);
        ASSERT_TRUE(bench.showAndWait()) << c.name;

        const QString saved = bench.saved("OrvixSatProbe3.90.zip");
        EXPECT_EQ(bench.prompt.messages, std::vector<std::string>{c.ok ? kSuccess : kFailure}) << c.name;
        EXPECT_EQ(bench.finishButton()->isEnabled(), c.ok) << c.name;
        // The manifest is given up after the download, whether it succeeded or not; another
        // download needs a new fetch.
        EXPECT_FALSE(bench.check.manifest()) << c.name;
        EXPECT_EQ(bench.label("UploadProgressLabel"), c.percent) << c.name;
        EXPECT_EQ(bench.label("UploadBytesLabel"), c.bytes) << c.name;
        if (c.ok) {
            // Compared inside EXPECT_TRUE so that a failure does not print the whole archive.
            EXPECT_TRUE(fileBytes(saved) == archive) << c.name;
            EXPECT_EQ(bench.opened, std::vector<QString>{saved}) << c.name;
            EXPECT_EQ(bench.programFolderFiles(), QStringList{QStringLiteral("OrvixSatProbe3.90.zip")}) << c.name;
            // Private to the user, as every file the bench writes.
            struct stat info {};
            ASSERT_EQ(::stat(QFile::encodeName(saved).constData(), &info), 0) << c.name;
            EXPECT_EQ(info.st_mode & 0777, 0600u) << c.name;
        } else {
            EXPECT_TRUE(bench.opened.empty()) << c.name;
            // No partial or temporary file is left.
            EXPECT_EQ(bench.programFolderFiles(), QStringList()) << c.name;
            EXPECT_TRUE(bench.logged("OrvixSatProbe.zip could not be fetched")) << c.name;
        }
        // One request in each case: a failed download is not tried again.
        ASSERT_EQ(bench.server.requestCount(kTestArchivePath), 1) << c.name;
        for (const QByteArray& request : bench.server.requests()) {
            // The list also holds the requests for the manifest and its signature; the User-Agent
            // is checked on the archive's alone.
            if (request.startsWith("GET /downloads/RIREV/OrvixSatProbe.zip")) {
                EXPECT_TRUE(request.contains("\r\nUser-Agent: MY AGENT\r\n")) << request.toStdString();
            }
        }
    }
}

TEST(ReleaseDownload, AnArchiveThatIsNotTheManifestsIsRefusedAndTheEarlierOneStays) {
    const QByteArray archive = randomBytes(200 * 1024);
    const QByteArray oldArchive = randomBytes(180 * 1024, 7);
    QByteArray changed = archive;
    // Flips one bit and keeps the length, so only the SHA-256 can tell the difference.
    changed[100000] = static_cast<char>(changed[100000] ^ 0x01);
    struct Case {
        const char* name;
        // A function, because one case builds its body with the bench, which exists only inside
        // the loop.
        std::function<QByteArray(const DownloadBench&)> served;
        const char* reason;
    };
    // The first two bodies are shorter than the 204800 bytes expected and are refused by size. The
    // third has the right size and fails on its hash; the last goes one byte over. The second case
    // leaves out its own size, which depends on the manifest's text.
    const Case cases[] = {
        {"an older archive under the new manifest", [&](const DownloadBench&) { return oldArchive; },
         "184320 bytes, the manifest says 204800"},
        {"the manifest served as the archive",
         [&](const DownloadBench& b) { return manifestText(b.manifestFor("3.10", archive)); },
         " bytes, the manifest says 204800"},
        {"one byte changed", [&](const DownloadBench&) { return changed; }, "its SHA-256 is not the manifest's"},
        {"one byte more", [&](const DownloadBench&) { return archive + 'x'; },
         "longer than the manifest's 204800 bytes"},
    };
    for (const Case& c : cases) {
        DownloadBench bench;
        // A good archive of 3.10 downloaded earlier, under the name the new one would take.
        const QString saved = bench.saved("OrvixSatProbe3.10.zip");
        writeFile(saved, "earlier good archive");
        ASSERT_TRUE(bench.publishAndFetch("3.10", archive)) << c.name;
        // The inner call is the case's own function, the outer one the helper that wraps a body in
        // a reply.
        bench.server.serve(kTestArchivePath, served(c.served(bench)));
        ASSERT_TRUE(bench.showAndWait()) << c.name;
        EXPECT_EQ(bench.prompt.messages, std::vector<std::string>{kRefused}) << c.name;
        EXPECT_TRUE(bench.opened.empty()) << c.name;
        EXPECT_FALSE(bench.finishButton()->isEnabled()) << c.name;
        EXPECT_EQ(fileBytes(saved), "earlier good archive") << c.name;
        EXPECT_EQ(bench.programFolderFiles(), QStringList{QStringLiteral("OrvixSatProbe3.10.zip")}) << c.name;
        EXPECT_TRUE(bench.logged("OrvixSatProbe.zip refused, file deleted: ")) << c.name;
        // Each case has its own reason, which shows that the intended check refused the body and
        // not another one.
        EXPECT_TRUE(bench.logged(c.reason)) << c.name;
    }
}

TEST(ReleaseDownload, NothingUnverifiedSitsUnderTheFinalName) {
    const QByteArray archive = randomBytes(128 * 1024);
    // Both rounds reach the same half-finished download; one lets it complete, the other closes
    // the window on it.
    for (const bool closedMidway : {false, true}) {
        DownloadBench bench;
        const QString saved = bench.saved("OrvixSatProbe3.9.zip");
        writeFile(saved, "earlier good archive");
        // The manifest's signature is held back: nothing is believed meanwhile, nothing is written.
        bench.offer("3.9", archive);
        // Signs the same text that was offered, so the signature is valid and merely late.
        HttpTestServer::Reply slowSignature =
            served(bench.keys.signature(manifestText(bench.manifestFor("3.9", archive))));
        slowSignature.held = true;
        bench.server.serve(QByteArray(kVersionTextPath) + ".sig", slowSignature);
        std::optional<UpdateCheck::Fetch> fetched;
        // Started without waiting for the result, because the fetch cannot end while the signature
        // is held.
        ASSERT_TRUE(bench.check.FetchManifest(bench.server.base(), [&](UpdateCheck::Fetch f) { fetched = f; }));
        // The server now holds the signature request, so the checks below see the state between
        // manifest and signature.
        ASSERT_TRUE(QTest::qWaitFor([&] { return bench.server.heldCount() == 1; }, 10000));
        EXPECT_FALSE(fetched.has_value());
        EXPECT_FALSE(bench.check.manifest());
        EXPECT_EQ(bench.programFolderFiles(), QStringList{QStringLiteral("OrvixSatProbe3.9.zip")});
        EXPECT_EQ(fileBytes(saved), "earlier good archive");
        bench.server.release();
        ASSERT_TRUE(QTest::qWaitFor([&] { return fetched.has_value(); }, 10000));
        ASSERT_EQ(fetched, UpdateCheck::Fetch::Current);

        // The archive is held back half-way: its first half waits in a hidden staged file.
        HttpTestServer::Reply held = served(archive);
        held.held = true;
        // Half of the 131072 bytes are sent, the rest only after release. The label reaching 65536
        // tells the test that this half has arrived.
        held.holdAfter = 64 * 1024;
        bench.server.serve(kTestArchivePath, held);
        bench.form.show();
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return bench.label("UploadBytesLabel") == "Bytes : 65536 / 131072"; }, 10000));
        const QStringList during = bench.programFolderFiles();
        // The earlier archive and the staged file. The checks below expect the dotted name first
        // in the list.
        ASSERT_EQ(during.size(), 2) << during.join(' ').toStdString();
        EXPECT_TRUE(during[0].startsWith(".OrvixSatProbe3.9.zip.") && during[0].endsWith(".part"))
            << during[0].toStdString();
        EXPECT_EQ(fileBytes(saved), "earlier good archive");
        struct stat info {};
        // lstat looks at the entry itself, so a symbolic link in place of the staged file would
        // fail the next check.
        ASSERT_EQ(::lstat(QFile::encodeName(bench.folder.filePath(during[0])).constData(), &info), 0);
        EXPECT_TRUE(S_ISREG(info.st_mode));
        EXPECT_EQ(info.st_mode & 0777, 0600u);

        if (closedMidway) {
            // The operator closes the window: the download ends as failed and leaves nothing new.
            bench.form.close();
            ASSERT_TRUE(QTest::qWaitFor([&] { return !bench.prompt.messages.empty(); }, 10000));
            EXPECT_EQ(bench.prompt.messages, std::vector<std::string>{kFailure});
            EXPECT_EQ(fileBytes(saved), "earlier good archive");
            EXPECT_TRUE(bench.opened.empty());
        } else {
            bench.server.release();
            ASSERT_TRUE(QTest::qWaitFor([&] { return !bench.prompt.messages.empty(); }, 10000));
            EXPECT_EQ(bench.prompt.messages, std::vector<std::string>{kSuccess});
            EXPECT_TRUE(fileBytes(saved) == archive);
            EXPECT_EQ(bench.opened, std::vector<QString>{saved});
        }
        // Holds for both endings: the staged file either took the final name or was removed.
        EXPECT_EQ(bench.programFolderFiles(), QStringList{QStringLiteral("OrvixSatProbe3.9.zip")});
    }
}

TEST(ReleaseDownload, AFullDiskIsAFailedDownloadAndTheEarlierArchiveStays) {
    const QByteArray archive = randomBytes(256 * 1024);
    DownloadBench bench;
    const QString saved = bench.saved("OrvixSatProbe3.9.zip");
    writeFile(saved, "earlier good archive");
    ASSERT_TRUE(bench.publishAndFetch("3.9", archive));
    // No file of this process may grow beyond 64 KiB: writes past it fail as on a full disk.
    struct rlimit before {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    // Going over the limit raises SIGXFSZ, which by default ends the process. Ignored, it lets the
    // write fail with an error the download can handle.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = before;
    // Only the soft limit is lowered; the hard one stays, so the old value can be set again
    // without privileges. The archive is four times as large as what may be written.
    small.rlim_cur = 64 * 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is kept and asserted later: an ASSERT here would return with the limit and the
    // signal handler still changed, and later tests would fail on their own files.
    const bool ended = bench.showAndWait();
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, previousHandler);
    ASSERT_TRUE(ended);
    EXPECT_EQ(bench.prompt.messages, std::vector<std::string>{kFailure});
    EXPECT_TRUE(bench.logged("OrvixSatProbe.zip could not be fetched: the body could not be stored"));
    // A body that could not be stored counts as a failed fetch, not as an archive that contradicts
    // its manifest.
    EXPECT_FALSE(bench.logged("refused"));
    EXPECT_TRUE(bench.opened.empty());
    EXPECT_EQ(fileBytes(saved), "earlier good archive");
    EXPECT_EQ(bench.programFolderFiles(), QStringList{QStringLiteral("OrvixSatProbe3.9.zip")});
}

TEST(ReleaseDownload, TheFinalNameIsReplacedNeverFollowed) {
    // A symbolic link planted under the final name: the verified archive replaces the link; the
    // file it pointed to is not written.
    DownloadBench bench;
    QTemporaryDir elsewhere;
    const QString target = elsewhere.filePath(QStringLiteral("victim"));
    writeFile(target, "not the bench's");
    const QString saved = bench.saved("OrvixSatProbe3.9.zip");
    // Writing through the final name would follow this link and overwrite the target; taking over
    // the name replaces the link itself.
    ASSERT_TRUE(QFile::link(target, saved));
    ASSERT_TRUE(bench.publishAndFetch("3.9", "PK archive"));
    ASSERT_TRUE(bench.showAndWait());
    EXPECT_EQ(bench.prompt.messages, std::vector<std::string>{kSuccess});
    EXPECT_EQ(fileBytes(target), "not the bench's");
    // The name must now be a regular entry holding the archive, with the link gone.
    EXPECT_FALSE(QFileInfo(saved).isSymLink());
    EXPECT_EQ(fileBytes(saved), "PK archive");
}

TEST(ReleaseDownload, AnArchiveBeyondTheLimitIsNotFetched) {
    DownloadBench bench;
    ReleaseManifest manifest = bench.manifestFor("3.9", "PK");
    // One byte beyond the limit. The size is changed before the manifest is signed and served, so
    // the manifest is still believed and the refusal comes from the download.
    manifest.size = ReleaseDownload::kArchiveLimit + 1;
    bench.keys.serveManifest(bench.server, manifestText(manifest));
    ASSERT_EQ(bench.fetch(bench.server.base()), UpdateCheck::Fetch::Current);
    ASSERT_TRUE(bench.showAndWait());
    EXPECT_EQ(bench.prompt.messages, std::vector<std::string>{"Невозможно получить новую версию: файл больше 256 МБ"});
    EXPECT_FALSE(bench.finishButton()->isEnabled());
    EXPECT_TRUE(bench.opened.empty());
    // The announced size alone decides; the server is never asked for the archive.
    EXPECT_EQ(bench.server.requestCount(kTestArchivePath), 0);
    EXPECT_EQ(bench.programFolderFiles(), QStringList());
}

TEST(ReleaseDownload, RedirectsOfTheArchive) {
    const QByteArray archive = randomBytes(10 * 1024);
    // Both names lead to this machine, so the mirror could be reached either way and only the
    // host's name makes the difference.
    for (const char* host : {"127.0.0.1", "localhost"}) {
        const bool sameHost = std::string_view(host) == "127.0.0.1";
        DownloadBench bench;
        // A second server on its own port: a redirect to another port of the same host is
        // followed.
        HttpTestServer mirror;
        ASSERT_TRUE(bench.publishAndFetch("3.90", archive));
        const QByteArray target =
            QByteArray("http://") + host + ":" + QByteArray::number(mirror.port()) + "/release.zip";
        bench.server.serve(kTestArchivePath, HttpTestServer::Reply{302, {}, true, -1, 0, target});
        mirror.serve("/release.zip", served(archive));
        ASSERT_TRUE(bench.showAndWait()) << host;
        EXPECT_EQ(bench.prompt.messages, std::vector<std::string>{sameHost ? kSuccess : kFailure}) << host;
        // For the other host the redirect is refused before any request goes out, so the mirror
        // sees none.
        EXPECT_EQ(mirror.requestCount("/release.zip"), sameHost ? 1 : 0) << host;
        EXPECT_EQ(fileBytes(bench.saved("OrvixSatProbe3.90.zip")) == archive, sameHost) << host;
        if (!sameHost) {
            EXPECT_TRUE(bench.logged("refused: to another host over http")) << host;
        }
    }
}

TEST(ReleaseDownload, ArchiveIsNamedAfterTheManifestsVersion) {
    // The version goes into the name as text. As numbers 3.9 and 3.90 would be equal and their
    // archives would share one name.
    for (const auto& [version, name] :
         {std::pair{"3.9", "OrvixSatProbe3.9.zip"}, std::pair{"3.90", "OrvixSatProbe3.90.zip"},
          std::pair{"3.10.2", "OrvixSatProbe3.10.2.zip"}}) {
        DownloadBench bench;
        ASSERT_TRUE(bench.publishAndFetch(version, "PK archive"));
        ASSERT_TRUE(bench.showAndWait());
        EXPECT_EQ(fileBytes(bench.saved(name)), "PK archive") << name;
    }
}

TEST(ReleaseDownload, WithoutABelievedManifestNothingIsDownloaded) {
    DownloadBench bench;
    ASSERT_TRUE(bench.publishAndFetch("3.9", "PK archive"));
    // The archive stays on the server, so only the forgotten manifest can keep the window from
    // asking for it.
    bench.check.ForgetManifest();
    bench.form.show();
    // There is no event to wait for when nothing happens; the pause gives an unwanted request time
    // to show up.
    QTest::qWait(200);
    EXPECT_TRUE(bench.form.isVisible());
    EXPECT_EQ(bench.server.requestCount(kTestArchivePath), 0);
    EXPECT_TRUE(bench.prompt.messages.empty());
    // The label has no count at all, unlike a failed download, which shows "0".
    EXPECT_EQ(bench.label("UploadBytesLabel"), "Bytes : ");
}

TEST(ReleaseDownload, FinishButtonClosesTheWindowAndIsDisabled) {
    DownloadBench bench;
    ASSERT_TRUE(bench.publishAndFetch("3.9", "PK archive"));
    ASSERT_TRUE(bench.showAndWait());
    ASSERT_TRUE(bench.finishButton()->isEnabled());
    bench.finishButton()->click();
    EXPECT_FALSE(bench.form.isVisible());
    EXPECT_FALSE(bench.finishButton()->isEnabled());
}

TEST(ReleaseDownload, InstalledProgramSavesTheArchiveInTheUsersDownloadFolder) {
    DownloadBench bench;
    // A program folder the program may not write to: the archive goes to the user's download folder.
    UpdateCheck check(
        bench.proxy, bench.prompt,
        UpdateFolders(bench.folder.filePath(QStringLiteral("usr/bin")), bench.folder.filePath(QStringLiteral("data")),
                      bench.folder.filePath(QStringLiteral("downloads"))),
        bench.store, bench.clock);
    // This second check needs the bench's public key as well; without it the signature on the
    // offered manifest would not be accepted.
    check.setReleaseKey(bench.keys.pair.publicKey);
    std::vector<QString> opened;
    UpdateDownloadWindow form(bench.proxy, bench.prompt, check,
                              [&](const QString& archive) { opened.push_back(archive); });
    bench.offer("3.90", "PK archive");
    std::optional<UpdateCheck::Fetch> fetched;
    // Fetched through the local check, because the local window reads its manifest from there and
    // not from the bench's.
    check.FetchManifest(bench.server.base(), [&](UpdateCheck::Fetch f) { fetched = f; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return fetched.has_value(); }, 10000));
    ASSERT_EQ(fetched, UpdateCheck::Fetch::Current);

    form.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !bench.prompt.messages.empty(); }, 10000));
    const QString saved = bench.folder.filePath(QStringLiteral("downloads/OrvixSatProbe3.90.zip"));
    EXPECT_EQ(fileBytes(saved), "PK archive");
    EXPECT_EQ(opened, std::vector<QString>{saved});
}

TEST(ReleaseDownload, ProgressTexts) {
    struct Case {
        std::int64_t received;
        std::optional<std::int64_t> total;
        int barMaximum, barPosition;
        std::string percent, bytes;
    };
    // Percentages are cut, not rounded: 1024 of 2048000 shows "0 %". A total of zero is treated
    // like an unknown one: the bar's maximum is 0 and there is no percent text, which also avoids
    // dividing by zero. In the last case the total exceeds an int even when halved, so both values
    // are divided by 3: 5368709120 / 3 gives 1789569706.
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
        // A skip in SetUp also keeps the test's body from running.
        if (!tinyproxy.found()) GTEST_SKIP() << "tinyproxy (Debian package tinyproxy) is not installed";
        // The port is picked before the start, because the proxy is told where to listen.
        proxyPort = freeLoopbackPort();
        ASSERT_TRUE(startTinyproxy(tinyproxy, bench.folder.path(), proxyPort));
        // As the proxy window's apply leaves it.
        bench.proxy = Proxy{"127.0.0.1", proxyPort, "user", "pass"};
    }

    // Declared before the bench and therefore destroyed after it, so the proxy outlasts the
    // windows that send requests through it.
    PeerProcess tinyproxy{"tinyproxy"};
    quint16 proxyPort = 0;
    DownloadBench bench;
};

bool cameThroughTinyproxy(const QByteArray& request) {
    // A proxy adds a Via header to what it forwards, so a request without one came directly from
    // the program.
    return request.contains("\r\nVia: ") && request.contains("tinyproxy");
}

}  // namespace

TEST_F(ThroughTinyproxy, CheckAndDownloadBothGoThroughTheProxy) {
    const QByteArray archive = randomBytes(64 * 1024);
    ASSERT_TRUE(bench.publishAndFetch("3.90", archive)) << tinyproxy.output();
    ASSERT_TRUE(bench.showAndWait()) << tinyproxy.output();
    EXPECT_EQ(bench.prompt.messages, std::vector<std::string>{kSuccess}) << tinyproxy.output();
    EXPECT_TRUE(fileBytes(bench.saved("OrvixSatProbe3.90.zip")) == archive);

    // With exactly one request for each of the three files, the loop below covers the manifest,
    // its signature and the archive, and none of them was also fetched directly.
    ASSERT_EQ(bench.server.requestCount(kVersionTextPath), 1);
    ASSERT_EQ(bench.server.requestCount(QByteArray(kVersionTextPath) + ".sig"), 1);
    ASSERT_EQ(bench.server.requestCount(kTestArchivePath), 1);
    for (const QByteArray& request : bench.server.requests())
        EXPECT_TRUE(cameThroughTinyproxy(request)) << request.toStdString();
}

TEST_F(ThroughTinyproxy, DownloadRefusedByTheProxyFails) {
    // The manifest is fetched while the password is still right, so the failure below belongs to
    // the archive's download alone.
    ASSERT_TRUE(bench.publishAndFetch("3.90", "PK archive")) << tinyproxy.output();
    // The proxy's password changes before the download: the proxy refuses it.
    bench.proxy->password = "wrong";
    ASSERT_TRUE(bench.showAndWait()) << tinyproxy.output();
    EXPECT_EQ(bench.prompt.messages, std::vector<std::string>{kFailure});
    // The request stopped at the proxy, and the program did not turn to the server directly
    // instead.
    EXPECT_EQ(bench.server.requestCount(kTestArchivePath), 0);
    // The proxy's configuration lies in the same folder and is the one file expected there;
    // neither an archive nor a staged file was left.
    EXPECT_EQ(bench.programFolderFiles(), QStringList{QStringLiteral("tinyproxy.conf")});
    EXPECT_TRUE(bench.opened.empty());
}

// The release tool as a publisher runs it: a key pair made once (never overwritten), a manifest
// made for an archive and signed, both checked by what the bench believes and by the tool's own
// verify, which refuses a changed archive, another key or a changed manifest; every file it
// writes is private and never written through a symbolic link.
#include "update/ManifestCheck.h"
#include "support/QtFiles.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

struct ToolRun {
    // Stays -1 when the tool did not start, crashed or ran out of time, which no exit code
    // expected below (0, 1 or 2) can be mistaken for.
    int status = -1;
    QString output;
};

// Runs the built tool without a shell, so paths need no quoting. Standard output and error are
// merged, which lets the tests look for a message without knowing its channel. After 30 seconds
// the run is given up, and the destructor of QProcess kills the tool.
ToolRun releaseSign(const QStringList& arguments) {
    QProcess tool;
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(QStringLiteral(BENCH_TOOLS_DIR "/release-sign"), arguments);
    if (!tool.waitForFinished(30000)) return {};
    return {tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1, QString::fromUtf8(tool.readAll())};
}

// lstat looks at the path itself and does not follow a link. 01000 lies outside the 0777 mask, so
// a missing file can never pass for one with the expected mode.
unsigned modeOf(const QString& path) {
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 0777 : 01000;
}

// A view without a copy. The temporaries from fileBytes() passed to it below live until the end of
// the full expression, long enough for the call that reads them.
std::span<const std::uint8_t> bytesOf(const QByteArray& bytes) {
    return {reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size())};
}

}  // namespace

TEST(ReleaseSignTool, MakesAManifestTheBenchBelievesAndVerifyChecksTheArchive) {
    QTemporaryDir folder;
    const QString secret = folder.filePath(QStringLiteral("release.key"));
    const QString pub = folder.filePath(QStringLiteral("release.pub"));
    const QString archive = folder.filePath(QStringLiteral("OrvixSatProbe.zip"));
    const QString manifest = folder.filePath(QStringLiteral("satprob.txt"));

    const ToolRun keygen = releaseSign({"keygen", secret, pub});
    ASSERT_EQ(keygen.status, 0) << keygen.output.toStdString();
    EXPECT_EQ(modeOf(secret), 0600u);
    EXPECT_EQ(modeOf(pub), 0600u);
    const std::optional<ReleaseKey> key = parseReleaseKey(fileBytes(pub).toStdString());
    ASSERT_TRUE(key);
    // The fingerprint is worked out here from the file that was written, so the one the tool
    // prints has to belong to that key.
    EXPECT_TRUE(keygen.output.contains(QString::fromStdString(releaseKeyFingerprint(*key))));
    // The public half comes back from the secret one.
    const ToolRun shown = releaseSign({"public", secret});
    EXPECT_EQ(shown.status, 0);
    EXPECT_EQ(shown.output.trimmed(), QString::fromLatin1(fileBytes(pub).trimmed()));
    // A second keygen never replaces the secret key.
    const QByteArray secretBytes = fileBytes(secret);
    // The public path is a new one, so the existing secret key is what makes this run fail. The
    // bytes are compared as well, since an exit code alone would not show that the file was left
    // as it was.
    EXPECT_EQ(releaseSign({"keygen", secret, folder.filePath(QStringLiteral("other.pub"))}).status, 2);
    EXPECT_EQ(fileBytes(secret), secretBytes);

    QByteArray zip(70000, '\0');
    for (qsizetype n = 0; n < zip.size(); ++n) zip[n] = static_cast<char>(n % 253);
    writeFile(archive, zip);
    // A manifest left readable by everyone from an earlier run becomes private.
    writeFile(manifest, "old");
    // Mode 0604 is set outright, so the check for 0600 below does not depend on the umask of the
    // test run.
    ASSERT_TRUE(QFile::setPermissions(manifest, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
    // The last argument is the number of days the manifest stays valid, checked below as
    // valid-until minus made.
    const ToolRun made = releaseSign({"manifest", secret, archive, "3.10", manifest, "30"});
    ASSERT_EQ(made.status, 0) << made.output.toStdString();
    EXPECT_EQ(modeOf(manifest), 0600u);
    EXPECT_EQ(modeOf(manifest + ".sig"), 0600u);

    // What the bench checks the manifest with believes it, and it names this archive.
    const QByteArray text = fileBytes(manifest);
    // The real clock, because the tool dates the manifest by itself.
    const auto now = std::chrono::system_clock::now();
    // No version accepted before is given, so only signature, form and validity can speak against
    // the manifest.
    const ManifestJudgement judged = judgeManifest(bytesOf(text), bytesOf(fileBytes(manifest + ".sig")), *key, now, {});
    ASSERT_EQ(judged.verdict, ManifestVerdict::Current) << judged.problem << "\n" << text.toStdString();
    EXPECT_EQ(judged.manifest->version.text(), "3.10");
    EXPECT_EQ(judged.manifest->archive, "OrvixSatProbe.zip");
    EXPECT_EQ(judged.manifest->size, 70000u);
    // Qt computes the expected digest here, so the tool's result is held against a separate
    // calculation.
    EXPECT_TRUE(text.contains("sha256: " + QCryptographicHash::hash(zip, QCryptographicHash::Sha256).toHex() + "\n"))
        << text.toStdString();
    EXPECT_EQ(judged.manifest->validUntil - judged.manifest->made, std::chrono::days(30));
    // The manifest holds whole seconds, so now is cut down to seconds as well. The hour leaves
    // room for a slow run.
    EXPECT_LE(std::chrono::abs(judged.manifest->made - std::chrono::floor<std::chrono::seconds>(now)),
              std::chrono::hours(1));

    const ToolRun good = releaseSign({"verify", pub, manifest, archive});
    EXPECT_EQ(good.status, 0) << good.output.toStdString();
    EXPECT_TRUE(good.output.contains(QStringLiteral("version 3.10"))) << good.output.toStdString();

    // One byte changed in the archive.
    QByteArray changed = zip;
    // Byte 12345 goes from 12345 % 253 = 201 to 202. The size stays 70000, so only the digest can
    // give the change away.
    changed[12345] = static_cast<char>(changed[12345] + 1);
    writeFile(archive, changed);
    const ToolRun changedRun = releaseSign({"verify", pub, manifest, archive});
    // Status 1 means that the check was made and refused; wrong use and files that cannot be used
    // give 2.
    EXPECT_EQ(changedRun.status, 1) << changedRun.output.toStdString();
    EXPECT_TRUE(changedRun.output.contains(QStringLiteral("not the manifest's archive")));
    // Another key's public half, and a changed manifest.
    ASSERT_EQ(releaseSign({"keygen", folder.filePath(QStringLiteral("other.key")),
                           folder.filePath(QStringLiteral("other.pub"))})
                  .status,
              0);
    // No archive is passed, because the one on disk is still the changed one and would be a second
    // reason to refuse.
    const ToolRun otherKey = releaseSign({"verify", folder.filePath(QStringLiteral("other.pub")), manifest});
    EXPECT_EQ(otherKey.status, 1);
    EXPECT_TRUE(otherKey.output.contains(QStringLiteral("signature does not match key")))
        << otherKey.output.toStdString();
    // The signature file stays as it was and covers the text with 3.10, so the edited text no
    // longer matches it.
    writeFile(manifest, QByteArray(text).replace("3.10", "3.11"));
    EXPECT_EQ(releaseSign({"verify", pub, manifest}).status, 1);
    // Wrong use.
    EXPECT_EQ(releaseSign({"manifest", secret, archive, "3.x", manifest}).status, 2);
    EXPECT_EQ(releaseSign({"manifest", secret, archive, "3.9", manifest, "0"}).status, 2);
    EXPECT_EQ(releaseSign({"manifest", pub, archive, "3.9", manifest}).status, 2);
    EXPECT_EQ(releaseSign({"verify", pub, folder.filePath(QStringLiteral("missing.txt"))}).status, 2);
    EXPECT_EQ(releaseSign({}).status, 2);
}

TEST(ReleaseSignTool, NoOutputIsWrittenThroughASymbolicLink) {
    QTemporaryDir folder;
    QTemporaryDir elsewhere;
    const QString secret = folder.filePath(QStringLiteral("release.key"));
    ASSERT_EQ(releaseSign({"keygen", secret, folder.filePath(QStringLiteral("release.pub"))}).status, 0);
    const QString archive = folder.filePath(QStringLiteral("OrvixSatProbe.zip"));
    writeFile(archive, "PK archive");
    const QString victim = elsewhere.filePath(QStringLiteral("victim"));
    writeFile(victim, "not the tool's");
    // Remembered because a change of permissions through the link would harm the target even with
    // its content left alone.
    const unsigned victimMode = modeOf(victim);
    // Each round puts a link in place of one output: the manifest, its signature, then the public
    // key.
    for (const char* linked : {"satprob.txt", "satprob.txt.sig", "linked.pub"}) {
        const QString link = folder.filePath(QLatin1String(linked));
        QFile::remove(link);
        // Clears what an earlier round may have left. QFile::link fails when the name is already
        // taken.
        QFile::remove(folder.filePath(QStringLiteral("satprob.txt")));
        ASSERT_TRUE(QFile::link(victim, link)) << linked;
        // The keygen round names a secret key that does not exist yet; an existing one would also
        // give status 2 and hide whether the link was refused.
        const ToolRun run =
            std::string_view(linked) == "linked.pub"
                ? releaseSign({"keygen", folder.filePath(QStringLiteral("new.key")), link})
                : releaseSign({"manifest", secret, archive, "3.9", folder.filePath(QStringLiteral("satprob.txt"))});
        EXPECT_EQ(run.status, 2) << linked << ": " << run.output.toStdString();
        // The exit code alone is not enough: the tool could report an error after it had already
        // written through the link.
        EXPECT_EQ(fileBytes(victim), "not the tool's") << linked;
        EXPECT_EQ(modeOf(victim), victimMode) << linked;
        QFile::remove(link);
    }
}

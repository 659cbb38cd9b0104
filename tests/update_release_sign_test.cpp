// The release tool as a publisher runs it: a key pair made once (the secret key private to its
// owner and never overwritten), files signed, and its verify accepting exactly what sign made.
#include "update/ReleaseSignature.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

struct ToolRun {
    int status = -1;
    QString output;
};

ToolRun releaseSign(const QStringList& arguments) {
    QProcess tool;
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(QStringLiteral(BENCH_TOOLS_DIR "/release-sign"), arguments);
    if (!tool.waitForFinished(30000)) return {};
    return {tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1, QString::fromUtf8(tool.readAll())};
}

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

}  // namespace

TEST(ReleaseSignTool, VerifyAcceptsWhatSignMadeAndRefusesAChangedByte) {
    QTemporaryDir folder;
    const QString secret = folder.filePath(QStringLiteral("release.key"));
    const QString pub = folder.filePath(QStringLiteral("release.pub"));
    const QString archive = folder.filePath(QStringLiteral("OrvixSatProbe.zip"));
    const QString version = folder.filePath(QStringLiteral("satprob.txt"));

    const ToolRun keygen = releaseSign({"keygen", secret, pub});
    ASSERT_EQ(keygen.status, 0) << keygen.output.toStdString();
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(secret).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    const std::optional<ReleaseKey> key = parseReleaseKey(fileBytes(pub).toStdString());
    ASSERT_TRUE(key);
    EXPECT_TRUE(keygen.output.contains(QString::fromStdString(releaseKeyFingerprint(*key))));
    // The public half comes back from the secret one.
    const ToolRun shown = releaseSign({"public", secret});
    EXPECT_EQ(shown.status, 0);
    EXPECT_EQ(shown.output.trimmed(), QString::fromLatin1(fileBytes(pub).trimmed()));
    // A second keygen never replaces the secret key.
    const QByteArray secretBytes = fileBytes(secret);
    EXPECT_EQ(releaseSign({"keygen", secret, folder.filePath(QStringLiteral("other.pub"))}).status, 2);
    EXPECT_EQ(fileBytes(secret), secretBytes);

    QByteArray zip(70000, '\0');
    for (qsizetype n = 0; n < zip.size(); ++n) zip[n] = static_cast<char>(n % 253);
    writeFile(archive, zip);
    writeFile(version, "3.9\r\n");
    const ToolRun sign = releaseSign({"sign", secret, archive, version});
    ASSERT_EQ(sign.status, 0) << sign.output.toStdString();
    const QByteArray signature = fileBytes(archive + ".sig");
    ASSERT_EQ(signature.size(), 64);
    // What the bench checks the download with accepts it.
    EXPECT_EQ(
        checkSignature({reinterpret_cast<const std::uint8_t*>(zip.constData()), static_cast<std::size_t>(zip.size())},
                       {reinterpret_cast<const std::uint8_t*>(signature.constData()), 64}, *key),
        SignatureCheck::Valid);

    const ToolRun good = releaseSign({"verify", pub, archive, version});
    EXPECT_EQ(good.status, 0) << good.output.toStdString();

    // One byte changed in the archive.
    zip[12345] = static_cast<char>(zip[12345] + 1);
    writeFile(archive, zip);
    const ToolRun changed = releaseSign({"verify", pub, archive});
    EXPECT_EQ(changed.status, 1) << changed.output.toStdString();
    EXPECT_TRUE(changed.output.contains(QStringLiteral("signature does not match"))) << changed.output.toStdString();
    // Another key's public half, and a missing signature.
    ASSERT_EQ(releaseSign({"keygen", folder.filePath(QStringLiteral("other.key")),
                           folder.filePath(QStringLiteral("other.pub"))})
                  .status,
              0);
    EXPECT_EQ(releaseSign({"verify", folder.filePath(QStringLiteral("other.pub")), version}).status, 1);
    QFile::remove(version + ".sig");
    const ToolRun missing = releaseSign({"verify", pub, version});
    EXPECT_EQ(missing.status, 1);
    EXPECT_TRUE(missing.output.contains(QStringLiteral("signature missing"))) << missing.output.toStdString();
    // Wrong use.
    EXPECT_EQ(releaseSign({"sign", pub, archive}).status, 2);
    EXPECT_EQ(releaseSign({}).status, 2);
}

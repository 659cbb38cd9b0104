// "О программе" as the operator opens it from the menu: the version of the project, the licence,
// the fingerprint of the release key that update files are checked with now (the built-in key, an
// organisation's own, or a stored text that is no key), and where the settings and the TTFF series
// are kept, a lab server's address shown without its password.
#include "support/WindowBench.h"
#include "support/DeclaredVersion.h"

#include <QAction>
#include <QByteArray>
#include <QCryptographicHash>
#include <QDialog>
#include <QLabel>

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// A key's fingerprint as `base64 -d key.pub | sha256sum | cut -c1-16` prints it.
std::string fingerprintOf(const QByteArray& base64Key) {
    return QCryptographicHash::hash(QByteArray::fromBase64(base64Key), QCryptographicHash::Sha256)
        .toHex()
        .left(16)
        .toStdString();
}

const QByteArray kBuiltInKey = "DWcHj/ehGIV+M3kJ6j7ek62cb+46WkZuESGaArXkx70=";
const QByteArray kOrganisationKey = QByteArray(32, '\x5a').toBase64();

struct AboutCase {
    const char* what;
    std::optional<QByteArray> storedKey;
    std::string keyShows;  // what the release key's line must hold
    std::string databaseUrl;
    std::string historyShows;  // empty: the per-user SQLite file in the bench's data folder
};

std::string aboutShownFor(WindowBench& bench) {
    bench.form().findChild<QAction*>(QStringLiteral("AboutItem"))->trigger();
    auto* about = bench.form().findChild<QDialog*>(QStringLiteral("AboutForm"));
    if (!about || !about->isVisible()) return "no visible AboutForm";
    return about->findChild<QLabel*>(QStringLiteral("AboutTextLabel"))->text().toStdString();
}

TEST(AboutWindow, SaysVersionLicenceKeyAndWhereTheDataIs) {
    const AboutCase cases[] = {
        {"no key stored", std::nullopt, fingerprintOf(kBuiltInKey) + " (встроенный)", "", ""},
        {"the built-in key stored", kBuiltInKey, fingerprintOf(kBuiltInKey) + " (встроенный)", "", ""},
        {"an organisation's key", kOrganisationKey, fingerprintOf(kOrganisationKey) + " (ключ организации)", "", ""},
        {"a stored text that is no key", QByteArray("not a key"), "не распознан", "", ""},
        {"a lab server", std::nullopt, fingerprintOf(kBuiltInKey), "postgresql://lab@db.example:6543/ttff",
         "db.example:6543"},
    };
    for (const AboutCase& c : cases) {
        SCOPED_TRACE(c.what);
        WindowBench bench;
        if (c.storedKey) {
            UpdateOptions options;
            options.upKey = QString::fromLatin1(*c.storedKey);
            ASSERT_TRUE(bench.store.WriteUpdateOptions(options));
        }
        if (!c.databaseUrl.empty()) {
            ASSERT_TRUE(bench.store.writeTtffDatabase(c.databaseUrl, "s3cret-pw"));
        }
        bench.open(WindowBench::onlyPorts({}), bench.benchFolders());

        const std::string text = aboutShownFor(bench);
        EXPECT_NE(text.find("Orvix Sat Probe " + declaredVersion() + "\n"), std::string::npos) << text;
        EXPECT_NE(text.find("BSD-2-Clause"), std::string::npos) << text;
        EXPECT_NE(text.find("Ключ выпусков: "), std::string::npos) << text;
        EXPECT_NE(text.find(c.keyShows), std::string::npos) << text;
        EXPECT_NE(text.find("Настройки: " + bench.ini.toStdString() + "\n"), std::string::npos) << text;
        const std::string history =
            c.historyShows.empty() ? bench.folder.filePath(QStringLiteral("data/ttff-history.sqlite")).toStdString()
                                   : c.historyShows;
        EXPECT_NE(text.find("История TTFF: "), std::string::npos) << text;
        EXPECT_NE(text.find(history), std::string::npos) << text;
        EXPECT_EQ(text.find("s3cret-pw"), std::string::npos) << text;
    }
}

TEST(AboutWindow, ShowsTheKeyStoredWhenItOpensNotWhenTheBenchStarted) {
    WindowBench bench;
    bench.open(WindowBench::onlyPorts({}), bench.benchFolders());
    EXPECT_NE(aboutShownFor(bench).find(fingerprintOf(kBuiltInKey)), std::string::npos);

    UpdateOptions options;
    options.upKey = QString::fromLatin1(kOrganisationKey);
    ASSERT_TRUE(bench.store.WriteUpdateOptions(options));
    const std::string text = aboutShownFor(bench);
    EXPECT_NE(text.find(fingerprintOf(kOrganisationKey)), std::string::npos) << text;
    EXPECT_EQ(bench.form().findChildren<QDialog*>(QStringLiteral("AboutForm")).size(), 1);
}

}  // namespace

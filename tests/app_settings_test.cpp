// The settings store: caster fields and the TTFF history's label and database kept between runs,
// the passwords protected, failures shown.
#include "app/BenchWindows.h"
#include "app/CasterSettingsControls.h"
#include "support/ManualClock.h"
#include "support/RecordingControls.h"
#include "support/RecordingPrompt.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Each test keeps its settings file and its password key in a temporary folder of its own, which
// goes away with this object. Values are written through a whole window or straight through the
// store, then read back through a newly built store, the raw file or a fresh process. The folder
// on disk is the state the steps of a test share, so damage to the key or the file is done between
// a write and the next read. Windows that save on close are given their own scope wherever the
// file or the key is examined afterwards.
struct StoreFolder {
    QTemporaryDir dir;
    // Only forms the path and creates nothing, so a test can put a directory or noise there before
    // the store first looks.
    QString ini() const { return dir.filePath(QStringLiteral("settings.ini")); }
    std::filesystem::path key() const { return (dir.path() + QStringLiteral("/password.key")).toStdString(); }
    // Every call builds a new store on the same two paths, so a value written through one call
    // reaches the next only by way of the settings file, not through the store object.
    SettingsStore store() const { return SettingsStore(ini(), key()); }
};

// The probe prints exactly these controls. A field missing here would be missing from the map that
// loadInAnotherProcess returns, and at() on it would throw.
const char* const kFields[] = {"IPMaskEdit", "PortEdit", "LoginEdit", "PasswordEdit", "MNTEdit"};

// Reads the store in a fresh process, so nothing cached in this one can stand in for the file.
std::map<std::string, std::string> loadInAnotherProcess(const StoreFolder& folder) {
    QProcess probe;
    // setProcessEnvironment replaces the child's whole environment, so it starts from a copy of
    // this one; otherwise settings the test binary itself needs to start, such as library paths,
    // would be lost.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("SETTINGS_PROBE_INI"), folder.ini());
    env.insert(QStringLiteral("SETTINGS_PROBE_KEY"), QString::fromStdString(folder.key().string()));
    probe.setProcessEnvironment(env);
    // Starts this same test binary again. The filter limits it to the probe, and the second option
    // is needed because the DISABLED_ prefix keeps the probe out of ordinary runs.
    probe.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=SettingsProbe.DISABLED_PrintCasterFields"),
                 QStringLiteral("--gtest_also_run_disabled_tests")});
    // EXPECT rather than ASSERT, since ASSERT cannot be used in a function that returns a value.
    // After a timeout the map holds only what was printed so far.
    EXPECT_TRUE(probe.waitForFinished(30000));
    std::map<std::string, std::string> fields;
    for (const QByteArray& line : probe.readAllStandardOutput().split('\n')) {
        // The child's output also carries GoogleTest's own progress lines; the prefix picks out
        // the probe's. Its six characters are what mid(6) cuts off.
        if (!line.startsWith("FIELD ")) continue;
        const QByteArray rest = line.mid(6);
        // Splits at the first equals sign, so a value may contain more of them: "PortEdit=2101"
        // gives eq = 8, the name "PortEdit" and the value "2101".
        const int eq = rest.indexOf('=');
        fields[rest.left(eq).toStdString()] = rest.mid(eq + 1).toStdString();
    }
    return fields;
}

}  // namespace

// Run only from loadInAnotherProcess.
TEST(SettingsProbe, DISABLED_PrintCasterFields) {
    SettingsStore store(qEnvironmentVariable("SETTINGS_PROBE_INI"),
                        qEnvironmentVariable("SETTINGS_PROBE_KEY").toStdString());
    RecordingControls controls;
    CasterSettingsControls fields(controls);
    // If the store cannot be read, the probe stops before it prints anything, and the parent gets
    // an empty map rather than default values that look loaded.
    ASSERT_TRUE(store.LoadCasterSettings(fields, controls).readable);
    // This line format is what loadInAnotherProcess parses: prefix, control name, equals sign,
    // value, one field to a line.
    for (const char* field : kFields) std::cout << "FIELD " << field << "=" << controls.text(field) << "\n";
}

// Follows the fields through the whole round: typed into a window, saved by its close, looked for
// in the raw file and loaded by another process.
TEST(SettingsStore, CasterFieldsSurviveTheProgramWithThePasswordProtected) {
    StoreFolder folder;
    {
        ManualClock clock;
        RecordingPrompt prompt;
        const SettingsStore store = folder.store();
        BenchWindows windows(clock, prompt, store);
        ControlsByName& controls = windows.mainWindow.controls();
        controls.setText("IPMaskEdit", "192.168.10.7");
        controls.setText("PortEdit", "2101");
        controls.setText("LoginEdit", "operator");
        controls.setText("PasswordEdit", "Pa55-word!");
        controls.setText("MNTEdit", "MOUNT1");
        // Closing the window is the save; the test itself never calls the store to write.
        windows.mainWindow.close();
        EXPECT_TRUE(prompt.messages.empty());
    }
    QFile file(folder.ini());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Reads the bytes as they lie on disk, past any decoding by QSettings or the store. Finding
    // the mountpoint first proves the fields were written, so the absence of the password is not
    // just an empty file.
    const QByteArray content = file.readAll();
    EXPECT_TRUE(content.contains("MOUNT1"));
    EXPECT_FALSE(content.contains("Pa55-word!"));

    // The other process has only the two paths, so getting the password back shows that the key
    // file and the settings file are enough to recover it.
    const auto fields = loadInAnotherProcess(folder);
    EXPECT_EQ(fields.at("IPMaskEdit"), "192.168.10.7");
    EXPECT_EQ(fields.at("PortEdit"), "2101");
    EXPECT_EQ(fields.at("LoginEdit"), "operator");
    EXPECT_EQ(fields.at("PasswordEdit"), "Pa55-word!");
    EXPECT_EQ(fields.at("MNTEdit"), "MOUNT1");
}

TEST(SettingsStore, EmptyFieldsAreWrittenAndMissingValuesKeepDefaults) {
    StoreFolder folder;
    RecordingControls controls;
    controls.setText("PortEdit", "2101");
    // Only the port is filled in; the other four fields are saved empty and must still appear in
    // the file.
    ASSERT_TRUE(folder.store().SaveCasterSettings(CasterSettingsControls(controls)));
    QSettings raw(folder.ini(), QSettings::IniFormat);
    raw.beginGroup(QStringLiteral("SOFTWARE/Assisted"));
    // The names under which the values are stored, which differ from the control names: "MNTEdit"
    // is kept as "Mountpoint", for example.
    for (const char* value : {"IP", "Port", "Login", "Password", "Mountpoint"})
        EXPECT_TRUE(raw.contains(QLatin1String(value))) << value;
    EXPECT_EQ(raw.value("Login").toString(), "");
    // Turns the stored empty login into a missing one. The two cases differ on load: an empty
    // value is put into the form, a missing one leaves the form alone.
    raw.remove(QStringLiteral("Login"));
    // Writes the removal to the file now, because raw is still alive when the store reads below.
    raw.sync();

    RecordingControls loaded;
    // A text the load must not touch, since the login is no longer in the file. Without it a
    // skipped field and a field loaded as empty would look the same.
    loaded.setText("LoginEdit", "form default");
    CasterSettingsControls loadedFields(loaded);
    ASSERT_TRUE(folder.store().LoadCasterSettings(loadedFields, loaded).readable);
    EXPECT_EQ(loaded.text("LoginEdit"), "form default");
    EXPECT_EQ(loaded.text("PortEdit"), "2101");
    EXPECT_EQ(loaded.text("PasswordEdit"), "");
}

TEST(SettingsStore, PlainPasswordOfAnEarlierReleaseIsRead) {
    StoreFolder folder;
    {
        // The inner scope matters: the QSettings destructor writes the pending value to the file
        // before the store reads it.
        QSettings raw(folder.ini(), QSettings::IniFormat);
        raw.beginGroup(QStringLiteral("SOFTWARE/Assisted"));
        raw.setValue(QStringLiteral("Password"), QStringLiteral("legacy-pass"));
    }
    RecordingControls controls;
    CasterSettingsControls fields(controls);
    // The password was put in the file as plain text and no key was made, yet the load must
    // succeed and hand the text over unchanged.
    ASSERT_TRUE(folder.store().LoadCasterSettings(fields, controls).readable);
    EXPECT_EQ(controls.text("PasswordEdit"), "legacy-pass");
}

TEST(SettingsStore, UnusableStoreShowsItsMessageAndWritesNothing) {
    StoreFolder folder;
    // A folder where the settings file should be: it can be neither read nor written.
    ASSERT_TRUE(QDir().mkpath(folder.ini()));
    ManualClock clock;
    RecordingPrompt prompt;
    const SettingsStore store = folder.store();
    {
        BenchWindows windows(clock, prompt, store);
        // The message comes from opening the window, when the load fails; the window still opens,
        // with its fields empty.
        EXPECT_EQ(prompt.messages, std::vector<std::string>{"Ошибка"});
        EXPECT_EQ(windows.mainWindow.controls().text("PortEdit"), "");
        // Gives the close something to protect, so that the check for the key file below means
        // something: a failed save must not leave a new key behind.
        windows.mainWindow.controls().setText("PasswordEdit", "never-stored");
        windows.mainWindow.close();
    }
    // The same prompt collects both messages: the first from the failed load, the second from the
    // failed save at close.
    EXPECT_EQ(prompt.messages, (std::vector<std::string>{"Ошибка", "Error"}));
    EXPECT_TRUE(QDir(folder.ini()).isEmpty());
    EXPECT_FALSE(std::filesystem::exists(folder.key()));
}

TEST(SettingsStore, UpdateOptionsThatAreNotNumbersCountAsAbsent) {
    StoreFolder folder;
    // Whole days plus a fraction of a day: 46371 days counted from 1899-12-30 give 2026-12-15, and
    // .5 is noon. The value is exact in binary, so the comparisons below can be exact too.
    const double due = 46371.5;  // 2026-12-15 12:00
    const QString key = QStringLiteral("DWcHj/ehGIV+M3kJ6j7ek62cb+46WkZuESGaArXkx70=");
    ASSERT_TRUE(
        folder.store().WriteUpdateOptions({1, 2, due, QStringLiteral("https://updates.example"), key, std::nullopt}));
    UpdateOptions read = folder.store().ReadUpdateOptions();
    EXPECT_EQ(read.upKey, key);
    EXPECT_EQ(read.upOptions, 1);
    EXPECT_EQ(read.upTerms, 2);
    EXPECT_EQ(read.upDate, due);
    EXPECT_EQ(read.upServer, QStringLiteral("https://updates.example"));
    {
        QSettings raw(folder.ini(), QSettings::IniFormat);
        raw.beginGroup(QStringLiteral("SOFTWARE/Assisted"));
        // The date is stored as the eight raw bytes of a double, not as text.
        EXPECT_EQ(raw.value("UpDate").toByteArray().size(), 8);
        // Overwrites two of the options behind the store's back, one with a word and one with an
        // empty text. Both must read as absent, while the date beside them stays valid.
        raw.setValue(QStringLiteral("UpOptions"), QStringLiteral("yes"));
        raw.setValue(QStringLiteral("UpTerms"), QStringLiteral(""));
    }
    read = folder.store().ReadUpdateOptions();
    EXPECT_FALSE(read.upOptions);
    EXPECT_FALSE(read.upTerms);
    EXPECT_EQ(read.upDate, due);
    // Each temporary folder is new and holds no settings file. It lives until the end of the full
    // expression, so it still exists while the store reads.
    EXPECT_FALSE(StoreFolder().store().ReadUpdateOptions().upDate);
    EXPECT_FALSE(StoreFolder().store().ReadUpdateOptions().upServer);
    EXPECT_FALSE(StoreFolder().store().ReadUpdateOptions().upKey);
}

TEST(SettingsStore, TtffHistoryIsKeptInItsOwnGroupWithThePasswordProtected) {
    StoreFolder folder;
    RecordingControls log;
    // Reading before anything was written gives empty values, and passwordLost stays false: a
    // password never stored does not count as lost.
    const TtffHistorySettings none = folder.store().readTtffHistory(log);
    EXPECT_EQ(none.label, "");
    EXPECT_EQ(none.databaseUrl, "");
    EXPECT_EQ(none.databasePassword, "");
    EXPECT_FALSE(none.passwordLost);

    ASSERT_TRUE(folder.store().writeTtffDatabase("postgresql://lab@db.example:5433/ttff", "Db-Secret-9"));
    ASSERT_TRUE(folder.store().writeTtffLabel("receiver A, fw 2.1"));
    // A different password for the caster, saved into the parent group, would show up below if the
    // two were ever mixed.
    RecordingControls caster;
    caster.setText("PasswordEdit", "Caster-Secret-3");
    ASSERT_TRUE(folder.store().SaveCasterSettings(CasterSettingsControls(caster)));  // leaves the group alone

    const TtffHistorySettings read = folder.store().readTtffHistory(log);
    EXPECT_EQ(read.label, "receiver A, fw 2.1");
    EXPECT_EQ(read.databaseUrl, "postgresql://lab@db.example:5433/ttff");
    EXPECT_EQ(read.databasePassword, "Db-Secret-9");
    EXPECT_FALSE(read.passwordLost);
    // With the key in place, reading must not add a line to the log; lines there are kept for a
    // key that cannot be used.
    EXPECT_TRUE(log.logLines().empty());

    QFile file(folder.ini());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray content = file.readAll();
    EXPECT_FALSE(content.contains("Db-Secret-9")) << content.toStdString();
    QSettings raw(folder.ini(), QSettings::IniFormat);
    raw.beginGroup(QStringLiteral("SOFTWARE/Assisted/TTFF"));
    // The whole list is compared, so an extra or renamed value in this group fails the test as
    // well.
    EXPECT_EQ(raw.childKeys(),
              (QStringList{QStringLiteral("Database"), QStringLiteral("DatabasePassword"), QStringLiteral("Label")}));
    // The prefix marks a stored value as protected, which shows that the password was transformed
    // and not merely left out of the file.
    EXPECT_TRUE(raw.value("DatabasePassword").toString().startsWith(QLatin1String(PasswordProtector::kPrefix)));

    // The label alone changes the label alone; the SQLite file needs no password.
    ASSERT_TRUE(folder.store().writeTtffLabel(""));
    EXPECT_EQ(folder.store().readTtffHistory(log).databasePassword, "Db-Secret-9");
    // Empty values replace the stored ones, so going back to SQLite leaves no old server or
    // password to be read.
    ASSERT_TRUE(folder.store().writeTtffDatabase("", ""));
    const TtffHistorySettings sqlite = folder.store().readTtffHistory(log);
    EXPECT_EQ(sqlite.label, "");
    EXPECT_EQ(sqlite.databaseUrl, "");
    EXPECT_EQ(sqlite.databasePassword, "");
}

TEST(SettingsStore, TtffDatabasePasswordWithoutItsKeyIsLostAndSaysSo) {
    StoreFolder folder;
    ASSERT_TRUE(folder.store().writeTtffDatabase("postgresql://lab@db.example/ttff", "Db-Secret-9"));
    // Removed after the write, so the file holds a protected password that nothing can open any
    // more.
    std::filesystem::remove(folder.key());
    RecordingControls log;
    const TtffHistorySettings read = folder.store().readTtffHistory(log);
    // Only the password depends on the key. The loss is flagged separately, so a caller can tell
    // it from an empty password, and the server's URL is still read.
    EXPECT_TRUE(read.passwordLost);
    EXPECT_EQ(read.databasePassword, "");
    EXPECT_EQ(read.databaseUrl, "postgresql://lab@db.example/ttff");
    EXPECT_EQ(log.logLines(), std::vector<std::string>{"Password key " + folder.key().string() +
                                                       " cannot be used (missing): a new key is made"});
    // The new key protects the next write.
    ASSERT_TRUE(folder.store().writeTtffDatabase("postgresql://lab@db.example/ttff", "Db-Secret-10"));
    // A separate log, so the line from the first read cannot hide a second complaint about the
    // key.
    RecordingControls next;
    EXPECT_EQ(folder.store().readTtffHistory(next).databasePassword, "Db-Secret-10");
    EXPECT_TRUE(next.logLines().empty());
}

TEST(SettingsStore, TtffHistoryIsNotWrittenWhereTheStoreCannotBe) {
    StoreFolder folder;
    ASSERT_TRUE(QDir().mkpath(folder.ini()));
    // With a directory in place of the settings file, both writes must report failure by returning
    // false, and the read then falls back to empty values.
    EXPECT_FALSE(folder.store().writeTtffLabel("fw"));
    EXPECT_FALSE(folder.store().writeTtffDatabase("postgresql://lab@db.example/ttff", "Db-Secret-9"));
    RecordingControls log;
    EXPECT_EQ(folder.store().readTtffHistory(log).databaseUrl, "");
    EXPECT_TRUE(QDir(folder.ini()).isEmpty());
}

namespace {

// Saves the caster fields through a whole window, as the operator's close does.
void saveThroughTheWindow(const StoreFolder& folder, const std::string& port, const std::string& password) {
    ManualClock clock;
    RecordingPrompt prompt;
    const SettingsStore store = folder.store();
    BenchWindows windows(clock, prompt, store);
    windows.mainWindow.controls().setText("PortEdit", port);
    windows.mainWindow.controls().setText("PasswordEdit", password);
    // Saves the fields. The window is destroyed when the function returns, so a caller can damage
    // the key without a live window in between.
    windows.mainWindow.close();
    ASSERT_TRUE(prompt.messages.empty());
}

// Takes the text from the log widget itself, so the tests check what the operator sees. The window
// must have a child named "Log", since the pointer is used unchecked.
QString logText(BenchWindows& windows) {
    return windows.mainWindow.findChild<QPlainTextEdit*>(QStringLiteral("Log"))->toPlainText();
}

// One way to make a stored key unusable, together with the reason the log must give for it in
// brackets.
struct KeyDamage {
    const char* name;
    // A plain function pointer, so the lambdas in the table below cannot capture anything; all
    // they get is the path of the key.
    void (*damage)(const std::filesystem::path& key);
    const char* problem;  // as the log names it
};

// GoogleTest finds this overload by argument-dependent lookup and shows the name in its messages
// instead of the bytes of the struct.
void PrintTo(const KeyDamage& d, std::ostream* out) { *out << d.name; }

class StoredPasswordWithABrokenKey : public ::testing::TestWithParam<KeyDamage> {};

const char* const kPasswordLost = "Сохраненный пароль недоступен: введите его снова";

}  // namespace

// Three openings of one store: save with a good key, open with the damaged key and save a new
// password, then open again and find everything in order.
TEST_P(StoredPasswordWithABrokenKey, ComesBackEmptyOnceAndSavingWorksAgain) {
    StoreFolder folder;
    saveThroughTheWindow(folder, "2101", "old-pass");
    GetParam().damage(folder.key());

    ManualClock clock;
    RecordingPrompt prompt;
    const SettingsStore store = folder.store();
    {
        BenchWindows windows(clock, prompt, store);
        EXPECT_EQ(prompt.messages, std::vector<std::string>{kPasswordLost});
        EXPECT_EQ(windows.mainWindow.controls().text("PasswordEdit"), "");
        // The port is stored unprotected, so losing the key must not cost the operator the other
        // fields.
        EXPECT_EQ(windows.mainWindow.controls().text("PortEdit"), "2101");
        const QString expected = QStringLiteral("Password key %1 cannot be used (%2): a new key is made")
                                     .arg(QString::fromStdString(folder.key().string()), GetParam().problem);
        // Splitting the log first makes contains() compare whole lines, so both the path and the
        // reason have to match exactly.
        EXPECT_TRUE(logText(windows).split('\n').contains(expected)) << logText(windows).toStdString();
        windows.mainWindow.controls().setText("PasswordEdit", "new-pass");
        windows.mainWindow.close();
    }
    EXPECT_EQ(prompt.messages, std::vector<std::string>{kPasswordLost});  // and no "Error"
    // Reads with nothing from this process in memory, so the replacement key must really be on
    // disk and match the password just saved.
    EXPECT_EQ(loadInAnotherProcess(folder).at("PasswordEdit"), "new-pass");

    RecordingPrompt next;
    // The loss is reported once only: after the save, the next start shows no message.
    BenchWindows again(clock, next, store);
    EXPECT_TRUE(next.messages.empty());
    EXPECT_EQ(again.mainWindow.controls().text("PasswordEdit"), "new-pass");
}

TEST_P(StoredPasswordWithABrokenKey, TtffDatabasePasswordComesBackEmptyOnceWithALine) {
    StoreFolder folder;
    const std::string url = "postgresql://lab@127.0.0.1:1/ttff";
    ASSERT_TRUE(folder.store().writeTtffDatabase(url, "Db-Secret-9"));
    GetParam().damage(folder.key());

    ManualClock clock;
    RecordingPrompt prompt;
    const SettingsStore store = folder.store();
    // All three update folders lie inside the temporary folder, so the windows leave nothing
    // outside it.
    const UpdateFolders folders(folder.dir.path(), folder.dir.filePath(QStringLiteral("data")),
                                folder.dir.filePath(QStringLiteral("downloads")));
    {
        BenchWindows windows(clock, prompt, store, {}, folders);
        // Unlike the caster's password, the loss of this one is told in the log alone, without a
        // message box. No caster password was stored here that could raise one.
        EXPECT_TRUE(prompt.messages.empty());
        const QStringList log = logText(windows).split('\n');
        const QString keyLine = QStringLiteral("Password key %1 cannot be used (%2): a new key is made")
                                    .arg(QString::fromStdString(folder.key().string()), GetParam().problem);
        // Counted rather than merely looked for: the damaged key must be reported once in a start,
        // not again at each use.
        EXPECT_EQ(log.count(keyLine), 1) << log.join('\n').toStdString();
        EXPECT_EQ(log.count(QStringLiteral("История TTFF: сохраненный пароль базы недоступен: введите его снова")), 1)
            << log.join('\n').toStdString();
        // The server is still the one stored; only its password is missing.
        const DatabaseTarget& target = windows.mainWindow.ttffSeriesLog().target();
        EXPECT_EQ(target.engine, DatabaseTarget::Engine::PostgreSQL);
        EXPECT_EQ(target.host, "127.0.0.1");
        EXPECT_EQ(target.password, "");
        windows.mainWindow.showTtffCampaign();
        EXPECT_EQ(windows.mainWindow.findChild<QLineEdit*>(QStringLiteral("TtffDatabaseEdit"))->text().toStdString(),
                  url);
        auto* password = windows.mainWindow.findChild<QLineEdit*>(QStringLiteral("TtffDatabasePasswordEdit"));
        EXPECT_EQ(password->text(), QString());
        // Only the password is typed again; the URL stays as loaded, and the button stores the
        // pair for the next start.
        password->setText(QStringLiteral("Db-Secret-10"));
        windows.mainWindow.findChild<QPushButton*>(QStringLiteral("TtffDatabaseButton"))->click();
    }
    RecordingPrompt next;
    BenchWindows again(clock, next, store, {}, folders);
    // The word means "unavailable" and stands in the line about the lost password, so its absence
    // shows that the new password was read.
    EXPECT_FALSE(logText(again).contains(QStringLiteral("недоступен"))) << logText(again).toStdString();
    EXPECT_EQ(again.mainWindow.ttffSeriesLog().target().password, "Db-Secret-10");
}

// Each entry runs both tests above under its own name, for example ending in "/fifo", so names
// must be unique and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Keys, StoredPasswordWithABrokenKey,
    ::testing::Values(
        KeyDamage{"missing", [](const std::filesystem::path& key) { std::filesystem::remove(key); }, "missing"},
        KeyDamage{"directory",
                  [](const std::filesystem::path& key) {
                      // The key file has to go first, because a directory cannot be created over
                      // an existing file.
                      std::filesystem::remove(key);
                      std::filesystem::create_directory(key);
                  },
                  "a directory"},
        KeyDamage{"fifo",
                  [](const std::filesystem::path& key) {
                      // mkfifo fails if the path exists. Opening a FIFO for reading normally
                      // blocks until a writer comes, so a store that opened the key without
                      // checking its type could hang here.
                      std::filesystem::remove(key);
                      ::mkfifo(key.c_str(), 0600);
                  },
                  "not a regular file"},
        KeyDamage{"emptied", [](const std::filesystem::path& key) { std::ofstream(key, std::ios::trunc).flush(); },
                  "0 bytes instead of 32"},
        KeyDamage{"readable_by_others",
                  [](const std::filesystem::path& key) {
                      // The content stays intact and only a permission bit is added, so this key
                      // is refused for its mode, not because it cannot be read.
                      std::filesystem::permissions(key, std::filesystem::perms::others_read,
                                                   std::filesystem::perm_options::add);
                  },
                  "open to other users"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SettingsStore, DamagedFileShowsItsMessageAtStartAndIsReplacedAtClose) {
    StoreFolder folder;
    {
        // The file is closed at the end of this scope, so all the noise is on disk before the
        // window opens.
        QFile file(folder.ini());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        QByteArray noise;
        std::uint32_t state = 12345;
        // A fixed generator gives the same noise in every run. Unsigned arithmetic wraps at 32
        // bits: 12345 becomes 3554416254, whose top byte, 0xD3, is the first one written. The top
        // byte is used because the low bits of such a generator repeat after short periods.
        for (int i = 0; i < 600; ++i) noise.append(static_cast<char>((state = state * 1103515245u + 12345u) >> 24));
        file.write(noise);
    }
    ManualClock clock;
    RecordingPrompt prompt;
    const SettingsStore store = folder.store();
    {
        BenchWindows windows(clock, prompt, store);
        EXPECT_EQ(prompt.messages, std::vector<std::string>{"Ошибка"});
        windows.mainWindow.controls().setText("PortEdit", "2102");
        windows.mainWindow.controls().setText("PasswordEdit", "after-noise");
        // Unlike a directory at that path, a damaged file can be replaced, so this save succeeds.
        windows.mainWindow.close();
    }
    EXPECT_EQ(prompt.messages, std::vector<std::string>{"Ошибка"});  // no "Error": the values were written
    const auto fields = loadInAnotherProcess(folder);
    EXPECT_EQ(fields.at("PortEdit"), "2102");
    EXPECT_EQ(fields.at("PasswordEdit"), "after-noise");
}

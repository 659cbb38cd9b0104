// Files the bench keeps for the user alone: the settings file and its folder, the password key
// and the log files are created owner-only (0600, folders 0700) whatever the umask, a file the
// operator made stricter stays so, and a log file is never written through a symbolic link.
#include "platform/CasterSettingsValues.h"
#include "platform/LogFile.h"
#include "platform/SettingsStore.h"
#include "support/FileModes.h"
#include "support/SharedData.h"

#include <gtest/gtest.h>

#include <QString>
#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

std::filesystem::path pathIn(const QTemporaryDir& dir, const std::string& name) {
    return std::filesystem::path(dir.path().toStdString()) / name;
}

SettingsStore storeIn(const std::filesystem::path& folder) {
    return SettingsStore(QString::fromStdString((folder / "settings.ini").string()), folder / "password.key");
}

std::string contentOf(const std::filesystem::path& path) {
    const std::vector<std::uint8_t> bytes = readFileBytes(path);
    return {bytes.begin(), bytes.end()};
}

}  // namespace

TEST(PrivateFiles, SettingsKeyFolderAndLogsAreOwnerOnlyWhateverTheUmask) {
    for (const mode_t mask : {mode_t{002}, mode_t{022}}) {
        const UmaskScope umask(mask);
        QTemporaryDir dir;
        // Two folders that do not exist yet, as on a first run without ~/.config.
        const std::filesystem::path config = pathIn(dir, "config");
        const std::filesystem::path folder = config / "OrvixSatProbe";
        CasterSettingsValues fields;
        fields.setText(CasterSetting::Login, "user");
        fields.setText(CasterSetting::Password, "secret");
        ASSERT_TRUE(storeIn(folder).SaveCasterSettings(fields)) << "umask " << mask;
        EXPECT_EQ(modeOf(config), 0700) << "umask " << mask;
        EXPECT_EQ(modeOf(folder), 0700) << "umask " << mask;
        EXPECT_EQ(modeOf(folder / "settings.ini"), 0600) << "umask " << mask;
        EXPECT_EQ(modeOf(folder / "password.key"), 0600) << "umask " << mask;

        // The update options alone make the file too.
        const std::filesystem::path other = pathIn(dir, "other");
        ASSERT_TRUE(storeIn(other).WriteUpdateOptions(
            {1, 2, std::nullopt, QStringLiteral("https://updates.example"), std::nullopt, std::nullopt}));
        EXPECT_EQ(modeOf(other), 0700) << "umask " << mask;
        EXPECT_EQ(modeOf(other / "settings.ini"), 0600) << "umask " << mask;

        for (const LogFile::Open open : {LogFile::Open::Append, LogFile::Open::Replace}) {
            const std::filesystem::path log = pathIn(dir, open == LogFile::Open::Append ? "kept.log" : "saved.log");
            LogFile file(log, open);
            ASSERT_TRUE(file.appendLine("Connected"));
            EXPECT_EQ(modeOf(log), 0600) << "umask " << mask;
            EXPECT_EQ(contentOf(log), "Connected\n");
        }
    }
}

// A settings file (and folder) of an earlier release that others could read is closed to them at
// the next save; owner rights the operator took away stay taken.
TEST(PrivateFiles, ExistingSettingsLoseOthersRightsButKeepStricterOwnerRights) {
    struct Case {
        int folderBefore;
        int fileBefore;
        int folderAfter;
        int fileAfter;
    };
    const Case cases[] = {
        {0755, 0644, 0700, 0600}, {0775, 0664, 0700, 0600}, {0700, 0640, 0700, 0600},
        {0700, 0400, 0700, 0400}, {0500, 0600, 0500, 0600},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        const std::filesystem::path folder = pathIn(dir, "OrvixSatProbe");
        std::filesystem::create_directory(folder);
        std::ofstream(folder / "settings.ini") << "[SOFTWARE]\n";
        std::filesystem::permissions(folder / "settings.ini", static_cast<std::filesystem::perms>(c.fileBefore));
        std::filesystem::permissions(folder, static_cast<std::filesystem::perms>(c.folderBefore));
        // May fail where the owner took away writing.
        storeIn(folder).SaveCasterSettings(CasterSettingsValues());
        EXPECT_EQ(modeOf(folder), c.folderAfter) << std::oct << c.folderBefore << " " << c.fileBefore;
        EXPECT_EQ(modeOf(folder / "settings.ini"), c.fileAfter) << std::oct << c.folderBefore << " " << c.fileBefore;
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all);  // lets the folder be removed
    }
}

// A link under a log file's name, pointing nowhere or at a file, is not written through.
TEST(PrivateFiles, LogFileIsNeverWrittenThroughALink) {
    QTemporaryDir dir;
    std::ofstream(pathIn(dir, "target")) << "kept";
    std::filesystem::create_symlink(pathIn(dir, "target"), pathIn(dir, "to-file.log"));
    std::filesystem::create_symlink(pathIn(dir, "nowhere"), pathIn(dir, "dangling.log"));
    for (const char* name : {"to-file.log", "dangling.log"}) {
        for (const LogFile::Open open : {LogFile::Open::Append, LogFile::Open::Replace}) {
            LogFile file(pathIn(dir, name), open);
            EXPECT_FALSE(file.isOpen()) << name;
            EXPECT_FALSE(file.appendLine("Connected")) << name;
        }
    }
    EXPECT_EQ(contentOf(pathIn(dir, "target")), "kept");
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(pathIn(dir, "nowhere"))));
}

// The password key file: only a regular file of the key's size, owned by this user and closed
// to others, is used; anything else in its place is replaced by a new key, written whole.
#include "platform/PasswordProtector.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <sodium.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Makes a file of exactly count bytes, where 0 leaves it empty. The stream is closed before chmod,
// which then sets the mode exactly; creation alone would let the umask decide it.
void writeBytes(const fs::path& file, std::size_t count, mode_t mode = 0600) {
    { std::ofstream(file, std::ios::binary) << std::string(count, 'k'); }
    ::chmod(file.c_str(), mode);
}

struct BrokenKey {
    const char* name;
    std::function<void(const fs::path&)> make;  // puts the broken thing at the key's place
    bool needsRoot = false;
};

// GoogleTest finds this by argument-dependent lookup and shows the case's name in failures instead
// of the struct's raw bytes.
void PrintTo(const BrokenKey& k, std::ostream* out) { *out << k.name; }

// Entries with a wrong size keep mode 0600 and those with a wrong mode keep the right size, so a
// refusal can be put down to the property named. With a 32-byte key the two near misses are 31 and
// 33 bytes.
const BrokenKey kBrokenKeys[] = {
    {"missing", [](const fs::path&) {}},
    {"empty_directory", [](const fs::path& key) { fs::create_directory(key); }},
    {"fifo", [](const fs::path& key) { ASSERT_EQ(::mkfifo(key.c_str(), 0600), 0); }},
    {"empty_file", [](const fs::path& key) { writeBytes(key, 0); }},
    {"one_byte_short", [](const fs::path& key) { writeBytes(key, crypto_secretbox_KEYBYTES - 1); }},
    {"one_byte_long", [](const fs::path& key) { writeBytes(key, crypto_secretbox_KEYBYTES + 1); }},
    {"readable_by_others", [](const fs::path& key) { writeBytes(key, crypto_secretbox_KEYBYTES, 0644); }},
    {"readable_by_the_group", [](const fs::path& key) { writeBytes(key, crypto_secretbox_KEYBYTES, 0640); }},
    {"symbolic_link",
     [](const fs::path& key) {
         // The link's target would itself pass as a key (right size, 0600, own user), so only a
         // check of the link itself can refuse it.
         writeBytes(key.parent_path() / "elsewhere", crypto_secretbox_KEYBYTES);
         fs::create_symlink(key.parent_path() / "elsewhere", key);
     }},
    {"owned_by_another_user",
     [](const fs::path& key) {
         writeBytes(key, crypto_secretbox_KEYBYTES);
         // A group of -1 leaves the group unchanged; only the owner differs.
         ASSERT_EQ(::chown(key.c_str(), ::geteuid() + 4242, static_cast<gid_t>(-1)), 0);
     },
     true},
};

class BrokenPasswordKey : public ::testing::TestWithParam<BrokenKey> {};

}  // namespace

TEST_P(BrokenPasswordKey, IsNotUsedAndIsReplacedByANewKeyOnProtect) {
    // Comes before make(), whose chown would fail for an ordinary user and fail the test instead
    // of skipping it.
    if (GetParam().needsRoot && ::geteuid() != 0) GTEST_SKIP() << "giving a file away needs root";
    QTemporaryDir dir;
    const fs::path key = fs::path(dir.path().toStdString()) / "password.key";
    GetParam().make(key);
    PasswordProtector protector(key);

    EXPECT_TRUE(protector.keyProblem().has_value());
    EXPECT_FALSE(protector.unprotect(std::string(PasswordProtector::kPrefix) + std::string(60, 'A')));

    const auto stored = protector.protect("s3cret");
    ASSERT_TRUE(stored);
    EXPECT_EQ(protector.unprotect(*stored), "s3cret");
    EXPECT_FALSE(protector.keyProblem());

    struct stat info {};
    // lstat, not stat: a symbolic link left in place would otherwise be judged by its target and
    // pass.
    ASSERT_EQ(::lstat(key.c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(info.st_uid, ::geteuid());
    EXPECT_EQ(info.st_size, static_cast<off_t>(crypto_secretbox_KEYBYTES));
    // Nothing is left beside it from the temporary write.
    for (const auto& entry : fs::directory_iterator(dir.path().toStdString()))
        EXPECT_TRUE(entry.path() == key || entry.path().filename() == "elsewhere") << entry.path();
}

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Keys, BrokenPasswordKey, ::testing::ValuesIn(kBrokenKeys),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PasswordKey, ANewKeyReplacesTheOldFileWholeAndOpensNoOldValue) {
    QTemporaryDir dir;
    const fs::path key = fs::path(dir.path().toStdString()) / "password.key";
    PasswordProtector protector(key);
    const auto before = protector.protect("first");
    ASSERT_TRUE(before);
    struct stat old {};
    ASSERT_EQ(::stat(key.c_str(), &old), 0);
    // Held open across the renewal: a file rewritten in place would change under it.
    std::ifstream oldKey(key, std::ios::binary);
    // renewKey() returns a problem if there is one, so false here means success.
    ASSERT_FALSE(protector.renewKey());
    struct stat now {};
    ASSERT_EQ(::stat(key.c_str(), &now), 0);
    // The open stream keeps the old inode in use, so its number cannot be given to the new file
    // and the comparison is reliable.
    EXPECT_NE(now.st_ino, old.st_ino);
    // Nothing was read from the stream before the renewal, so a key file truncated in place would
    // show up here as a short read.
    const std::string oldBytes((std::istreambuf_iterator<char>(oldKey)), std::istreambuf_iterator<char>());
    EXPECT_EQ(oldBytes.size(), crypto_secretbox_KEYBYTES);
    EXPECT_FALSE(protector.unprotect(*before));
}

// Counterpart of the empty_directory case, which is replaced: here the content must survive, so
// renewKey() reports a problem and protect() returns nothing.
TEST(PasswordKey, ADirectoryWithContentIsLeftAloneAndNoKeyIsMade) {
    QTemporaryDir dir;
    const fs::path key = fs::path(dir.path().toStdString()) / "password.key";
    fs::create_directory(key);
    writeBytes(key / "notes.txt", 5);
    PasswordProtector protector(key);
    EXPECT_EQ(protector.keyProblem(), "a directory");
    EXPECT_TRUE(protector.renewKey().has_value());
    EXPECT_FALSE(protector.protect("s3cret"));
    EXPECT_TRUE(fs::exists(key / "notes.txt"));
}

TEST(PasswordProtector, MalformedProtectedValuesOpenToNothing) {
    QTemporaryDir dir;
    PasswordProtector protector(fs::path(dir.path().toStdString()) / "password.key");
    // The key must exist first; otherwise the missing key could explain each refusal below and the
    // malformed tails would prove nothing.
    ASSERT_TRUE(protector.protect("make the key"));
    for (const char* tail :
         {"", "=", "!!!!", "AAAA", "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"}) {
        SCOPED_TRACE(tail);
        EXPECT_FALSE(protector.unprotect(std::string(PasswordProtector::kPrefix) + tail));
    }
}

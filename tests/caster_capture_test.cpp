#include "caster/CaptureFiles.h"
#include "support/SharedData.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

class CaptureFolder : public ::testing::Test {
protected:
    std::filesystem::path file(const std::string& name) const { return std::filesystem::path(dir.path().toStdString()) / name; }
    void create(const std::string& name, const std::string& content = "old") const {
        std::ofstream(file(name), std::ios::binary) << content;
    }
    std::string contentOf(const std::string& name) const {
        const std::vector<std::uint8_t> bytes = readFileBytes(file(name));
        return {bytes.begin(), bytes.end()};
    }
    bool append(CaptureFile& stream, const std::string& bytes) {
        return captures.AppendCapture(stream, reinterpret_cast<const std::uint8_t*>(bytes.data()), static_cast<int>(bytes.size()));
    }
    // What a successful operator connect does to the name search.
    void newConnection() { captures.CaptureNameSearchDone = false; }

    QTemporaryDir dir;
    CaptureFiles captures{dir.path().toStdString()};
};

}  // namespace

TEST_F(CaptureFolder, EmptyFolderTakesTheFirstName) {
    ASSERT_TRUE(append(captures.diff, "ICY 200 OK\r\n"));
    ASSERT_TRUE(append(captures.diff, std::string("\x66\x00\x19", 3)));
    EXPECT_EQ(captures.diff.name, "rtcm1.dat");
    EXPECT_EQ(contentOf("rtcm1.dat"), std::string("ICY 200 OK\r\n\x66\x00\x19", 15));
    EXPECT_TRUE(captures.CaptureNameSearchDone);
}

TEST_F(CaptureFolder, ExistingFilesMoveTheNameOnOncePerConnection) {
    create("rtcm1.dat");
    create("rtcm2.dat");
    ASSERT_TRUE(append(captures.diff, "a"));
    ASSERT_TRUE(append(captures.diff, "b"));
    EXPECT_EQ(captures.diff.name, "rtcm3.dat");
    EXPECT_EQ(contentOf("rtcm3.dat"), "ab");
    EXPECT_EQ(contentOf("rtcm1.dat"), "old");

    newConnection();
    ASSERT_TRUE(append(captures.diff, "c"));
    EXPECT_EQ(captures.diff.name, "rtcm4.dat");
    EXPECT_EQ(contentOf("rtcm4.dat"), "c");

    // A gap left by a deleted file is filled.
    std::filesystem::remove(file("rtcm1.dat"));
    newConnection();
    ASSERT_TRUE(append(captures.diff, "d"));
    EXPECT_EQ(captures.diff.name, "rtcm1.dat");
    EXPECT_EQ(contentOf("rtcm1.dat"), "d");
}

TEST_F(CaptureFolder, ConnectionThatCapturedNothingKeepsTheName) {
    ASSERT_TRUE(append(captures.rtk, "x"));
    EXPECT_EQ(captures.rtk.name, "rtk1.dat");
    newConnection();
    newConnection();
    ASSERT_TRUE(append(captures.rtk, "y"));
    EXPECT_EQ(captures.rtk.name, "rtk2.dat");
    EXPECT_FALSE(std::filesystem::exists(file("rtk3.dat")));
}

TEST_F(CaptureFolder, EmptyChunkCreatesTheFile) {
    ASSERT_TRUE(append(captures.rtk, ""));
    ASSERT_TRUE(std::filesystem::exists(file("rtk1.dat")));
    EXPECT_EQ(std::filesystem::file_size(file("rtk1.dat")), 0u);
}

TEST_F(CaptureFolder, UnopenableFileWritesNothingAndTheNextChunkTriesTheSameName) {
    // The search has been done for this connection; the name is now taken by a folder.
    captures.CaptureNameSearchDone = true;
    std::filesystem::create_directory(file("rtcm1.dat"));
    EXPECT_FALSE(append(captures.diff, "lost"));
    EXPECT_TRUE(std::filesystem::is_empty(file("rtcm1.dat")));
    EXPECT_EQ(captures.diff.name, "rtcm1.dat");

    std::filesystem::remove(file("rtcm1.dat"));
    EXPECT_TRUE(append(captures.diff, "kept"));
    EXPECT_EQ(contentOf("rtcm1.dat"), "kept");
}

TEST(CaptureFiles, FolderThatDoesNotExistWritesNothing) {
    QTemporaryDir dir;
    const std::filesystem::path missing = std::filesystem::path(dir.path().toStdString()) / "missing";
    CaptureFiles captures(missing);
    const std::uint8_t byte = 0x42;
    EXPECT_FALSE(captures.AppendCapture(captures.binr, &byte, 1));
    EXPECT_FALSE(std::filesystem::exists(missing));
}

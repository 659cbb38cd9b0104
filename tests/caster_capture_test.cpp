#include "binr/BinrFrameReader.h"
#include "stream/CaptureFiles.h"
#include "support/FileModes.h"
#include "support/SharedData.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

class CaptureFolder : public ::testing::Test {
protected:
    std::filesystem::path file(const std::string& name) const {
        return std::filesystem::path(dir.path().toStdString()) / name;
    }
    void create(const std::string& name, const std::string& content = "old") const {
        std::ofstream(file(name), std::ios::binary) << content;
    }
    std::string contentOf(const std::string& name) const {
        const std::vector<std::uint8_t> bytes = readFileBytes(file(name));
        return {bytes.begin(), bytes.end()};
    }
    bool append(CaptureFile& stream, const std::string& bytes) {
        return captures.AppendCapture(stream, reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                      static_cast<int>(bytes.size()));
    }
    // Feeds the stream to the reader and captures every frame it completes, as the BINR chunk
    // handler does for the ids the operator picked.
    int captureFrames(const std::vector<std::uint8_t>& stream) {
        int written = 0;
        for (const std::uint8_t b : stream)
            if (const int id = reader.PushByte(b); id > 0)
                written += captures.CaptureBinrFrame(static_cast<std::uint8_t>(id), reader) ? 1 : 0;
        return written;
    }
    // What a successful operator connect does to the name search.
    void newConnection() { captures.CaptureNameSearchDone = false; }

    QTemporaryDir dir;
    CaptureFiles captures{dir.path().toStdString()};
    BinrFrameReader reader;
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
    std::vector<std::string> log;
    captures.setLog([&log](std::string_view line) { log.emplace_back(line); });
    const std::uint8_t byte = 0x42;
    EXPECT_FALSE(captures.AppendCapture(captures.binr, &byte, 1));
    EXPECT_FALSE(std::filesystem::exists(missing));
    EXPECT_EQ(log, std::vector<std::string>{"Can't write binr1.dat: No such file or directory"});
}

// A write that fails (here past a file size limit, which fails like a full disk, for root too)
// is reported once per connection and the bytes are not claimed.
TEST_F(CaptureFolder, WriteThatFailsIsReportedOncePerConnection) {
    std::vector<std::string> log;
    captures.setLog([&log](std::string_view line) { log.emplace_back(line); });
    const std::string chunk(256, 'x');
    const std::string tooLarge = "File too large";

    ASSERT_TRUE(append(captures.diff, "ok"));
    {
        const FileSizeLimit full(2);
        EXPECT_FALSE(append(captures.diff, chunk));
        EXPECT_FALSE(append(captures.diff, chunk));
    }
    EXPECT_EQ(log, std::vector<std::string>{"Can't write rtcm1.dat: " + tooLarge});
    EXPECT_EQ(contentOf("rtcm1.dat"), "ok");

    newConnection();
    ASSERT_TRUE(append(captures.diff, "fresh"));
    EXPECT_EQ(captures.diff.name, "rtcm2.dat");
    {
        const FileSizeLimit full(5);
        EXPECT_FALSE(append(captures.diff, chunk));
        EXPECT_FALSE(append(captures.diff, chunk));
    }
    EXPECT_EQ(log,
              (std::vector<std::string>{"Can't write rtcm1.dat: " + tooLarge, "Can't write rtcm2.dat: " + tooLarge}));

    // The BINR frames report the same way, into their own file.
    newConnection();
    const std::vector<std::uint8_t> frame = {0x10, 0x62, 0x01, 0x10, 0x03};
    ASSERT_EQ(captureFrames(frame), 1);
    {
        const FileSizeLimit full(frame.size());
        EXPECT_EQ(captureFrames(frame), 0);
    }
    EXPECT_EQ(log.size(), 3u);
    EXPECT_EQ(log.back(), "Can't write binr1.dat: " + tooLarge);
}

// A name that exists in any form (a link pointing nowhere, a link to a file, a FIFO) is taken
// and the next number is used; nothing is ever written through a link, and a link put in place
// of the current file during a connection is refused and reported.
TEST_F(CaptureFolder, SymbolicLinksAreNeverFollowed) {
    std::vector<std::string> log;
    captures.setLog([&log](std::string_view line) { log.emplace_back(line); });
    std::filesystem::create_symlink(file("rtk-target"), file("rtk1.dat"));
    std::filesystem::create_symlink(file("rtcm-target"), file("rtcm1.dat"));
    create("existing-target", "kept");
    std::filesystem::create_symlink(file("existing-target"), file("rtcm2.dat"));
    ASSERT_EQ(::mkfifo(file("rtcm3.dat").c_str(), 0600), 0);

    ASSERT_TRUE(append(captures.rtk, "a"));
    EXPECT_EQ(captures.rtk.name, "rtk2.dat");
    EXPECT_EQ(contentOf("rtk2.dat"), "a");
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(file("rtk-target"))));
    EXPECT_TRUE(std::filesystem::is_symlink(file("rtk1.dat")));

    newConnection();
    ASSERT_TRUE(append(captures.diff, "b"));
    EXPECT_EQ(captures.diff.name, "rtcm4.dat");
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(file("rtcm-target"))));
    EXPECT_EQ(contentOf("existing-target"), "kept");

    std::filesystem::remove(file("rtcm4.dat"));
    std::filesystem::create_symlink(file("planted"), file("rtcm4.dat"));
    EXPECT_FALSE(append(captures.diff, "c"));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(file("planted"))));
    EXPECT_EQ(log, std::vector<std::string>{"Can't write rtcm4.dat: Too many levels of symbolic links"});

    std::filesystem::create_symlink(file("binr-target"), file("binr1.dat"));
    newConnection();
    ASSERT_EQ(captureFrames({0x10, 0x62, 0x01, 0x10, 0x03}), 1);
    EXPECT_EQ(captures.binr.name, "binr2.dat");
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(file("binr-target"))));
}

// Capture files are the user's alone, whatever the umask.
TEST_F(CaptureFolder, FilesAreCreatedOwnerOnly) {
    for (const mode_t mask : {mode_t{002}, mode_t{022}}) {
        const UmaskScope umask(mask);
        newConnection();
        ASSERT_TRUE(append(captures.rtk, "x"));
        EXPECT_EQ(modeOf(file(captures.rtk.name)), 0600) << "umask " << mask;
    }
}

TEST_F(CaptureFolder, BinrFramesAreRebuiltWithTheirDleDoubled) {
    create("binr1.dat");
    // Bytes between frames, a frame whose body holds DLE, a frame without body.
    const std::vector<std::uint8_t> stream = {0xAA, 0x03, 0x10, 0x62, 0x01, 0x10, 0x10, 0x02,
                                              0x10, 0x03, 0x55, 0x10, 0x6B, 0x10, 0x03};
    EXPECT_EQ(captureFrames(stream), 2);
    EXPECT_EQ(captures.binr.name, "binr2.dat");
    EXPECT_EQ(contentOf("binr2.dat"), std::string("\x10\x62\x01\x10\x10\x02\x10\x03\x10\x6B\x10\x03", 12));
    EXPECT_EQ(contentOf("binr1.dat"), "old");
}

TEST_F(CaptureFolder, BinrFrameLongerThan256BytesIsSkipped) {
    const auto frameOf = [](std::size_t bodyLength, std::uint8_t fill) {
        std::vector<std::uint8_t> frame = {0x10, 0x70};
        for (std::size_t i = 0; i < bodyLength; ++i) {
            frame.push_back(fill);
            if (fill == 0x10) frame.push_back(0x10);
        }
        frame.push_back(0x10);
        frame.push_back(0x03);
        return frame;
    };
    // 252 body bytes make a frame of exactly 256; one more, or doubled DLEs, do not fit.
    EXPECT_EQ(captureFrames(frameOf(253, 0x20)), 0);
    EXPECT_EQ(captureFrames(frameOf(127, 0x10)), 0);
    EXPECT_FALSE(std::filesystem::exists(file("binr1.dat")));
    const std::vector<std::uint8_t> fits = frameOf(252, 0x20);
    EXPECT_EQ(captureFrames(fits), 1);
    EXPECT_EQ(contentOf("binr1.dat"), std::string(fits.begin(), fits.end()));
}

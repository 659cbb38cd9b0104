// Reading a recording a slice at a time: the bytes come whole and unchanged whatever the slice,
// and a file that is missing, too large or shrinks while it is read is refused.
#include "playback/RecordingFile.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fstream>
#include <vector>

namespace {

// advance returns true when there is nothing more to do, after a failure too, so the loop ends
// either way and ok() tells the cases apart. A failed read comes out as an empty vector.
std::vector<std::uint8_t> readAll(RecordingReader& reader, std::size_t slice) {
    while (!reader.advance(slice)) {}
    return reader.ok() ? reader.take() : std::vector<std::uint8_t>{};
}

TEST(RecordingReader, ReadsTheWholeFileInAnySlice) {
    QTemporaryDir folder;
    const std::filesystem::path path = folder.filePath(QStringLiteral("rec.rtcm3")).toStdString();
    // The size is no multiple of the smaller slices: 4096 leaves 1699 bytes for the last one and 7
    // leaves 1. The 1 MiB slice takes the file in one go.
    std::vector<std::uint8_t> bytes(100'003);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 31 + 7);
    // The temporary stream closes at the end of the statement, so the bytes are in the file before
    // a reader opens it.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    for (const std::size_t slice : {std::size_t{1} << 20, std::size_t{4096}, std::size_t{7}}) {
        SCOPED_TRACE(slice);
        RecordingReader reader(path);
        ASSERT_TRUE(reader.ok());
        EXPECT_EQ(readAll(reader, slice), bytes);
    }
    const std::filesystem::path empty = folder.filePath(QStringLiteral("empty.dat")).toStdString();
    // The braces matter: with parentheses this would declare a variable called empty instead of
    // creating the file.
    std::ofstream{empty};
    RecordingReader none(empty);
    EXPECT_TRUE(none.advance(4096));
    EXPECT_TRUE(none.ok());
}

TEST(RecordingReader, MissingTooLargeAndShrinkingFilesAreRefused) {
    QTemporaryDir folder;
    EXPECT_FALSE(RecordingReader(folder.filePath(QStringLiteral("missing.dat")).toStdString()).ok());

    const std::filesystem::path large = folder.filePath(QStringLiteral("large.dat")).toStdString();
    std::ofstream{large};
    std::filesystem::resize_file(large, kLargestRecording + 1);  // sparse: nothing is written
    EXPECT_FALSE(RecordingReader(large).ok());

    const std::filesystem::path shrinking = folder.filePath(QStringLiteral("shrinking.dat")).toStdString();
    std::ofstream(shrinking, std::ios::binary) << std::string(10'000, 'x');
    RecordingReader reader(shrinking);
    ASSERT_TRUE(reader.ok());
    EXPECT_FALSE(reader.advance(4096));
    std::filesystem::resize_file(shrinking, 5000);
    // 4096 bytes were read and 5904 of the original 10,000 are still expected, but the file now
    // holds only 904 more. The reader reports that it is finished, and only ok() shows the
    // failure.
    EXPECT_TRUE(reader.advance(8192));
    EXPECT_FALSE(reader.ok());
}

}  // namespace

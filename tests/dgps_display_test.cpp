// The DIFF display: a chunk goes to the decoder, the satellites of its lists are lit, logged
// and stamped, and the chunk is appended to the rtcm capture file with the byte counter.
#include "dgps/DiffDisplay.h"
#include "dgps/DgpsTestMessages.h"
#include "support/ManualClock.h"
#include "support/RecordingDiffView.h"
#include "support/RecordingLog.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

using rtcm2test::Encoder;
using rtcm2test::glonassDataWords;
using rtcm2test::gpsDataWords;
using rtcm2test::Satellite;

namespace {

// The satellites differ only in the third field, the id. They keep the order given, which the
// tests rely on when they compare log lines.
std::vector<Satellite> withIds(std::initializer_list<unsigned> ids) {
    std::vector<Satellite> sats;
    for (unsigned id : ids) sats.push_back({0, 1, id, -250, 4, 17, 0, 5});
    return sats;
}

// A file that cannot be opened yields an empty vector, just like an empty file, so tests that
// expect an empty capture check for its existence separately.
std::vector<std::uint8_t> fileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::uint8_t> concat(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    std::vector<std::uint8_t> out = a;
    out.insert(out.end(), b.begin(), b.end());
    return out;
}

// GoogleTest builds a new fixture for each test, so the folder, decoder, stamps and byte count
// start afresh. Within one test they carry over from chunk to chunk, which is what the multi-chunk
// tests examine.
class DiffDisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here keeps the test body from running, so no capture is attempted in a
        // folder that does not exist.
        ASSERT_TRUE(dir.isValid());
        initDgpsDecoder(decoder);
        clock.setLocal({2026, 12, 15, 12, 0, 0});
    }

    // Hands the bytes over as the dispatcher does: in a zero-filled 256-byte work buffer.
    void chunk(const std::vector<std::uint8_t>& bytes) {
        // The copy below does no bounds check, so a test may pass at most 256 bytes.
        std::uint8_t buffer[256] = {};
        std::copy(bytes.begin(), bytes.end(), buffer);
        display.handleChunk(std::span(buffer, bytes.size()));
    }

    std::filesystem::path capture() const { return folder / "rtcm1.dat"; }

    QTemporaryDir dir;
    // Member order matters: the path is read from dir, captures is built from folder, and display
    // is built from the members above it.
    std::filesystem::path folder{dir.path().toStdString()};
    RecordingDiffView view;
    RecordingLog log;
    ManualClock clock;
    CaptureFiles captures{folder};
    DiffTimes times;
    DgpsDecoder decoder;
    DiffDisplay display{view, log, clock, captures, times, decoder};
};

const std::vector<std::string> kThreeLines = {"rtcm 2.0: type=1_9 ; sat=3", "rtcm 2.0: type=1_9 ; sat=7",
                                              "rtcm 2.0: type=1_9 ; sat=12"};

}  // namespace

TEST_F(DiffDisplayTest, ThreeSatelliteChunkLightsLogsStampsAndCaptures) {
    Encoder e;
    e.message({1, 100, 0, 0, 0}, gpsDataWords(withIds({3, 7, 12})));
    // Measured before the second message is added. Three satellites fill five data words after two
    // header words, and 7 words of 30 bits at six bits per byte give 35 bytes.
    const std::size_t firstMessageBytes = e.bits.size() / 6;
    e.message({1, 100, 1, 1, 0}, gpsDataWords(withIds({3, 7, 12})));
    const auto all = e.bytes();
    const std::vector<std::uint8_t> first(all.begin(), all.begin() + firstMessageBytes);
    // Both messages come from one encoder because each word's parity depends on the last bits of
    // the word before. These 12 bytes carry 72 bits, two words and part of a third, so the message
    // stays unfinished.
    const std::vector<std::uint8_t> partial(all.begin() + firstMessageBytes, all.begin() + firstMessageBytes + 12);

    chunk(first);
    // Copied now because the clock is moved on before the second chunk.
    const DateTime noon = clock.local;
    EXPECT_EQ(view.gps, (std::set<int>{3, 7, 12}));
    EXPECT_TRUE(view.glonass.empty());
    EXPECT_EQ(log.lines(), kThreeLines);
    for (int n = 1; n <= 32; ++n) EXPECT_EQ(times.gps[n], (n == 3 || n == 7 || n == 12) ? noon : 0.0) << n;
    for (int n = 1; n <= 24; ++n) EXPECT_EQ(times.glonass[n], 0.0) << n;
    EXPECT_EQ(view.received, 35U);
    EXPECT_EQ(fileBytes(capture()), first);

    // The next chunk completes no message: the same satellites again, with fresh stamps.
    clock.setLocal({2026, 12, 15, 12, 0, 30});
    chunk(partial);
    std::vector<std::string> twice = kThreeLines;
    twice.insert(twice.end(), kThreeLines.begin(), kThreeLines.end());
    EXPECT_EQ(log.lines(), twice);
    for (int n : {3, 7, 12}) EXPECT_EQ(times.gps[n], clock.local) << n;
    EXPECT_NE(clock.local, noon);
    // The satellites are still the same three, so relighting them adds no entry to either set.
    EXPECT_EQ(view.gps.size() + view.glonass.size(), 3u);
    EXPECT_EQ(view.received, 47U);
    EXPECT_EQ(fileBytes(capture()), concat(first, partial));
}

TEST_F(DiffDisplayTest, IdsOutsideTheGridsAreSkippedSilently) {
    Encoder e;
    e.message({9, 1, 0, 0, 0}, gpsDataWords(withIds({0, 5, 31})));
    // Ids 0, 25 and 31 lie outside the GLONASS range 1 to 24 and must leave no trace, while both
    // ends of the range are accepted.
    e.message({31, 1, 0, 1, 0}, glonassDataWords(withIds({0, 24, 25, 31, 1})));
    chunk(e.bytes());
    EXPECT_EQ(view.gps, (std::set<int>{5, 31}));
    EXPECT_EQ(view.glonass, (std::set<int>{1, 24}));
    // GPS lines come before GLONASS lines, and each list keeps its message order: 24 is logged
    // before 1, although the set above sorts them.
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"rtcm 2.0: type=1_9 ; sat=5", "rtcm 2.0: type=1_9 ; sat=31",
                                                     "rtcm 2.0: type=31_34 ; sat=24", "rtcm 2.0: type=31_34 ; sat=1"}));
    EXPECT_EQ(times.gps[32], 0.0);  // id 0 (PRN 32 in the standard's coding) stamps nothing
    EXPECT_EQ(times.gps[5], clock.local);
    EXPECT_EQ(times.gps[31], clock.local);
    EXPECT_EQ(times.glonass[24], clock.local);
    EXPECT_EQ(times.glonass[1], clock.local);
    for (int n = 2; n <= 23; ++n) EXPECT_EQ(times.glonass[n], 0.0) << n;
}

// Both messages complete inside one chunk, and the lists are shown only after the whole chunk is
// decoded. The second list has by then replaced 1, 2 and 4, which are neither logged nor stamped.
TEST_F(DiffDisplayTest, OnlyTheLastMessageOfAKindInAChunkIsShown) {
    Encoder e;
    e.message({1, 1, 0, 0, 0}, gpsDataWords(withIds({1, 2, 4})));
    e.message({1, 1, 0, 1, 0}, gpsDataWords(withIds({3, 7, 12})));
    chunk(e.bytes());
    EXPECT_EQ(log.lines(), kThreeLines);
    EXPECT_EQ(times.gps[1], 0.0);
}

TEST_F(DiffDisplayTest, OnlyTheCountedBytesAreFedAndCaptured) {
    Encoder e;
    e.message({1, 1, 0, 0, 0}, gpsDataWords(withIds({3, 7, 12})));
    const auto message = e.bytes();
    std::uint8_t buffer[256] = {};
    std::copy(message.begin(), message.end(), buffer);
    // Byte 35 is present in the buffer, so reading past the span would complete the message and
    // log three lines.
    display.handleChunk(std::span(buffer, 34));  // the message's last byte is left out
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(fileBytes(capture()), std::vector<std::uint8_t>(message.begin(), message.begin() + 34));
    EXPECT_EQ(view.received, 34U);
    // The decoder keeps its state between chunks, so this single byte completes the message, and
    // the capture grows to the full 35 bytes.
    chunk({message.back()});
    EXPECT_EQ(log.lines(), kThreeLines);
    EXPECT_EQ(fileBytes(capture()), message);
}

TEST_F(DiffDisplayTest, EmptyChunkRelightsRestampsAndStillOpensTheCaptureFile) {
    Encoder e;
    e.message({1, 1, 0, 0, 0}, gpsDataWords(withIds({3, 7, 12})));
    chunk(e.bytes());
    // With the file gone, its presence after the empty chunk proves that this chunk opened it
    // again.
    std::filesystem::remove(capture());
    view.setGpsLit(7, false);  // as the ageing would have done

    clock.setLocal({2026, 12, 15, 12, 1, 0});
    chunk({});
    EXPECT_TRUE(std::filesystem::is_regular_file(capture()));
    EXPECT_EQ(std::filesystem::file_size(capture()), 0u);
    EXPECT_TRUE(view.gps.contains(7));
    // Three lines from the first chunk and three from the empty one, which shows the lists the
    // decoder still holds.
    EXPECT_EQ(log.lines().size(), 6u);
    for (int n : {3, 7, 12}) EXPECT_EQ(times.gps[n], clock.local) << n;
    EXPECT_EQ(view.received, 35U);
}

TEST_F(DiffDisplayTest, EmptyFirstChunkCreatesTheCaptureFileAndShowsNothing) {
    chunk({});
    EXPECT_TRUE(std::filesystem::is_regular_file(capture()));
    EXPECT_TRUE(log.lines().empty());
    EXPECT_TRUE(view.gps.empty() && view.glonass.empty());
    EXPECT_EQ(view.received, 0U);
}

TEST_F(DiffDisplayTest, UnopenableCaptureFileLeavesTheCounterButShowsTheSatellites) {
    // A directory under the capture's name makes opening it as a file fail.
    std::filesystem::create_directory(capture());
    captures.CaptureNameSearchDone = true;  // this connection's name is already chosen
    // A marker value: any update of the view's counter would overwrite it.
    view.received = 100;
    Encoder e;
    e.message({1, 1, 0, 0, 0}, gpsDataWords(withIds({3, 7, 12})));
    chunk(e.bytes());
    EXPECT_EQ(view.received, 100U);
    EXPECT_EQ(log.lines(), kThreeLines);
    EXPECT_EQ(view.gps.size() + view.glonass.size(), 3u);
    EXPECT_TRUE(std::filesystem::is_directory(capture()));
    // The directory is still the only entry, so no capture was started under another name.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);
}

TEST_F(DiffDisplayTest, CaptureOnAFullDiskLeavesTheCounter) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    Encoder e;
    e.message({1, 1, 0, 0, 0}, gpsDataWords(withIds({3, 7, 12})));
    const auto bytes = e.bytes();
    chunk(bytes);
    ASSERT_EQ(view.received, bytes.size());
    // The disk fills up: the file the connection writes now takes no byte.
    std::filesystem::remove(capture());
    // Opening through the link succeeds but writing fails for lack of space. The old file has to
    // be removed first, since a link cannot be created over an existing name.
    std::filesystem::create_symlink("/dev/full", capture());
    chunk(bytes);
    // The count stays at the first chunk's 35 bytes instead of rising to 70.
    EXPECT_EQ(view.received, bytes.size());
}

// The page keeps its own count: what the window happens to show does not change it.
TEST_F(DiffDisplayTest, TheCountIsThePagesOwnWhateverTheViewShows) {
    // These bytes complete no message, yet they count: the total follows bytes captured, not
    // messages decoded.
    chunk(std::vector<std::uint8_t>(100, 0x40));
    view.received = 1000;
    chunk(std::vector<std::uint8_t>(256, 0x40));
    // 100 + 256 from the page's own count, not 1256 from the value planted in the view.
    EXPECT_EQ(view.received, 356U);
    EXPECT_EQ(display.receivedBytes(), 356U);
    display.resetAfterConnect();
    EXPECT_EQ(view.received, 0U);
    // The reset clears the count but leaves the bytes already captured in the file.
    EXPECT_EQ(std::filesystem::file_size(capture()), 356u);
}

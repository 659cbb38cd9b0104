// The BINR mode: the chunk handler that lists and records the frames of the caster's BINR stream,
// and the two id lists with their four buttons.
#include "binr/BinrFrameReader.h"
#include "stream/CaptureFiles.h"
#include "receiver/BinrChunkHandler.h"
#include "receiver/BinrIdLists.h"
#include "support/RecordingBinrIdLists.h"
#include "support/RecordingLog.h"
#include "support/RecordingReceivedBytes.h"
#include "support/SharedData.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using Lines = std::vector<std::string>;

class BinrModeTest : public ::testing::Test {
protected:
    void Chunk(const Bytes& bytes) {
        // The dispatcher hands over its zero-filled 256-byte work buffer.
        ASSERT_LE(bytes.size(), 256u);
        std::uint8_t work[256] = {};
        std::copy(bytes.begin(), bytes.end(), work);
        // Only the real length goes along with the buffer, so the zeros behind it must be neither
        // counted nor parsed.
        handler.handleChunk({work, bytes.size()});
    }

    Lines Items(BinrIdList list) const { return listsView.ids(list); }
    std::string Received() const { return std::to_string(received.shown); }

    // A capture file that was never created reads as no bytes, the same as an empty one.
    Bytes BinrFile() const {
        const std::filesystem::path path = captures.pathOf(captures.binr);
        return std::filesystem::exists(path) ? readFileBytes(path) : Bytes{};
    }

    // Goes straight to the lists, without frames, so the button tests depend neither on the reader
    // nor on the log.
    void Incoming(const Lines& ids) {
        for (const std::string& id : ids) lists.NoteIncoming(id);
    }
    void SelectIncoming(const Lines& ids) {
        for (const std::string& id : ids) listsView.select(BinrIdList::Incoming, id);
    }

    // The order of declaration is the order of construction: captures needs the folder, lists
    // needs its view, and handler takes references to the members above it, so it stays last.
    QTemporaryDir folder;
    RecordingLog log;
    BinrFrameReader reader;
    CaptureFiles captures{folder.path().toStdString()};
    RecordingBinrIdLists listsView;
    BinrIdLists lists{listsView};
    RecordingReceivedBytes received;
    BinrChunkHandler handler{received, log, reader, captures, lists};
};

TEST_F(BinrModeTest, TwoNewIdsInOneChunkAreLoggedAndListedSorted) {
    // 0xAA lies before the first frame and is skipped, but counts among the 12 bytes. In the
    // second frame the first 0x03 has no DLE before it, so it is body and does not end the frame.
    // The log keeps the order of arrival, 72 then 41, while the list is sorted.
    Chunk({0xAA, 0x10, 0x72, 0x01, 0x10, 0x03, 0x10, 0x41, 0x02, 0x03, 0x10, 0x03});
    EXPECT_EQ(log.lines(), (Lines{"**********Binr 72 Recieved**********", "**********Binr 41 Recieved**********"}));
    EXPECT_EQ(Items(BinrIdList::Incoming), (Lines{"41", "72"}));
    EXPECT_EQ(Received(), "12");
    EXPECT_TRUE(BinrFile().empty()) << "nothing picked, nothing recorded";
}

TEST_F(BinrModeTest, KnownIdIsLoggedAgainButListedOnce) {
    Chunk({0x10, 0x41, 0x01, 0x10, 0x03});
    Chunk({0x10, 0x41, 0x02, 0x10, 0x03});
    EXPECT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(Items(BinrIdList::Incoming), Lines{"41"});
    EXPECT_EQ(Received(), "10");
}

TEST_F(BinrModeTest, PickedFramesAreRecordedRebuiltAndOthersAreNot) {
    // Putting an id into the view is enough to pick it: the lists hold their picks there.
    listsView.add(BinrIdList::Picked, "22");
    // A picked frame split across two chunks with a doubled DLE in its body, an unpicked frame,
    // and bytes between frames.
    Chunk({0x10, 0x22, 0x10, 0x10});
    // The first three bytes finish the 0x22 frame begun in the previous chunk, 0x55 belongs to no
    // frame, and 0x41 is listed but not picked. The two chunks count 4 + 14 = 18 bytes.
    Chunk({0x05, 0x10, 0x03, 0x55, 0x10, 0x41, 0x07, 0x10, 0x03, 0x10, 0x22, 0xC8, 0x10, 0x03});
    // The DLE in the body is doubled again in the file, so the capture can itself be read as a
    // BINR stream.
    EXPECT_EQ(BinrFile(), (Bytes{0x10, 0x22, 0x10, 0x10, 0x05, 0x10, 0x03, 0x10, 0x22, 0xC8, 0x10, 0x03}));
    EXPECT_EQ(Items(BinrIdList::Incoming), (Lines{"22", "41"}));
    EXPECT_EQ(Received(), "18");
}

// Frames the reader drops: one that fills its 4096-byte buffer, and a 0x52 whose body is not a
// whole number of its 7-byte records.
std::vector<Bytes> droppedFrames() {
    Bytes full{0x10, 0x50};
    // The id and 4095 zeros make 4096 bytes after the DLE, with no end of frame among them.
    full.resize(2 + 4095, 0x00);
    return {full, {0x10, 0x52, 0x01, 0x02, 0x03, 0x10, 0x03}};
}

TEST_F(BinrModeTest, DroppedFrameShowsAsFfAndIsNeverRecorded) {
    // FF is picked on purpose: if a dropped frame were taken for a frame with that id, it would
    // end up in the file.
    listsView.add(BinrIdList::Picked, "FF");
    std::size_t total = 0;
    for (const Bytes& stream : droppedFrames()) {
        // The first stream is 4097 bytes long, so it goes in as 16 full chunks and one of a single
        // byte.
        for (std::size_t at = 0; at < stream.size(); at += 256)
            Chunk(Bytes(stream.begin() + at, stream.begin() + std::min(stream.size(), at + 256)));
        total += stream.size();
        EXPECT_EQ(log.lines().back(), "**********Binr FF Recieved**********");
    }
    EXPECT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(Items(BinrIdList::Incoming), Lines{"FF"});
    EXPECT_TRUE(BinrFile().empty()) << "a dropped frame is not a frame of id FF";
    EXPECT_EQ(Received(), std::to_string(total));

    // A genuine frame with the id FF is recorded.
    Chunk({0x10, 0xFF, 0x01, 0x10, 0x03});
    EXPECT_EQ(BinrFile(), (Bytes{0x10, 0xFF, 0x01, 0x10, 0x03}));
}

TEST_F(BinrModeTest, CounterCountsEveryChunkAndResetsAfterConnect) {
    Chunk({0x01, 0x02, 0x03});
    Chunk({});
    Chunk(Bytes(256, 0x00));
    // 3 + 0 + 256: bytes count even when they form no frame, and an empty chunk adds nothing.
    EXPECT_EQ(Received(), "259");
    handler.resetAfterConnect();
    EXPECT_EQ(Received(), "0");
}

TEST_F(BinrModeTest, AddSelectedAddsEachMissingIdOnce) {
    Incoming({"6A", "02", "41", "88", "F5"});
    listsView.add(BinrIdList::Picked, "88");
    SelectIncoming({"F5", "88", "02"});
    lists.pickSelected();
    // New picks go behind the 88 already there, in the order of the incoming list, not in the
    // order of selection; the picked list is not sorted again. The second press finds all three
    // ids present and adds none.
    EXPECT_EQ(Items(BinrIdList::Picked), (Lines{"88", "02", "F5"}));
    lists.pickSelected();
    EXPECT_EQ(Items(BinrIdList::Picked), (Lines{"88", "02", "F5"}));
}

TEST_F(BinrModeTest, AddAllRestoresTheIncomingListInSortedOrder) {
    Incoming({"88", "02", "F5", "41"});
    lists.pickAll();
    listsView.select(BinrIdList::Picked, "41");
    lists.unpickSelected();
    EXPECT_EQ(Items(BinrIdList::Picked), (Lines{"02", "88", "F5"}));
    listsView.add(BinrIdList::Picked, "C0");  // left over from an earlier pick
    lists.pickAll();
    // Picking all replaces the picked list instead of adding to it: 41 comes back, and C0, which
    // is not among the incoming ids, goes.
    EXPECT_EQ(Items(BinrIdList::Picked), (Lines{"02", "41", "88", "F5"}));
}

TEST_F(BinrModeTest, RemoveTakesTheSelectedIdOrNothingAndRemoveAllEmpties) {
    for (const char* id : {"41", "02", "88"}) listsView.add(BinrIdList::Picked, id);
    // Nothing is selected yet, so this must leave the list alone rather than take, say, the first
    // id.
    lists.unpickSelected();
    EXPECT_EQ(Items(BinrIdList::Picked), (Lines{"41", "02", "88"})) << "nothing selected";
    listsView.select(BinrIdList::Picked, "88");
    lists.unpickSelected();
    EXPECT_EQ(Items(BinrIdList::Picked), (Lines{"41", "02"}));
    lists.unpickAll();
    EXPECT_TRUE(Items(BinrIdList::Picked).empty());
}

TEST_F(BinrModeTest, ClearEmptiesBothLists) {
    Incoming({"41", "88"});
    lists.pickAll();
    lists.Clear();
    EXPECT_TRUE(Items(BinrIdList::Incoming).empty());
    EXPECT_TRUE(Items(BinrIdList::Picked).empty());
    // The answer to IsPicked has to follow the emptied list, not remember the earlier pick.
    EXPECT_FALSE(lists.IsPicked("41"));
}

}  // namespace

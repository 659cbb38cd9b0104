// The BINR mode: the chunk handler that lists and records the frames of the caster's BINR stream,
// and the two id lists with their four buttons.
#include "app/BinrIdListsControls.h"
#include "app/ReceivedBytesLabel.h"
#include "binr/BinrFrameReader.h"
#include "stream/CaptureFiles.h"
#include "receiver/BinrChunkHandler.h"
#include "receiver/BinrIdLists.h"
#include "support/RecordingControls.h"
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
    BinrModeTest() {
        controls.setSortedList("BINRInList");
        controls.setText("BINRGetCnt", "0");
    }

    void Chunk(const Bytes& bytes) {
        // The dispatcher hands over its zero-filled 256-byte work buffer.
        ASSERT_LE(bytes.size(), 256u);
        std::uint8_t work[256] = {};
        std::copy(bytes.begin(), bytes.end(), work);
        handler.handleChunk({work, bytes.size()});
    }

    Lines Items(const char* list) const {
        Lines items;
        for (int i = 0; i < controls.itemCount(list); ++i) items.push_back(controls.itemText(list, i));
        return items;
    }

    Bytes BinrFile() const {
        const std::filesystem::path path = captures.pathOf(captures.binr);
        return std::filesystem::exists(path) ? readFileBytes(path) : Bytes{};
    }

    void Incoming(const Lines& ids) {
        for (const std::string& id : ids) lists.NoteIncoming(id);
    }
    void SelectIncoming(const Lines& ids) {
        for (const std::string& id : ids) controls.selectItem("BINRInList", controls.findItem("BINRInList", id));
    }

    QTemporaryDir folder;
    RecordingControls controls;
    BinrFrameReader reader;
    CaptureFiles captures{folder.path().toStdString()};
    BinrIdListsControls listsView{controls};
    BinrIdLists lists{listsView};
    ReceivedBytesLabel received{controls, "BINRGetCnt"};
    BinrChunkHandler handler{received, controls, reader, captures, lists};
};

TEST_F(BinrModeTest, TwoNewIdsInOneChunkAreLoggedAndListedSorted) {
    Chunk({0xAA, 0x10, 0x72, 0x01, 0x10, 0x03, 0x10, 0x41, 0x02, 0x03, 0x10, 0x03});
    EXPECT_EQ(controls.logLines(),
              (Lines{"**********Binr 72 Recieved**********", "**********Binr 41 Recieved**********"}));
    EXPECT_EQ(Items("BINRInList"), (Lines{"41", "72"}));
    EXPECT_EQ(controls.text("BINRGetCnt"), "12");
    EXPECT_TRUE(BinrFile().empty()) << "nothing picked, nothing recorded";
}

TEST_F(BinrModeTest, KnownIdIsLoggedAgainButListedOnce) {
    Chunk({0x10, 0x41, 0x01, 0x10, 0x03});
    Chunk({0x10, 0x41, 0x02, 0x10, 0x03});
    EXPECT_EQ(controls.logLines().size(), 2u);
    EXPECT_EQ(Items("BINRInList"), Lines{"41"});
    EXPECT_EQ(controls.text("BINRGetCnt"), "10");
}

TEST_F(BinrModeTest, PickedFramesAreRecordedRebuiltAndOthersAreNot) {
    controls.addItem("BINROutList", "22");
    // A picked frame split across two chunks with a doubled DLE in its body, an unpicked frame,
    // and bytes between frames.
    Chunk({0x10, 0x22, 0x10, 0x10});
    Chunk({0x05, 0x10, 0x03, 0x55, 0x10, 0x41, 0x07, 0x10, 0x03, 0x10, 0x22, 0xC8, 0x10, 0x03});
    EXPECT_EQ(BinrFile(), (Bytes{0x10, 0x22, 0x10, 0x10, 0x05, 0x10, 0x03, 0x10, 0x22, 0xC8, 0x10, 0x03}));
    EXPECT_EQ(Items("BINRInList"), (Lines{"22", "41"}));
    EXPECT_EQ(controls.text("BINRGetCnt"), "18");
}

// Frames the reader drops: one that fills its 4096-byte buffer, and a 0x52 whose body is not a
// whole number of its 7-byte records.
std::vector<Bytes> droppedFrames() {
    Bytes full{0x10, 0x50};
    full.resize(2 + 4095, 0x00);
    return {full, {0x10, 0x52, 0x01, 0x02, 0x03, 0x10, 0x03}};
}

TEST_F(BinrModeTest, DroppedFrameShowsAsFfAndIsNeverRecorded) {
    controls.addItem("BINROutList", "FF");
    std::size_t total = 0;
    for (const Bytes& stream : droppedFrames()) {
        for (std::size_t at = 0; at < stream.size(); at += 256)
            Chunk(Bytes(stream.begin() + at, stream.begin() + std::min(stream.size(), at + 256)));
        total += stream.size();
        EXPECT_EQ(controls.logLines().back(), "**********Binr FF Recieved**********");
    }
    EXPECT_EQ(controls.logLines().size(), 2u);
    EXPECT_EQ(Items("BINRInList"), Lines{"FF"});
    EXPECT_TRUE(BinrFile().empty()) << "a dropped frame is not a frame of id FF";
    EXPECT_EQ(controls.text("BINRGetCnt"), std::to_string(total));

    // A genuine frame with the id FF is recorded.
    Chunk({0x10, 0xFF, 0x01, 0x10, 0x03});
    EXPECT_EQ(BinrFile(), (Bytes{0x10, 0xFF, 0x01, 0x10, 0x03}));
}

TEST_F(BinrModeTest, CounterCountsEveryChunkAndResetsAfterConnect) {
    Chunk({0x01, 0x02, 0x03});
    Chunk({});
    Chunk(Bytes(256, 0x00));
    EXPECT_EQ(controls.text("BINRGetCnt"), "259");
    handler.resetAfterConnect();
    EXPECT_EQ(controls.text("BINRGetCnt"), "0");
}

TEST_F(BinrModeTest, AddSelectedAddsEachMissingIdOnce) {
    Incoming({"6A", "02", "41", "88", "F5"});
    controls.addItem("BINROutList", "88");
    SelectIncoming({"F5", "88", "02"});
    lists.pickSelected();
    EXPECT_EQ(Items("BINROutList"), (Lines{"88", "02", "F5"}));
    lists.pickSelected();
    EXPECT_EQ(Items("BINROutList"), (Lines{"88", "02", "F5"}));
}

TEST_F(BinrModeTest, AddAllRestoresTheIncomingListInSortedOrder) {
    Incoming({"88", "02", "F5", "41"});
    lists.pickAll();
    controls.selectItem("BINROutList", 1);
    lists.unpickSelected();
    EXPECT_EQ(Items("BINROutList"), (Lines{"02", "88", "F5"}));
    controls.addItem("BINROutList", "C0");  // left over from an earlier pick
    lists.pickAll();
    EXPECT_EQ(Items("BINROutList"), (Lines{"02", "41", "88", "F5"}));
}

TEST_F(BinrModeTest, RemoveTakesTheSelectedIdOrNothingAndRemoveAllEmpties) {
    for (const char* id : {"41", "02", "88"}) controls.addItem("BINROutList", id);
    lists.unpickSelected();
    EXPECT_EQ(Items("BINROutList"), (Lines{"41", "02", "88"})) << "nothing selected";
    controls.selectItem("BINROutList", 2);
    lists.unpickSelected();
    EXPECT_EQ(Items("BINROutList"), (Lines{"41", "02"}));
    lists.unpickAll();
    EXPECT_TRUE(Items("BINROutList").empty());
}

TEST_F(BinrModeTest, ClearEmptiesBothLists) {
    Incoming({"41", "88"});
    lists.pickAll();
    lists.Clear();
    EXPECT_TRUE(Items("BINRInList").empty());
    EXPECT_TRUE(Items("BINROutList").empty());
    EXPECT_FALSE(lists.IsPicked("41"));
}

}  // namespace

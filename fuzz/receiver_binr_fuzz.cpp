// The BINR mode's chunk handler on arbitrary streams with every id picked: the incoming id list
// holds each id once, as two upper-case hex digits, in sorted order.
#include "FuzzControls.h"
#include "FuzzInput.h"
#include "app/BinrIdListsControls.h"
#include "app/ReceivedBytesLabel.h"
#include "caster/CaptureFiles.h"
#include "receiver/BinrChunkHandler.h"

#include <cstdlib>
#include <filesystem>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path folder = CaptureFolder("bench-fuzz-binr", "binr1.dat");
    FuzzControls controls;
    controls.setSortedList(BinrIdListsControls::kIncoming);
    static const char kHex[] = "0123456789ABCDEF";
    for (int id = 0; id < 256; ++id)
        controls.addItem(BinrIdListsControls::kPicked, std::string{kHex[id >> 4], kHex[id & 15]});
    BinrFrameReader reader;
    CaptureFiles captures(folder);
    BinrIdListsControls idsView(controls);
    BinrIdLists ids(idsView);
    ReceivedBytesLabel received(controls, "BINRGetCnt");
    BinrChunkHandler handler(received, controls, reader, captures, ids);
    ForEachChunk(data, size, 256, [&](const std::uint8_t* bytes, int count) {
        handler.handleChunk({bytes, static_cast<std::size_t>(count)});
    });

    std::string previous;
    for (int i = 0; i < controls.itemCount(BinrIdListsControls::kIncoming); ++i) {
        const std::string id = controls.itemText(BinrIdListsControls::kIncoming, i);
        if (id.size() != 2 || std::string_view(kHex).find(id[0]) == std::string_view::npos ||
            std::string_view(kHex).find(id[1]) == std::string_view::npos || (i > 0 && id <= previous))
            std::abort();
        previous = id;
    }
    return 0;
}

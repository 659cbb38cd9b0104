// The BINR mode's chunk handler on arbitrary streams with every id picked: every id it lists is
// two upper-case hex digits, listed once, and it counts every byte it was given.
#include "CheckedBinrIdLists.h"
#include "support/RecordingReceivedBytes.h"
#include "DroppedLog.h"
#include "FuzzInput.h"
#include "stream/CaptureFiles.h"
#include "receiver/BinrChunkHandler.h"

#include <cstdlib>
#include <filesystem>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The frames of picked ids are captured: the capture of a frame is under test here.
    const std::filesystem::path folder = CaptureFolder("bench-fuzz-binr", "binr1.dat");
    CheckedBinrIdLists idsView;
    static const char kHex[] = "0123456789ABCDEF";
    for (int id = 0; id < 256; ++id) idsView.add(BinrIdList::Picked, std::string{kHex[id >> 4], kHex[id & 15]});
    RecordingReceivedBytes received;
    DroppedLog log;
    BinrFrameReader reader;
    CaptureFiles captures(folder);
    BinrIdLists ids(idsView);
    BinrChunkHandler handler(received, log, reader, captures, ids);
    std::uint64_t fed = 0;
    ForEachChunk(data, size, 256, [&](const std::uint8_t* bytes, int count) {
        handler.handleChunk({bytes, static_cast<std::size_t>(count)});
        fed += static_cast<std::uint64_t>(count);
    });
    if (received.shown != fed) std::abort();
    return 0;
}

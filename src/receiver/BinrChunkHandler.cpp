/*
 * Feeds the chunk to the reader byte by byte and acts whenever a byte ends a frame. The reader
 * keeps its state between calls, so a frame may span chunks.
 */
#include "receiver/BinrChunkHandler.h"

#include <string>

namespace {
std::string hexId(std::uint8_t id) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    return {kDigits[id >> 4], kDigits[id & 0x0F]};
}
}  // namespace

void BinrChunkHandler::handleChunk(std::span<const std::uint8_t> chunk) {
    for (const std::uint8_t byte : chunk) {
        const int result = reader_.PushByte(byte);
        if (result == 0) continue;
        // The low byte is the id; a result of -1 gives 0xFF, listed as FF.
        const auto id = static_cast<std::uint8_t>(result & 0xFF);
        const std::string hex = hexId(id);
        log_.appendLog("**********Binr " + hex + " Recieved**********");
        ids_.NoteIncoming(hex);
        // Capture takes the frame from the reader itself, so it comes before the next byte is
        // pushed.
        if (result > 0 && ids_.IsPicked(hex)) captures_.CaptureBinrFrame(id, reader_);
    }
    received_.add(chunk.size());
}

// The BINR mode's chunk handler: reads the frames of each chunk from the caster with the
// caster-stream frame reader, logs the id of every frame that ends, lists new ids as incoming,
// records the frames of picked ids in the binr capture file (from where the relay sends them to
// the receiver) and counts the bytes received on the BINR page.
#pragma once

#include "binr/BinrFrameReader.h"
#include "stream/CaptureFiles.h"
#include "stream/StreamPage.h"
#include "platform/OperatorLogView.h"
#include "platform/ReceivedBytesCount.h"
#include "receiver/BinrIdLists.h"

#include <cstdint>
#include <span>

class BinrChunkHandler : public StreamPage {
public:
    // All five outlive the handler.
    BinrChunkHandler(ReceivedBytesView& received, OperatorLogView& log, BinrFrameReader& reader, CaptureFiles& captures,
                     BinrIdLists& ids)
        : received_(received), log_(log), reader_(reader), captures_(captures), ids_(ids) {}

    // A frame the reader dropped is logged and listed as FF but never recorded: its bytes are
    // not a whole frame.
    void handleChunk(std::span<const std::uint8_t> chunk) override;
    // After a successful connect: the received-bytes counter back to "0".
    void resetAfterConnect() override { received_.reset(); }

    // The bytes received since the last successful connect.
    std::uint64_t receivedBytes() const { return received_.total(); }

private:
    ReceivedBytesCount received_;
    OperatorLogView& log_;
    BinrFrameReader& reader_;
    CaptureFiles& captures_;
    BinrIdLists& ids_;
};

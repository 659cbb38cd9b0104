// The BINR mode's chunk handler: reads the frames of each chunk from the caster with the
// caster-stream frame reader, logs the id of every frame that ends, lists new ids in BINRInList,
// records the frames of picked ids in the binr capture file (from where the relay sends them to
// the receiver) and counts the bytes received in BINRGetCnt.
#pragma once

#include "binr/BinrFrameReader.h"
#include "caster/CaptureFiles.h"
#include "caster/StreamPage.h"
#include "platform/ControlsByName.h"
#include "receiver/BinrIdLists.h"

#include <cstdint>
#include <span>

class BinrChunkHandler : public StreamPage {
public:
    // All four outlive the handler.
    BinrChunkHandler(ControlsByName& controls, BinrFrameReader& reader, CaptureFiles& captures, BinrIdLists& ids)
        : controls_(controls), reader_(reader), captures_(captures), ids_(ids) {}

    // A frame the reader dropped is logged and listed as FF but never recorded: its bytes are
    // not a whole frame.
    void handleChunk(std::span<const std::uint8_t> chunk) override;
    // After a successful connect: the received-bytes counter back to "0".
    void resetAfterConnect() override { controls_.setText("BINRGetCnt", "0"); }

private:
    ControlsByName& controls_;
    BinrFrameReader& reader_;
    CaptureFiles& captures_;
    BinrIdLists& ids_;
};

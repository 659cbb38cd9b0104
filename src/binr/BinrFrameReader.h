// Turns a byte stream of plain BINR frames (DLE id body DLE ETX, every DLE of the body doubled)
// into frames, one byte at a time, and copies the fields of the messages the bench knows into the
// records below. A completed frame stays readable in `buffer` (id at 0, body from 1) with `count`
// bytes, the id included, until the next byte that starts a frame or the next Reset. Checked
// frames are not recognised. Never allocates; nothing is written outside `buffer` or a record,
// whatever the stream holds. Frames are written with the free-standing frame writer.
#pragma once

#include "binr/BinrRecords.h"

#include <array>
#include <cstdint>

class BinrFrameReader {
public:
    static constexpr std::uint32_t kBufferSize = 4096;

    // Forgets a frame being read. The buffer's bytes and the records stay as they are.
    void Reset();

    // Takes the next byte of the stream. 0 while no frame ends with this byte; the frame's id when
    // this byte completed it (so 0 also for a frame whose id is 0); -1 when this byte ended a frame
    // that is dropped: the buffer filled up (4096 bytes with the id), or a 0x52 or 0x93 body that
    // does not fit its record.
    int PushByte(std::uint8_t b);

    // Copies the fields of the frame held in `buffer` into the record of its id; the id, or -1
    // when a 0x52 or 0x93 body does not fit (its record is then left as it was).
    int DecodeFields();

    // Body bytes of the frame held in `buffer` (the id not counted).
    std::uint32_t bodyLength() const { return count == 0 ? 0 : count - 1; }

    // Records of the last frame of each known id.
    Msg88 msg88;
    Msg60 msg60;
    Msg46 msg46;
    Msg43 msg43;
    Msg70 msg70;
    Msg41 msg41;
    Msg6F msg6F;
    Msg93 msg93;
    Msg52 msg52;

    std::array<std::uint8_t, kBufferSize> buffer{};
    std::uint32_t count = 0;
    bool dle_pending = false;
    bool in_frame = false;
};

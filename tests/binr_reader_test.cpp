// The frame reader byte by byte: results, the frame held in the buffer, the state between frames,
// the buffer's edge, and the fields copied into every record.
#include "binr/BinrFrameReader.h"
#include "binr/BinrFrameWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Pushes every byte and returns the result of each push.
std::vector<int> pushAll(BinrFrameReader& reader, const Bytes& stream) {
    // There is one result per byte, so back() belongs to the last byte and needs a stream that is
    // not empty. The reader keeps its state between calls, so a test may split a frame over two of
    // them.
    std::vector<int> results;
    for (std::uint8_t b : stream) results.push_back(reader.PushByte(b));
    return results;
}

// count includes the id at buffer[0], so the body is the count - 1 bytes from buffer[1] on.
// Without the check for 0 the range would end before it begins. An unfinished frame can be looked
// at too, since its bytes are stored as they arrive.
Bytes heldBody(const BinrFrameReader& reader) {
    if (reader.count == 0) return {};
    return Bytes(reader.buffer.begin() + 1, reader.buffer.begin() + reader.count);
}

// A plain frame built by hand: DLE id body(DLE doubled) DLE ETX.
Bytes frame(std::uint8_t id, const Bytes& body) {
    // The id is not doubled, so it must not be 0x10, which would read as an ignored DLE pair. Id
    // 0x62 with the body {0x10} gives 10 62 10 10 10 03.
    Bytes out{0x10, id};
    for (std::uint8_t b : body) {
        out.push_back(b);
        if (b == 0x10) out.push_back(0x10);
    }
    out.push_back(0x10);
    out.push_back(0x03);
    return out;
}

// Values wrap after 0xFF: a length of 259 from 0x80 passes 0xFF and goes on from 0x00.
// Neighbouring bytes differ, so a field read from a wrong offset or in a wrong byte order shows up
// as a wrong value.
Bytes sequence(std::size_t length, std::uint8_t first) {
    Bytes body(length);
    for (std::size_t i = 0; i < length; ++i) body[i] = static_cast<std::uint8_t>(first + i);
    return body;
}

// One stream and what it must leave behind. count is the body's size plus one for the id, or 0
// when no frame was started.
struct StreamCase {
    const char* name;
    Bytes stream;
    int lastResult;       // result of the last byte
    int nonzeroResults;   // how many pushes gave a nonzero result
    std::uint32_t count;  // reader's count afterwards
    Bytes body;           // body held afterwards
};

// The last result alone cannot tell whether a frame completed: id 0x00 completes with 0, and a
// byte after the end marker gives 0 as well. The number of nonzero results and the held bytes
// settle those rows.
TEST(BinrFrameReader, StreamsGiveTheirResultsAndBodies) {
    const StreamCase cases[] = {
        {"doubled DLE in the body",
         {0x10, 0x62, 0x01, 0x05, 0x10, 0x10, 0x07, 0x10, 0x03},
         0x62,
         1,
         5,
         {0x01, 0x05, 0x10, 0x07}},
        {"DLE DLE DLE ETX outside a frame", {0x10, 0x10, 0x10, 0x03}, 0, 0, 0, {}},
        {"DLE ETX outside a frame", {0x10, 0x03}, 0, 0, 0, {}},
        {"id 0x00 completes with result 0", {0x10, 0x00, 0xAA, 0x10, 0x03}, 0, 0, 2, {0xAA}},
        {"lone DLE inside a frame is dropped", {0x10, 0x41, 0xAA, 0x10, 0xBB, 0x10, 0x03}, 0x41, 1, 3, {0xAA, 0xBB}},
        {"ETX inside a frame is data", {0x10, 0x62, 0x03, 0x05, 0x10, 0x03}, 0x62, 1, 3, {0x03, 0x05}},
        {"empty body", {0x10, 0x27, 0x10, 0x03}, 0x27, 1, 1, {}},
        {"bytes between frames are ignored",
         {0xAA, 0x03, 0xBB, 0x10, 0x62, 0x01, 0x10, 0x03, 0x55, 0x03},
         0,
         1,
         2,
         {0x01}},
        {"DLE DLE pair outside hides the next byte", {0x10, 0x10, 0x62, 0x01, 0x10, 0x03}, 0, 0, 0, {}},
        {"body of one DLE", {0x10, 0x62, 0x10, 0x10, 0x10, 0x03}, 0x62, 1, 2, {0x10}},
        {"id 0xFF gives 255", {0x10, 0xFF, 0x01, 0x10, 0x03}, 255, 1, 2, {0x01}},
        {"an unfinished frame completes nothing", {0x10, 0x62, 0x01, 0x02}, 0, 0, 3, {0x01, 0x02}},
    };
    // Each row gets a new reader, because the count and buffer of a finished frame stay in place
    // and would show through in a row that starts no frame.
    for (const StreamCase& c : cases) {
        BinrFrameReader reader;
        const std::vector<int> results = pushAll(reader, c.stream);
        // This counts -1 as well as ids, so an unexpected drop fails the row too.
        int nonzero = 0;
        for (int r : results) nonzero += r != 0;
        EXPECT_EQ(results.back(), c.lastResult) << c.name;
        EXPECT_EQ(nonzero, c.nonzeroResults) << c.name;
        EXPECT_EQ(reader.count, c.count) << c.name;
        EXPECT_EQ(heldBody(reader), c.body) << c.name;
    }
}

// The two flags together give four states: idle, idle after a DLE, in a frame, and in a frame
// after a DLE. The steps share one reader, so their order matters: each expected pair follows from
// the state the step before it left.
TEST(BinrFrameReader, StateFlagsFollowTheBytes) {
    BinrFrameReader reader;
    struct Step {
        std::uint8_t byte;
        bool in_frame, dle_pending;
    };
    const Step steps[] = {
        {0x10, false, true},                                              // Idle-DLE
        {0x10, false, false},                                             // pair ignored
        {0x10, false, true},  {0x03, false, false},                       // ignored
        {0x10, false, true},  {0x62, true, false},                        // start
        {0x03, true, false},  {0x10, true, true},                         // In-frame-DLE
        {0x10, true, false},  {0x10, true, true},   {0x07, true, false},  // lone DLE dropped
        {0x10, true, true},   {0x03, false, false},                       // end
    };
    for (const Step& s : steps) {
        reader.PushByte(s.byte);
        // The cast makes a failure print the byte as a number and not as a character.
        EXPECT_EQ(reader.in_frame, s.in_frame) << int(s.byte);
        EXPECT_EQ(reader.dle_pending, s.dle_pending) << int(s.byte);
    }
    // The frame's bytes after the id were 03, 10 10, 10 07 and 10 03: a data byte, a doubled DLE
    // stored once, a 0x07 whose DLE is dropped, and the end marker, which is not stored.
    EXPECT_EQ(heldBody(reader), (Bytes{0x03, 0x10, 0x07}));
}

// Outside a frame DLE 0x62 would be a start. Inside one, the byte after a DLE ends the frame if it
// is 0x03 and is otherwise stored as data.
TEST(BinrFrameReader, DleInsideAFrameDoesNotStartAnother) {
    BinrFrameReader reader;
    // DLE 0x62 inside the frame keeps 0x62 as data; the frame goes on.
    const std::vector<int> results = pushAll(reader, {0x10, 0x41, 0x01, 0x10, 0x62, 0x02, 0x10, 0x03});
    EXPECT_EQ(results.back(), 0x41);
    EXPECT_EQ(heldBody(reader), (Bytes{0x01, 0x62, 0x02}));
}

TEST(BinrFrameReader, ResetForgetsTheFrameButKeepsBufferAndRecords) {
    BinrFrameReader reader;
    // A completed frame fills a record first, so that the test can see it survive the reset:
    // system 2, then the masks 0x1234 and 0x12345678.
    pushAll(reader, frame(0x6F, {0x02, 0x34, 0x12, 0x78, 0x56, 0x34, 0x12}));
    // This frame is left open with its id and two bytes stored and a DLE pending, so the count and
    // both flags have something to clear.
    pushAll(reader, {0x10, 0x62, 0xAB, 0xCD, 0x10});
    ASSERT_TRUE(reader.in_frame);
    reader.Reset();
    EXPECT_EQ(reader.count, 0u);
    EXPECT_FALSE(reader.in_frame);
    EXPECT_FALSE(reader.dle_pending);
    // The count is 0 now, but the bytes behind it are still those of the abandoned frame: 62 AB
    // CD.
    EXPECT_EQ(reader.buffer[0], 0x62);
    EXPECT_EQ(reader.buffer[2], 0xCD);
    EXPECT_EQ(reader.msg6F.system, 2);
    // The pending DLE was forgotten: 0x03 no longer ends anything, and the next frame reads cleanly.
    EXPECT_EQ(reader.PushByte(0x03), 0);
    EXPECT_EQ(pushAll(reader, frame(0x41, {0x09})).back(), 0x41);
    EXPECT_EQ(heldBody(reader), Bytes{0x09});
}

TEST(BinrFrameReader, BufferEdge) {
    // id + 4094 body bytes = 4095 held: completes normally.
    {
        BinrFrameReader reader;
        Bytes body(4094);
        // The values run from 0x20 to 0xE7 and so miss 0x10, which lets the body go into the
        // stream without doubling and keeps stream bytes and stored bytes equal in number.
        for (std::size_t i = 0; i < body.size(); ++i) body[i] = static_cast<std::uint8_t>(0x20 + i % 200);
        Bytes stream{0x10, 0x62};
        stream.insert(stream.end(), body.begin(), body.end());
        stream.insert(stream.end(), {0x10, 0x03});
        EXPECT_EQ(pushAll(reader, stream).back(), 0x62);
        EXPECT_EQ(reader.count, 4095u);
        EXPECT_EQ(heldBody(reader), body);
    }
    // The 4096th stored byte ends the frame with -1; the end marker after it is then ignored.
    {
        BinrFrameReader reader;
        Bytes stream{0x10, 0x62};
        // The id and 4094 bytes make 4095 stored, one short of the limit, so none of these pushes
        // may give a result yet.
        stream.insert(stream.end(), 4094, 0x55);
        std::vector<int> results = pushAll(reader, stream);
        for (int r : results) ASSERT_EQ(r, 0);
        // The result comes with the byte that reaches the limit, without waiting for an end
        // marker. That byte is still counted, which is why the count reads 4096 and not 4095.
        EXPECT_EQ(reader.PushByte(0x56), -1);
        EXPECT_EQ(reader.count, 4096u);
        EXPECT_FALSE(reader.in_frame);
        EXPECT_FALSE(reader.dle_pending);
        // The drop has already left the frame, so DLE ETX arrives outside one: it gives no second
        // result and does not touch the count.
        EXPECT_EQ(reader.PushByte(0x10), 0);
        EXPECT_EQ(reader.PushByte(0x03), 0);
        EXPECT_EQ(reader.count, 4096u);
        // The next start begins afresh.
        EXPECT_EQ(pushAll(reader, frame(0x41, {0x01})).back(), 0x41);
        EXPECT_EQ(reader.count, 2u);
    }
    // A doubled DLE counts as one stored byte, also at the edge.
    {
        BinrFrameReader reader;
        Bytes stream{0x10, 0x62};
        // 8188 stream bytes become 4094 stored ones. If both copies of a DLE were counted, the
        // frame would be dropped halfway through.
        for (int i = 0; i < 4094; ++i) stream.insert(stream.end(), {0x10, 0x10});
        stream.insert(stream.end(), {0x10, 0x03});
        EXPECT_EQ(pushAll(reader, stream).back(), 0x62);
        EXPECT_EQ(reader.count, 4095u);
    }
}

// Each field's bytes written out by hand, little-endian: doubles, floats and the extended real.
TEST(BinrFrameReader, Msg88NamedFieldsAndExtendedTime) {
    BinrFrameReader reader;
    Bytes body;
    // Appends raw bytes, so the expected layout does not depend on how the host stores its
    // numbers. The order of the calls is the order of the fields in the message.
    const auto put = [&body](std::initializer_list<std::uint8_t> bytes) { body.insert(body.end(), bytes); };
    put({0, 0, 0, 0, 0, 0, 0xE0, 0x3F});           // latitude 0.5
    put({0, 0, 0, 0, 0, 0, 0, 0xC0});              // longitude -2.0
    put({0, 0, 0, 0, 0, 0x40, 0x59, 0x40});        // height 101.0
    put({0, 0, 0x20, 0x40});                       // RMS 2.5
    // The last two bytes are the exponent 0x4008, which is 16392 and less the bias of 16383 gives
    // 9. The mantissa 0xFA << 56 stands for 250 / 128, and 250 / 128 * 512 = 1000.
    put({0, 0, 0, 0, 0, 0, 0, 0xFA, 0x08, 0x40});  // time of week 1000.0 ms, 0xFA << 56 scaled by 2^9
    put({0x10, 0x08});                             // week 2064, with a DLE that the frame doubles
    put({0, 0, 0, 0, 0, 0, 0xF0, 0x3F});           // latitude velocity 1.0
    put({0, 0, 0, 0, 0, 0, 0xF0, 0xBF});           // longitude velocity -1.0
    put({0, 0, 0, 0, 0, 0, 0x24, 0x40});           // height velocity 10.0
    put({0, 0, 0xC0, 0xBF});                       // frequency deviation -1.5
    put({0x81});                                   // status
    ASSERT_EQ(body.size(), 69u);
    EXPECT_EQ(pushAll(reader, frame(0x88, body)).back(), 0x88);
    // 69 body bytes and the id. The week's 0x10 went over the line twice, so 71 would mean that
    // its second copy had been stored.
    EXPECT_EQ(reader.count, 70u);
    const Msg88& m = reader.msg88;
    // Exact comparison works here because the chosen values can all be written exactly in binary.
    EXPECT_EQ(m.latitude, 0.5);
    EXPECT_EQ(m.longitude, -2.0);
    EXPECT_EQ(m.height, 101.0);
    EXPECT_EQ(m.rms_error, 2.5f);
    // The ten raw bytes are kept beside the converted value. They start at body offset 28, after
    // three doubles and a float.
    EXPECT_EQ(Bytes(m.time_of_week_ext.begin(), m.time_of_week_ext.end()), Bytes(body.begin() + 28, body.begin() + 38));
    EXPECT_EQ(m.time_of_week, 1000.0);
    EXPECT_EQ(m.week, 2064u);
    EXPECT_EQ(m.latitude_velocity, 1.0);
    EXPECT_EQ(m.longitude_velocity, -1.0);
    EXPECT_EQ(m.height_velocity, 10.0);
    EXPECT_EQ(m.frequency_deviation, -1.5f);
    EXPECT_EQ(m.status, 0x81);
    // Read as a signed byte, the same status is 0x81 - 256 = -127.
    EXPECT_EQ(static_cast<std::int8_t>(m.status), -127);
}

TEST(BinrFrameReader, ShortFramesReadStaleBufferPositions) {
    BinrFrameReader reader;
    // 69 bytes is the length of a full 0x88 body, so the filler sets every buffer position that
    // the 0x88 record is read from. Both frames must go through the same reader.
    Bytes filler(69, 0x00);
    filler[68] = 0x01;  // lands on buffer[69]
    pushAll(reader, frame(0x62, filler));
    // The short frame brings the latitude's two lowest bytes; the rest are the earlier frame's zeros.
    EXPECT_EQ(pushAll(reader, frame(0x88, {0xAA, 0xBB})).back(), 0x88);
    // The count gives the short frame's true length of id and two bytes, although the record below
    // was filled from positions beyond it.
    EXPECT_EQ(reader.count, 3u);
    // The status comes from buffer[69], where the earlier frame left its 0x01.
    EXPECT_EQ(reader.msg88.status, 0x01);
    // The bits are compared and not the value, since 0xBBAA as a double is a tiny number that
    // would say little in a failure message.
    std::uint64_t latitudeBits = 0;
    std::memcpy(&latitudeBits, &reader.msg88.latitude, sizeof latitudeBits);
    EXPECT_EQ(latitudeBits, 0x000000000000BBAAu);
}

// The bytes rise by one, so each expected number tells which body offsets it came from. In the
// first frame 0x06050403 is offsets 2 to 5, lowest byte first.
TEST(BinrFrameReader, SmallRecords) {
    BinrFrameReader reader;
    EXPECT_EQ(pushAll(reader, frame(0x60, sequence(10, 0x01))).back(), 0x60);
    EXPECT_EQ(reader.msg60.b0, 0x01);
    EXPECT_EQ(reader.msg60.b1, 0x02);
    EXPECT_EQ(reader.msg60.b2, 0x06050403u);
    EXPECT_EQ(reader.msg60.b6, 0x0A090807u);

    EXPECT_EQ(pushAll(reader, frame(0x46, sequence(10, 0xA0))).back(), 0x46);
    EXPECT_EQ(reader.msg46.b0, 0xA3A2A1A0u);
    EXPECT_EQ(reader.msg46.b4, 0xA4);
    EXPECT_EQ(reader.msg46.b5, 0xA5);
    EXPECT_EQ(reader.msg46.b6, 0xA7A6u);
    EXPECT_EQ(reader.msg46.b8, 0xA8);
    EXPECT_EQ(reader.msg46.b9, 0xA9);

    // This body begins with 0x10, which the frame doubles; a second stored copy would shift all
    // three numbers.
    EXPECT_EQ(pushAll(reader, frame(0x41, sequence(12, 0x10))).back(), 0x41);
    EXPECT_EQ(reader.msg41.b0, 0x13121110u);
    EXPECT_EQ(reader.msg41.b4, 0x17161514u);
    EXPECT_EQ(reader.msg41.b8, 0x1B1A1918u);

    // The body runs from 0x30 to 0x45, and the record's 21 bytes start at 0x31: the first body
    // byte is not among them.
    EXPECT_EQ(pushAll(reader, frame(0x70, sequence(22, 0x30))).back(), 0x70);
    EXPECT_EQ(Bytes(reader.msg70.bytes.begin(), reader.msg70.bytes.end()), sequence(21, 0x31));

    // The layout is one byte, then two, then four: 3F 00 gives 0x003F and 00 00 10 80 gives
    // 0x80100000, again with a DLE to undouble.
    EXPECT_EQ(pushAll(reader, frame(0x6F, {0x01, 0x3F, 0x00, 0x00, 0x00, 0x10, 0x80})).back(), 0x6F);
    EXPECT_EQ(reader.msg6F.system, 1);
    EXPECT_EQ(reader.msg6F.message_mask, 0x003Fu);
    EXPECT_EQ(reader.msg6F.satellite_mask, 0x80100000u);
}

// The first body byte picks which flags the second one sets. Subtypes 0 and 2 share the value
// field, and one reader takes all three frames so that whatever a frame leaves alone stays
// visible.
TEST(BinrFrameReader, Msg43BySubtype) {
    BinrFrameReader reader;
    EXPECT_EQ(pushAll(reader, frame(0x43, {0x00, 0x8F, 0x04, 0x03, 0x02, 0x01})).back(), 0x43);
    // This is a copy, so it has to be taken again after each frame.
    Msg43 m = reader.msg43;
    EXPECT_EQ(m.subtype, 0);
    EXPECT_EQ(m.flags0, 0x8F);
    // 0x8F has bits 0 to 3 and bit 7 set.
    EXPECT_TRUE(m.flags0_bit0 && m.flags0_bit1 && m.flags0_bit2 && m.flags0_bit3 && m.flags0_bit7);
    EXPECT_EQ(m.value, 0x01020304u);
    EXPECT_EQ(m.flags2, 0);

    pushAll(reader, frame(0x43, {0x02, 0x50, 0x0D, 0x0C, 0x0B, 0x0A}));
    m = reader.msg43;
    EXPECT_EQ(m.subtype, 2);
    EXPECT_EQ(m.flags2, 0x50);
    EXPECT_TRUE(m.flags2_bit4 && m.flags2_bit6);
    EXPECT_FALSE(m.flags2_bit5 || m.flags2_bit7);
    EXPECT_EQ(m.value, 0x0A0B0C0Du);
    EXPECT_EQ(m.flags0, 0x8F);  // subtype 2 leaves the subtype-0 flags alone
    EXPECT_TRUE(m.flags0_bit7);

    // A subtype other than 0 and 2 is recorded, but its flags and value are not: the FF bytes
    // leave no trace.
    pushAll(reader, frame(0x43, {0x07, 0x00, 0xFF, 0xFF, 0xFF, 0xFF}));
    m = reader.msg43;
    EXPECT_EQ(m.subtype, 7);
    EXPECT_EQ(m.value, 0x0A0B0C0Du);
    EXPECT_EQ(m.flags0, 0x8F);
    EXPECT_EQ(m.flags2, 0x50);
}

TEST(BinrFrameReader, Msg52BodiesOfSevenByteRecords) {
    BinrFrameReader reader;
    EXPECT_EQ(pushAll(reader, frame(0x52, sequence(14, 0x01))).back(), 0x52);
    EXPECT_EQ(reader.msg52.records_count, 2);
    EXPECT_EQ(Bytes(reader.msg52.records.begin(), reader.msg52.records.begin() + 14), sequence(14, 0x01));
    // A snapshot to show that a dropped frame changes neither the count nor the stored bytes.
    const Msg52 before = reader.msg52;

    struct Case {
        std::size_t length;
        int result;
    };
    // 8 and 13 are not whole records of seven. 259 and 266 are, but they make 37 and 38 records,
    // more than are accepted.
    const Case dropped[] = {{8, -1}, {13, -1}, {259, -1}, {266, -1}};
    for (const Case& c : dropped) {
        EXPECT_EQ(pushAll(reader, frame(0x52, sequence(c.length, 0x80))).back(), c.result) << c.length;
        EXPECT_EQ(reader.msg52.records_count, before.records_count) << c.length;
        EXPECT_EQ(reader.msg52.records, before.records) << c.length;
    }

    // 36 records is the most that passes. The frame also shows that the drops before it did not
    // disturb the reader.
    EXPECT_EQ(pushAll(reader, frame(0x52, sequence(252, 0x02))).back(), 0x52);
    EXPECT_EQ(reader.msg52.records_count, 36);
    EXPECT_EQ(Bytes(reader.msg52.records.begin(), reader.msg52.records.begin() + 252), sequence(252, 0x02));

    // Zero is a multiple of seven, so an empty body is accepted and sets the count to 0.
    EXPECT_EQ(pushAll(reader, frame(0x52, {})).back(), 0x52);
    EXPECT_EQ(reader.msg52.records_count, 0);
}

// Builds a 16-byte header and five bytes per entry: a number, then a four-byte value. Entry 1 is
// 101 followed by 04 05 06 07, which reads back as 0x07060504. With many entries both parts wrap
// at 256.
Bytes msg93Body(int entries, std::uint8_t seed) {
    Bytes body = sequence(16, seed);
    for (int k = 0; k < entries; ++k) {
        body.push_back(static_cast<std::uint8_t>(100 + k));
        for (int i = 0; i < 4; ++i) body.push_back(static_cast<std::uint8_t>(k * 4 + i));
    }
    return body;
}

TEST(BinrFrameReader, Msg93HeaderAndEntries) {
    BinrFrameReader reader;
    EXPECT_EQ(pushAll(reader, frame(0x93, msg93Body(0, 0x40))).back(), 0x93);
    EXPECT_EQ(reader.msg93.entries, 0);
    EXPECT_EQ(Bytes(reader.msg93.header.begin(), reader.msg93.header.end()), sequence(16, 0x40));

    // 24 entries fill the record. The last has number 100 + 23 and value bytes 92 to 95, that is
    // 5C to 5F.
    EXPECT_EQ(pushAll(reader, frame(0x93, msg93Body(24, 0x50))).back(), 0x93);
    EXPECT_EQ(reader.msg93.entries, 24);
    EXPECT_EQ(reader.msg93.number[0], 100);
    EXPECT_EQ(reader.msg93.value[0], 0x03020100u);
    EXPECT_EQ(reader.msg93.number[23], 123);
    EXPECT_EQ(reader.msg93.value[23], 0x5F5E5D5Cu);
    const Msg93 before = reader.msg93;

    // The longest body is 16 + 200 * 5 = 1016 bytes, well inside the frame buffer, so its -1 comes
    // from the entry count and not from the buffer's edge.
    const Bytes dropped[] = {
        sequence(15, 0x60),   // shorter than the header
        sequence(18, 0x60),   // 2 bytes after the header
        msg93Body(25, 0x60),  // more entries than the record holds
        msg93Body(200, 0x60),
    };
    for (const Bytes& body : dropped) {
        EXPECT_EQ(pushAll(reader, frame(0x93, body)).back(), -1) << body.size();
        // All four fields are compared, so a frame that was copied in part before being refused
        // would be noticed.
        EXPECT_EQ(reader.msg93.entries, before.entries);
        EXPECT_EQ(reader.msg93.header, before.header);
        EXPECT_EQ(reader.msg93.number, before.number);
        EXPECT_EQ(reader.msg93.value, before.value);
    }

    EXPECT_EQ(pushAll(reader, frame(0x93, msg93Body(2, 0x70))).back(), 0x93);
    EXPECT_EQ(reader.msg93.entries, 2);
    EXPECT_EQ(reader.msg93.number[1], 101);
    EXPECT_EQ(reader.msg93.value[1], 0x07060504u);
    EXPECT_EQ(reader.msg93.number[23], 123);  // entries past the count keep their old content
}

// A frame is written while another is half read, to show that reader and writer share no state.
TEST(BinrFrameReader, WritingAFrameLeavesAFrameBeingReadAsItWas) {
    BinrFrameReader reader;
    pushAll(reader, {0x10, 0x62, 0x01});
    std::uint8_t out[16] = {};
    const std::uint8_t body[] = {0x10};
    // The one-byte body is itself a DLE, so the frame is 10 41 10 10 10 03, six bytes.
    EXPECT_EQ(BinrFrameWriter::WriteFrame(0x41, body, 1, out, sizeof out), 6);
    EXPECT_TRUE(reader.in_frame);
    EXPECT_EQ(reader.count, 2u);
    // The interrupted frame goes on where it stopped, with 0x01 already stored.
    EXPECT_EQ(pushAll(reader, {0x05, 0x10, 0x03}).back(), 0x62);
    EXPECT_EQ(heldBody(reader), (Bytes{0x01, 0x05}));
}

}  // namespace

/*
 * Takes a BINR stream apart byte by byte and unpacks each completed frame into the record of its
 * id. PushByte strips the DLE framing and gathers the id and the body in the buffer; the closing
 * DLE ETX hands over to DecodeFields, which reads fixed offsets of that buffer. The pending DLE,
 * the in-frame flag and the count carry the state from one byte to the next, so a frame may arrive
 * in pieces of any size.
 */
#include "binr/BinrFrameReader.h"

#include "binr/DoubleFromExtended.h"

#include <algorithm>
#include <bit>

namespace {

constexpr std::uint8_t kDle = 0x10;
constexpr std::uint8_t kEtx = 0x03;

// Little-endian values of the body held in the buffer (body byte p is buffer[1 + p]). Every
// position read below is a constant well inside the buffer, so stale bytes of earlier frames may be
// read but never bytes outside it.
template <class T>
T bodyValue(const std::array<std::uint8_t, BinrFrameReader::kBufferSize>& buffer, std::size_t position) {
    static_assert(sizeof(T) <= 8);
    std::uint64_t value = 0;
    // Starts at the highest byte and shifts it up, so the bytes 34 12 give 0x1234 whatever the
    // byte order or alignment rules of the machine.
    for (std::size_t i = sizeof(T); i-- > 0;) value = (value << 8) | buffer[1 + position + i];
    return static_cast<T>(value);
}

}  // namespace

void BinrFrameReader::Reset() {
    count = 0;
    dle_pending = false;
    in_frame = false;
}

int BinrFrameReader::PushByte(std::uint8_t b) {
    // Outside a frame, a DLE followed by anything but ETX or DLE opens one. DLE ETX there is the
    // tail of a frame whose start was missed, and DLE DLE is a doubled body byte. The opening byte
    // is the id; it falls through to the store below and lands in buffer[0].
    if (!in_frame && dle_pending && b != kEtx && b != kDle) {
        dle_pending = false;
        in_frame = true;
        count = 0;
    }
    // This test has to come before the general handling of a pending DLE, which would store the
    // ETX as data. A lone 0x03 in the body has no DLE before it and stays data.
    if (in_frame && dle_pending && b == kEtx) {
        dle_pending = false;
        in_frame = false;
        return DecodeFields();
    }
    if (b == kDle) {
        if (!dle_pending) {
            // One DLE alone says nothing yet: the next byte decides whether it was data, the end
            // of the frame or the start of one.
            dle_pending = true;
            return 0;
        }
        // The second DLE of a pair falls through and is stored once, so 10 10 in the stream
        // becomes a single 10 in the body.
        dle_pending = false;
    } else if (dle_pending) {
        dle_pending = false;
    }
    if (in_frame) {
        buffer[count++] = b;
        // Checking right after the store keeps the index below the buffer's size for the next
        // byte. The rest of the oversized frame is passed over until a DLE with an opening byte
        // after it turns up.
        if (count == kBufferSize) {
            dle_pending = false;
            in_frame = false;
            return -1;
        }
    }
    return 0;
}

int BinrFrameReader::DecodeFields() {
    const std::uint8_t id = buffer[0];
    // Apart from 0x52 and 0x93, whose number of entries follows from the length, no case looks at
    // how long the body was; a caller that cares can ask bodyLength().
    switch (id) {
        case 0x88: {
            Msg88& m = msg88;
            // Floating-point fields are gathered as integers of the same width and then
            // reinterpreted bit for bit; a plain conversion would turn the bit pattern into a
            // number.
            m.latitude = std::bit_cast<double>(bodyValue<std::uint64_t>(buffer, 0));
            m.longitude = std::bit_cast<double>(bodyValue<std::uint64_t>(buffer, 8));
            m.height = std::bit_cast<double>(bodyValue<std::uint64_t>(buffer, 16));
            m.rms_error = std::bit_cast<float>(bodyValue<std::uint32_t>(buffer, 24));
            // The extended-precision time is kept as its raw bytes from body position 28 on,
            // besides the double made from them, which cannot hold all of its precision.
            std::copy_n(buffer.begin() + 1 + 28, m.time_of_week_ext.size(), m.time_of_week_ext.begin());
            m.time_of_week = doubleFromExtended(m.time_of_week_ext.data());
            m.week = bodyValue<std::uint16_t>(buffer, 38);
            m.latitude_velocity = std::bit_cast<double>(bodyValue<std::uint64_t>(buffer, 40));
            m.longitude_velocity = std::bit_cast<double>(bodyValue<std::uint64_t>(buffer, 48));
            m.height_velocity = std::bit_cast<double>(bodyValue<std::uint64_t>(buffer, 56));
            m.frequency_deviation = std::bit_cast<float>(bodyValue<std::uint32_t>(buffer, 64));
            m.status = bodyValue<std::uint8_t>(buffer, 68);
            break;
        }
        case 0x60:
            msg60.b0 = bodyValue<std::uint8_t>(buffer, 0);
            msg60.b1 = bodyValue<std::uint8_t>(buffer, 1);
            msg60.b2 = bodyValue<std::uint32_t>(buffer, 2);
            msg60.b6 = bodyValue<std::uint32_t>(buffer, 6);
            break;
        case 0x46:
            msg46.b0 = bodyValue<std::uint32_t>(buffer, 0);
            msg46.b4 = bodyValue<std::uint8_t>(buffer, 4);
            msg46.b5 = bodyValue<std::uint8_t>(buffer, 5);
            msg46.b6 = bodyValue<std::uint16_t>(buffer, 6);
            msg46.b8 = bodyValue<std::uint8_t>(buffer, 8);
            msg46.b9 = bodyValue<std::uint8_t>(buffer, 9);
            break;
        case 0x43: {
            Msg43& m = msg43;
            m.subtype = bodyValue<std::uint8_t>(buffer, 0);
            // The subtype decides what the following bytes mean. The flags of the other subtype
            // keep their earlier values, and a subtype other than 0 and 2 changes nothing but the
            // subtype itself, so read the subtype before the rest.
            if (m.subtype == 0) {
                m.flags0 = bodyValue<std::uint8_t>(buffer, 1);
                m.flags0_bit0 = (m.flags0 & 0x01) != 0;
                m.flags0_bit1 = (m.flags0 & 0x02) != 0;
                m.flags0_bit2 = (m.flags0 & 0x04) != 0;
                m.flags0_bit3 = (m.flags0 & 0x08) != 0;
                m.flags0_bit7 = (m.flags0 & 0x80) != 0;
                m.value = bodyValue<std::uint32_t>(buffer, 2);
            } else if (m.subtype == 2) {
                m.value = bodyValue<std::uint32_t>(buffer, 2);
                m.flags2 = bodyValue<std::uint8_t>(buffer, 1);
                m.flags2_bit4 = (m.flags2 & 0x10) != 0;
                m.flags2_bit5 = (m.flags2 & 0x20) != 0;
                m.flags2_bit6 = (m.flags2 & 0x40) != 0;
                m.flags2_bit7 = (m.flags2 & 0x80) != 0;
            }
            break;
        }
        case 0x70:
            // The first 1 skips the id, the second the body's byte 0, which is not kept.
            std::copy_n(buffer.begin() + 1 + 1, msg70.bytes.size(), msg70.bytes.begin());
            break;
        case 0x41:
            msg41.b0 = bodyValue<std::uint32_t>(buffer, 0);
            msg41.b4 = bodyValue<std::uint32_t>(buffer, 4);
            msg41.b8 = bodyValue<std::uint32_t>(buffer, 8);
            break;
        case 0x6F:
            msg6F.system = bodyValue<std::uint8_t>(buffer, 0);
            msg6F.message_mask = bodyValue<std::uint16_t>(buffer, 1);
            msg6F.satellite_mask = bodyValue<std::uint32_t>(buffer, 3);
            break;
        case 0x52: {
            const std::uint32_t n = count - 1;
            // Records are seven bytes each and the capacity is counted in bytes, so a body of 21
            // bytes gives three records. An empty body passes too and sets the count to 0.
            if (n % 7 != 0 || n > Msg52::kCapacity) return -1;
            msg52.records_count = static_cast<std::uint8_t>(n / 7);
            std::copy_n(buffer.begin() + 1, n, msg52.records.begin());
            break;
        }
        case 0x93: {
            // 17 is the id plus 16 bytes ahead of the entries, and each entry takes five bytes.
            // The lower bound is tested first because the unsigned subtraction would wrap for a
            // shorter frame.
            if (count < 17 || (count - 17) % 5 != 0) return -1;
            const std::uint32_t entries = (count - 17) / 5;
            if (entries > Msg93::kMaxEntries) return -1;
            std::copy_n(buffer.begin() + 1, msg93.header.size(), msg93.header.begin());
            msg93.entries = static_cast<std::int8_t>(entries);
            for (std::uint32_t k = 0; k < entries; ++k) {
                // An entry is one byte of number and four of value: with a count of 27 there are
                // two, at body positions 16 and 21.
                msg93.number[k] = bodyValue<std::uint8_t>(buffer, 16 + 5 * k);
                msg93.value[k] = bodyValue<std::uint32_t>(buffer, 17 + 5 * k);
            }
            break;
        }
        // A frame of another id is still reported by its id; its body can be read from the buffer.
        default:
            break;
    }
    return id;
}

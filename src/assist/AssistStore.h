// The assistance set received from the caster in assisted mode: one slot per message (reference
// time 0x6B, reference position 0x6A, 0x63/0x64/0x65 and one 0x62 per satellite), filled byte by
// byte from the caster's stream and kept until the next connect. The parser reports every arrival
// in the operator log and shows it on the Assisted page; it answers 2 once a message arrives whose
// slot is already stored, which means the caster has started repeating its set.
#pragma once

#include "assist/AssistedPageView.h"
#include "binr/BinrFrameReader.h"
#include "caster/ReplyLineReader.h"
#include "platform/OperatorLogView.h"

#include <array>
#include <cstdint>

inline constexpr std::uint8_t SlotEmpty = 0;
inline constexpr std::uint8_t SlotStoring = 1;  // only during one parser call
inline constexpr std::uint8_t SlotStored = 2;

// One message body, from body byte 0 on. `Capacity` is the size of the array; `largest` the
// longest body kept (one less than the capacity for 0x6B and 0x64).
template <std::size_t Capacity>
struct AssistSlot {
    std::array<std::uint8_t, Capacity> bytes{};
    std::uint16_t length = 0;
    std::uint8_t state = SlotEmpty;
};

struct AssistStore {
    static constexpr int kGpsSatellites = 32;
    static constexpr int kGlonassSatellites = 30;
    static constexpr int kGlonassIndicators = 24;  // GLONASS satellites 25..30 have no indicator

    AssistSlot<16> slot_6B;
    AssistSlot<20> slot_6A;
    AssistSlot<20> slot_65_gps;
    AssistSlot<20> slot_65_gln;
    AssistSlot<16> slot_64;
    AssistSlot<900> slot_63_gps;
    AssistSlot<650> slot_63_gln;
    std::array<AssistSlot<100>, kGpsSatellites> slots_62_gps;
    std::array<AssistSlot<50>, kGlonassSatellites> slots_62_gln;

    // The caster's reply line; its verdict decides whether stream bytes reach the parser.
    ReplyLineReader reply;
};

// Takes one byte of the stream after the reply line: pushes it into the caster-stream reader and
// stores, logs and shows a completed assistance message. 1 to go on; 2 when the message's slot
// was already stored (nothing is stored then).
int parseAssistByte(AssistStore& store, std::uint8_t byte, BinrFrameReader& reader, AssistedPageView& page,
                    OperatorLogView& log);

// Feeds one received chunk through the reply-line reader and the parser. 2 as soon as the
// parser answers 2 (the rest of the chunk is not looked at), else 1.
int feedAssistChunk(AssistStore& store, const std::uint8_t* bytes, int count, BinrFrameReader& reader,
                    AssistedPageView& page, OperatorLogView& log);

// Marks every slot empty, keeping its bytes and length, and waits for a new reply line.
void resetAssistStore(AssistStore& store);

/*
 * Sorts the caster's byte stream into the slots of the assistance set. feedAssistChunk first gives
 * bytes to the reply-line reader and, once the reply is accepted, to parseAssistByte. There the
 * frame reader assembles a message, chooseSlot finds its place by id, system and satellite number,
 * and the body is copied if it fits. Both the reply state and the slot states live in the store,
 * so a message may span chunks. resetAssistStore must run before a new connection's bytes are fed.
 */
#include "assist/AssistStore.h"

#include "binr/BinrMessages.h"

#include <algorithm>
#include <string>

namespace {

// How a length error is reported: the short line written after the slot is emptied, or the
// line naming the length written before.
enum class LengthError { Short, WithLength };

// Which indicator of the Assisted page shows a slot.
enum class Indicator { None, Satellite, System, Common };

// The slot a completed frame chose, seen through the fields the parser needs.
struct ChosenSlot {
    // These three point into the AssistStore, so writing through them changes the slot itself.
    // They are valid only as long as the store is.
    std::uint8_t* bytes = nullptr;
    std::uint16_t* length = nullptr;
    std::uint8_t* state = nullptr;
    std::size_t largest = 0;
    std::string tag;        // follows HH in the arrival line
    std::string errorName;  // " gps[5]" for 0x62 slots, empty otherwise
    Indicator indicator = Indicator::None;
    std::uint8_t system = 0;  // of a satellite or system indicator
    int satellite = 0;        // of a satellite indicator, from 1
    LengthError error = LengthError::Short;
};

// Wraps slots of different capacities in one type. `largest` must not exceed Capacity, because the
// copy in parseAssistByte is checked against `largest` alone. The caller sets the indicator and
// error style where they differ from the defaults.
template <std::size_t Capacity>
ChosenSlot choose(AssistSlot<Capacity>& slot, std::size_t largest, std::string tag) {
    ChosenSlot chosen;
    chosen.bytes = slot.bytes.data();
    chosen.length = &slot.length;
    chosen.state = &slot.state;
    chosen.largest = largest;
    chosen.tag = std::move(tag);
    return chosen;
}

// The high half comes first: 0x6B gives "6B".
std::string hexByte(std::uint8_t value) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    return {kDigits[value >> 4], kDigits[value & 0x0F]};
}

constexpr std::uint8_t kGps = binr::kSystemGps;
constexpr std::uint8_t kGlonass = binr::kSystemGlonass;

// The slot of the frame held in the reader, or false when the frame has none.
bool chooseSlot(AssistStore& store, const BinrFrameReader& reader, ChosenSlot& chosen) {
    const std::uint8_t id = reader.buffer[0];
    const std::uint32_t bodyLength = reader.bodyLength();
    // buffer[0] holds the id, so the body starts at buffer[1]. An empty body has no system byte,
    // and 0 is used instead.
    const std::uint8_t system = bodyLength >= 1 ? reader.buffer[1] : 0;
    switch (id) {
        case binr::kReferenceTimeId:
            chosen = choose(store.slot_6B, 15, " Recieved.. state: ");
            return true;
        case binr::kReferencePositionId:
            chosen = choose(store.slot_6A, 20, " Recieved.. state: ");
            return true;
        case binr::kCommonAssistId:
            chosen = choose(store.slot_64, 15, " Recieved.. state: ");
            chosen.indicator = Indicator::Common;
            return true;
        case binr::kSystemParametersId:
            if (system == kGps)
                chosen = choose(store.slot_65_gps, 20, " gps Recieved.. state:  ");
            else if (system == kGlonass)
                chosen = choose(store.slot_65_gln, 20, " gln Recieved.. state: ");
            else
                return false;
            return true;
        case binr::kSystemAssistId:
            if (system == kGps) {
                chosen = choose(store.slot_63_gps, 900, " gps Recieved.. state: ");
            } else if (system == kGlonass) {
                chosen = choose(store.slot_63_gln, 650, " gln Recieved.. state: ");
            } else {
                return false;
            }
            chosen.indicator = Indicator::System;
            chosen.system = system;
            chosen.error = LengthError::WithLength;
            return true;
        case binr::kSatelliteAssistId: {
            // The satellite number is the second body byte, so a shorter body can't be matched to
            // a slot.
            if (bodyLength < 2) return false;
            const int n = reader.buffer[2];
            const std::string number = std::to_string(n);
            // Satellites count from 1 and the array from 0. The range test keeps n - 1 inside the
            // array: 1 to 32 map to 0 to 31, while 0 or 33 leave the frame without a slot.
            if (system == kGps && n >= 1 && n <= AssistStore::kGpsSatellites) {
                chosen = choose(store.slots_62_gps[n - 1], 100, " gps[" + number + "] Recieved.. state: ");
                chosen.errorName = " gps[" + number + "]";
                chosen.indicator = Indicator::Satellite;
            } else if (system == kGlonass && n >= 1 && n <= AssistStore::kGlonassSatellites) {
                chosen = choose(store.slots_62_gln[n - 1], 50, " gln[" + number + "] Recieved.. state: ");
                chosen.errorName = " gln[" + number + "]";
                if (n <= AssistStore::kGlonassIndicators) chosen.indicator = Indicator::Satellite;
            } else {
                return false;
            }
            chosen.system = system;
            chosen.satellite = n;
            chosen.error = LengthError::WithLength;
            return true;
        }
        default:
            // A frame with an unknown id is dropped without a log line, and parsing goes on with
            // the next byte.
            return false;
    }
}

// Slots with Indicator::None, such as the reference time and position, leave the page untouched.
void showIndicator(const ChosenSlot& slot, AssistedPageView& page, bool on) {
    switch (slot.indicator) {
        case Indicator::Satellite:
            page.showSatelliteAssist(slot.system, slot.satellite, on);
            break;
        case Indicator::System:
            page.showSystemAssist(slot.system, on);
            break;
        case Indicator::Common:
            page.showCommonAssist(on);
            break;
        case Indicator::None:
            break;
    }
}

void emptySlot(const ChosenSlot& slot) {
    *slot.length = 0;
    *slot.state = SlotEmpty;
}

}  // namespace

int parseAssistByte(AssistStore& store, std::uint8_t byte, BinrFrameReader& reader, AssistedPageView& page,
                    OperatorLogView& log) {
    const int result = reader.PushByte(byte);
    // A positive result means that this byte completed a frame, whose id is in the low byte.
    if (result <= 0) return 1;
    const std::uint8_t id = static_cast<std::uint8_t>(result & 0xFF);
    ChosenSlot slot;
    if (!chooseSlot(store, reader, slot)) return 1;

    const std::string hh = hexByte(id);
    // State and length are those from before this frame is stored. A first arrival reports state
    // 0, and after a reset the length may still be that of the previous set.
    log.appendLog("**********BinrASSIST " + hh + slot.tag + std::to_string(*slot.state) +
                  " .. received bytes: " + std::to_string(*slot.length));

    // The first copy of a message wins until the next reset. A repeat only lights the indicator
    // again and tells the caller that the set has come round.
    if (*slot.state == SlotStored) {
        showIndicator(slot, page, true);
        return 2;
    }
    *slot.state = SlotStoring;
    *slot.length = static_cast<std::uint16_t>(reader.bodyLength());
    // The limit is `largest`, not the array's size: a 0x6B body of 15 bytes is stored, while one
    // of 16 is refused although the array would hold it.
    if (*slot.length <= slot.largest) {
        std::copy_n(reader.buffer.begin() + 1, *slot.length, slot.bytes);
        *slot.state = SlotStored;
        showIndicator(slot, page, true);
        return 1;
    }

    if (slot.error == LengthError::Short) {
        emptySlot(slot);
        showIndicator(slot, page, false);
        log.appendLog("Assisted " + hh + " length ERROR\r\n");
    } else {
        // The line must be written before emptySlot, which zeroes the length it prints.
        log.appendLog("Assisted " + hh + slot.errorName + " length " + std::to_string(*slot.length) + " ERROR\r\n");
        emptySlot(slot);
        showIndicator(slot, page, false);
    }
    // A refused message also answers 1. Its slot is empty again, so a later copy of acceptable
    // length can still fill it.
    return 1;
}

int feedAssistChunk(AssistStore& store, const std::uint8_t* bytes, int count, BinrFrameReader& reader,
                    AssistedPageView& page, OperatorLogView& log) {
    log.appendLog("bytes " + std::to_string(count) + "\r\n");
    // A reference, so that a verdict reached here holds for the following bytes and for later
    // chunks.
    std::uint8_t& state = store.reply.ReplyHeaderState;
    for (int i = 0; i < count; ++i) {
        // This test stands before the reply test on purpose of order: the byte that completes the
        // reply line changes the state below, and parsing begins only with the next byte. In the
        // opposite order that byte would reach the frame reader as well. In a state that is
        // neither accepted nor awaiting, bytes pass through unused.
        if (state == ReplyAccepted && parseAssistByte(store, bytes[i], reader, page, log) == 2) return 2;
        if (state == ReplyAwaiting) {
            state = feedReplyByte(store.reply, bytes[i], log);
            if (state == ReplyAccepted) log.appendLog("*****ICY 200 OK\r\n");
        }
    }
    return 1;
}

void resetAssistStore(AssistStore& store) {
    // The state alone tells whether a slot holds a message, so code that reads a slot must check
    // for SlotStored before using its bytes or length.
    store.slot_6B.state = SlotEmpty;
    store.slot_6A.state = SlotEmpty;
    store.slot_65_gps.state = SlotEmpty;
    store.slot_65_gln.state = SlotEmpty;
    store.slot_64.state = SlotEmpty;
    store.slot_63_gps.state = SlotEmpty;
    store.slot_63_gln.state = SlotEmpty;
    for (auto& slot : store.slots_62_gps) slot.state = SlotEmpty;
    for (auto& slot : store.slots_62_gln) slot.state = SlotEmpty;
    store.reply.ReplyHeaderState = ReplyAwaiting;
    // A reply line cut off by the previous connection must not prefix the next one.
    store.reply.position = 0;
}

/*
 * Sends the stored assistance messages to the receiver, either the full set or just those it asks
 * for again, and applies the page's time and position choices. A full transfer stops the monitor's
 * request serving, sends time and position, then the system, common and satellite messages, writes
 * the end frame and starts the wait for a fix. A resend goes from the priority box to a message
 * id, then through kResendTable to the slot and its mask bit. Both paths only read the store.
 */
#include "assist/AssistedTransfer.h"

#include "assist/AssistCodec.h"
#include "assist/SendOrder.h"
#include "binr/BinrMessages.h"
#include "receiver/ReceiverPort.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <string>
#include <string_view>
#include <thread>

namespace {

constexpr const char* kBadCoordinates = "Неправильный формат координат!Загруженны данные з сервера";
constexpr const char* kBadOrder = "Неправильно задан порядок отправки";

// The short pauses between groups of frames give the receiver time to take them in.
void pauseBetweenFrames() { std::this_thread::sleep_for(std::chrono::milliseconds(1)); }

bool contains(const std::string& text, char letter) { return text.find(letter) != std::string::npos; }

std::string missing(const std::string& what) { return "Don't have " + what + " data!Connect to server and try again"; }

// One slot as the resend sees it.
struct StoredBody {
    // Borrowed from the store's slot, not copied: use it before the store takes another chunk.
    const std::uint8_t* bytes = nullptr;
    std::uint16_t length = 0;
    bool stored = false;
};

template <std::size_t Capacity>
StoredBody bodyOf(const AssistSlot<Capacity>& slot) {
    return {slot.bytes.data(), slot.length, slot.state == SlotStored};
}

// What a send-order item resends when the receiver's request names it: the message's slot for
// the requesting system (and, for the per-satellite message, for each satellite it names).
struct ResendEntry {
    std::string_view item;  // the message as the operator reads it, the start of the "Don't have" text
    std::uint8_t id;
    std::uint16_t wanted;  // its bit in the request's message mask
    bool perSystem;        // the "Don't have" text names the system
    bool perSatellite;     // one slot per satellite of the request's satellite mask
    bool pauseAfter;
    StoredBody (*slot)(const AssistStore& store, bool gps, int satellite);
};

// The lambdas capture nothing, which lets them convert to the plain function pointer in
// ResendEntry. Rows are found by id, so their order has no effect on what is sent first; the
// priority boxes decide that.
constexpr ResendEntry kResendTable[] = {
    {"0x6A", binr::kReferencePositionId, binr::kWantsReferencePosition, false, false, false,
     [](const AssistStore& store, bool, int) { return bodyOf(store.slot_6A); }},
    {"0x6B", binr::kReferenceTimeId, binr::kWantsReferenceTime, false, false, false,
     [](const AssistStore& store, bool, int) { return bodyOf(store.slot_6B); }},
    {"0x64", binr::kCommonAssistId, binr::kWantsCommonAssist, false, false, false,
     [](const AssistStore& store, bool, int) { return bodyOf(store.slot_64); }},
    {"0x65", binr::kSystemParametersId, binr::kWantsSystemParameters, true, false, false,
     [](const AssistStore& store, bool gps, int) {
         return gps ? bodyOf(store.slot_65_gps) : bodyOf(store.slot_65_gln);
     }},
    {"0x63", binr::kSystemAssistId, binr::kWantsSystemAssist, true, false, true,
     [](const AssistStore& store, bool gps, int) {
         return gps ? bodyOf(store.slot_63_gps) : bodyOf(store.slot_63_gln);
     }},
    {"0x62", binr::kSatelliteAssistId, binr::kWantsSatelliteAssist, true, true, false,
     [](const AssistStore& store, bool gps, int satellite) {
         return gps ? bodyOf(store.slots_62_gps[satellite]) : bodyOf(store.slots_62_gln[satellite]);
     }},
};

}  // namespace

AssistedTransfer::AssistedTransfer(AssistedPageView& page, OperatorLogView& log, Prompt& prompt, const Clock& clock,
                                   const AssistStore& store, ReceiverPort& port, FixMonitorHooks fixMonitor)
    : page_(page),
      log_(log),
      prompt_(prompt),
      clock_(clock),
      store_(store),
      port_(port),
      fixMonitor_(std::move(fixMonitor)) {}

template <std::size_t Capacity>
void AssistedTransfer::Send(std::uint8_t id, const AssistSlot<Capacity>& slot) {
    port_.SendPacket(id, slot.bytes.data(), slot.length);
}

void AssistedTransfer::sendAssistance() {
    transferStart_ = clock_.steadyNow();
    // Serving stops before the first frame, so that no request or resend is mixed into the
    // transfer.
    if (fixMonitor_.stopServing) fixMonitor_.stopServing();
    // A deviation that is no number ends the transfer before anything is sent; a bad position ends
    // it after the reference time has gone out. Either way the end frame and the wait for a fix
    // are skipped.
    if (!SendReferenceTime()) return;
    if (!SendReferencePosition()) return;

    pauseBetweenFrames();
    Send(binr::kSystemAssistId, store_.slot_63_gps);
    pauseBetweenFrames();
    Send(binr::kSystemAssistId, store_.slot_63_gln);
    pauseBetweenFrames();
    Send(binr::kCommonAssistId, store_.slot_64);
    Send(binr::kSystemParametersId, store_.slot_65_gps);
    Send(binr::kSystemParametersId, store_.slot_65_gln);
    pauseBetweenFrames();
    for (int i = 0; i < AssistStore::kGpsSatellites; ++i) {
        log_.appendLog("packet 0x62 gps[" + std::to_string(i) + "]");
        Send(binr::kSatelliteAssistId, store_.slots_62_gps[i]);
        // Splits the GPS run after 17 frames (indices 0 to 16); the GLONASS run below is split
        // after 13.
        if (i == 16) pauseBetweenFrames();
    }
    for (int j = 0; j < AssistStore::kGlonassIndicators; ++j) {
        log_.appendLog("packet 0x62 gln[" + std::to_string(j) + "]");
        Send(binr::kSatelliteAssistId, store_.slots_62_gln[j]);
        if (j == 12) pauseBetweenFrames();
    }
    log_.appendLog("All data sended");
    page_.showTransferTime(formatDuration(clock_.elapsedSince(transferStart_)));
    const auto end = binr::transferEndFrame();
    port_.WritePort(end.data(), static_cast<int>(end.size()));
    if (fixMonitor_.startWaitingForFix) fixMonitor_.startWaitingForFix();
}

bool AssistedTransfer::SendReferenceTime() {
    const auto& slot = store_.slot_6B;
    // The computer's clock wins if both boxes are checked; with neither checked, the manual date
    // and deviation below are used.
    if (!page_.usesLocalTime() && page_.usesServerTime()) {
        Send(binr::kReferenceTimeId, slot);
        return true;
    }
    DateTime reference = 0;
    std::uint8_t deviation = 0;
    if (page_.usesLocalTime()) {
        reference = utcDateTime(clock_.utcNow());
    } else {
        const std::string text = page_.deviationText();
        long long value = 0;
        if (!readInteger(text, value)) {
            prompt_.message("Ошибка: \"" + text + "\" не является целым числом");
            return false;
        }
        // Only the low eight bits go out, so 300 is sent as 44.
        deviation = static_cast<std::uint8_t>(value & 0xFF);
        reference = page_.manualTime();
    }
    // Receivers take the reference time as GPS time; the computer's clock and the pickers give UTC.
    reference = gpsDateTimeOfUtc(reference);
    // Starts from the caster's message so that the bytes the new time doesn't replace keep their
    // values: byte 0 and whatever follows the week and time block. The slot's capacity must not
    // exceed these 30 bytes.
    std::array<std::uint8_t, 30> work{};
    std::copy(slot.bytes.begin(), slot.bytes.end(), work.begin());
    const auto weekAndTime = gpsWeekAndTime(reference, deviation);
    std::copy(weekAndTime.begin(), weekAndTime.end(), work.begin() + 1);
    port_.SendPacket(binr::kReferenceTimeId, work.data(), slot.length);
    return true;
}

bool AssistedTransfer::SendReferencePosition() {
    const auto& slot = store_.slot_6A;
    if (page_.usesServerPosition()) {
        Send(binr::kReferencePositionId, slot);
        return true;
    }
    const std::string latitude = page_.latitudeText();
    const std::string longitude = page_.longitudeText();
    // Each text needs its hemisphere letter, in upper case, anywhere in it: "55N" with "37" falls
    // back to the caster's position because the longitude has neither E nor W. This counts as a
    // successful send, so the transfer goes on.
    if ((!contains(latitude, 'N') && !contains(latitude, 'S')) ||
        (!contains(longitude, 'E') && !contains(longitude, 'W'))) {
        log_.appendLog(kBadCoordinates);
        Send(binr::kReferencePositionId, slot);
        return true;
    }
    const EncodedPosition position = encodePosition(latitude, longitude, page_.heightText());
    // Unlike a missing letter, a text that can't be encoded isn't replaced by the caster's
    // position: the operator is told which text failed and the transfer ends.
    if (!position.ok) {
        prompt_.message("Ошибка: \"" + position.badText + "\" не является целым числом");
        return false;
    }
    // The operator's position overwrites the start of a copy of the caster's body; later bytes and
    // the length remain the caster's.
    std::array<std::uint8_t, 30> work{};
    std::copy(slot.bytes.begin(), slot.bytes.end(), work.begin());
    std::copy(position.bytes.begin(), position.bytes.end(), work.begin());
    port_.SendPacket(binr::kReferencePositionId, work.data(), slot.length);
    return true;
}

void AssistedTransfer::ShowServerPosition() {
    const PositionTexts texts = serverPositionTexts(store_.slot_6A.bytes.data());
    page_.showPosition(texts.latitude, texts.longitude, texts.height);
}

void AssistedTransfer::applyServerPositionChoice() {
    const bool checked = page_.usesServerPosition();
    page_.setPositionEnabled(!checked);
    if (checked)
        ShowServerPosition();
    else
        page_.showPosition("", "", "");
}

void AssistedTransfer::applyLocalTimeChoice() {
    if (page_.usesLocalTime()) {
        page_.setManualTimeEnabled(false);
        page_.setServerTimeChoiceEnabled(false);
        // Unchecked as an operator's click would, so its own choice is applied too.
        if (page_.usesServerTime()) {
            // The box is cleared before applyServerTimeChoice runs, so that method finds it
            // unchecked and doesn't call back here.
            page_.setUsesServerTime(false);
            applyServerTimeChoice();
        }
        page_.showManualTime(utcDateTime(clock_.utcNow()));
    } else {
        page_.setManualTimeEnabled(true);
        page_.setServerTimeChoiceEnabled(true);
    }
}

void AssistedTransfer::applyServerTimeChoice() {
    const bool checked = page_.usesServerTime();
    page_.setDeviationEnabled(!checked);
    page_.setManualTimeEnabled(!checked);
    page_.setLocalTimeChoiceEnabled(!checked);
    if (checked && page_.usesLocalTime()) {
        page_.setUsesLocalTime(false);
        applyLocalTimeChoice();
    }
}

// The fix monitor calls this once for each box. The order is read from the page again each time
// and checked whole, so a duplicate in boxes 5 and 6 also keeps box 1 from sending.
void AssistedTransfer::ResendForPriority(int box, const ResendRequest& request) {
    // Two boxes naming the same message, or both none, make no order.
    std::array<std::optional<std::uint8_t>, kSendOrderBoxes> ids{};
    for (std::size_t i = 0; i < kSendOrderBoxes; ++i) ids[i] = page_.sendOrderId(static_cast<int>(i) + 1);
    for (std::size_t i = 0; i < kSendOrderBoxes; ++i)
        for (std::size_t j = i + 1; j < kSendOrderBoxes; ++j)
            if (ids[i] == ids[j]) {
                log_.appendLog(kBadOrder);
                return;
            }
    const std::optional<std::uint8_t> id = page_.sendOrderId(box);
    if (!id) return;
    // A zero message mask means this system asked for nothing. GPS is served before GLONASS within
    // the same box.
    if (request.gps_messages != 0) ResendSystem(*id, request.gps_messages, request.gps_satellites, true);
    if (request.gln_messages != 0) ResendSystem(*id, request.gln_messages, request.gln_satellites, false);
}

void AssistedTransfer::ResendSystem(std::uint8_t id, std::uint16_t messages, std::uint32_t satellites, bool gps) {
    const auto entry = std::find_if(std::begin(kResendTable), std::end(kResendTable),
                                    [id](const ResendEntry& e) { return e.id == id; });
    if (entry == std::end(kResendTable) || !(messages & entry->wanted)) return;
    if (entry->perSatellite && satellites == 0) return;
    const std::string name = std::string(entry->item) + (entry->perSystem ? (gps ? " gps" : " gln") : "");
    // The second argument names the slot in the log line: slot 4 of the GPS satellites gives
    // "Don't have 0x62 gps[4] data!Connect to server and try again".
    auto sendIfStored = [&](int satellite, const std::string& absent) {
        const StoredBody body = entry->slot(store_, gps, satellite);
        if (body.stored)
            port_.SendPacket(entry->id, body.bytes, body.length);
        else
            log_.appendLog(missing(absent));
    };
    if (!entry->perSatellite) {
        sendIfStored(0, name);
    } else {
        const int slots = gps ? AssistStore::kGpsSatellites : AssistStore::kGlonassIndicators;
        // Bit i of the mask picks slot i, counted from 0: a mask of 0x5 sends slots 0 and 2. Bits
        // at or above the system's slot count are ignored.
        for (int i = 0; i < slots; ++i)
            if (satellites & (1u << i)) sendIfStored(i, name + "[" + std::to_string(i) + "]");
    }
    if (entry->pauseAfter) pauseBetweenFrames();
}

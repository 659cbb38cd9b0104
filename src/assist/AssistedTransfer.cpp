#include "assist/AssistedTransfer.h"

#include "assist/AssistCodec.h"
#include "receiver/ReceiverPort.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <string>
#include <thread>

namespace {

constexpr const char* kBadCoordinates = "Неправильный формат координат!Загруженны данные з сервера";
constexpr const char* kBadOrder = "Неправильно задан порядок отправки";
constexpr std::array<std::uint8_t, 5> kTransferEnd{0x10, 0x27, 0x01, 0x10, 0x03};
constexpr int kPriorityBoxes = 6;

// The short pauses between groups of frames give the receiver time to take them in.
void Pause() { std::this_thread::sleep_for(std::chrono::milliseconds(1)); }

bool Contains(const std::string& text, char letter) { return text.find(letter) != std::string::npos; }

std::string PriorityBox(int box) { return "AssistedSendPriorityComboBox" + std::to_string(box); }

std::string Missing(const std::string& what) { return "Don't have " + what + " data!Connect to server and try again"; }

}  // namespace

AssistedTransfer::AssistedTransfer(ControlsByName& controls, Prompt& prompt, const Clock& clock,
                                   const AssistStore& store, ReceiverPort& port, TimePickers pickers,
                                   FixMonitorHooks fixMonitor)
    : controls_(controls),
      prompt_(prompt),
      clock_(clock),
      store_(store),
      port_(port),
      pickers_(std::move(pickers)),
      fixMonitor_(std::move(fixMonitor)) {}

template <std::size_t Capacity>
void AssistedTransfer::Send(std::uint8_t id, const AssistSlot<Capacity>& slot) {
    port_.SendPacket(id, slot.bytes.data(), slot.length);
}

template <std::size_t Capacity>
void AssistedTransfer::SendIfStored(std::uint8_t id, const AssistSlot<Capacity>& slot, const char* missing) {
    if (slot.state == SlotStored)
        Send(id, slot);
    else
        controls_.appendLog(Missing(missing));
}

void AssistedTransfer::AssistedTransferButtonClick() {
    transferStart_ = clock_.steadyNow();
    if (fixMonitor_.stopServing) fixMonitor_.stopServing();
    if (!SendReferenceTime()) return;
    if (!SendReferencePosition()) return;

    Pause();
    Send(0x63, store_.slot_63_gps);
    Pause();
    Send(0x63, store_.slot_63_gln);
    Pause();
    Send(0x64, store_.slot_64);
    Send(0x65, store_.slot_65_gps);
    Send(0x65, store_.slot_65_gln);
    Pause();
    for (int i = 0; i < AssistStore::kGpsSatellites; ++i) {
        controls_.appendLog("packet 0x62 gps[" + std::to_string(i) + "]");
        Send(0x62, store_.slots_62_gps[i]);
        if (i == 16) Pause();
    }
    for (int j = 0; j < AssistStore::kGlonassIndicators; ++j) {
        controls_.appendLog("packet 0x62 gln[" + std::to_string(j) + "]");
        Send(0x62, store_.slots_62_gln[j]);
        if (j == 12) Pause();
    }
    controls_.appendLog("All data sended");
    controls_.setText("AssistedTransferTimeLabel", formatTimeOfDay(clock_.elapsedSince(transferStart_)));
    port_.WritePort(kTransferEnd.data(), static_cast<int>(kTransferEnd.size()));
    if (fixMonitor_.startWaitingForFix) fixMonitor_.startWaitingForFix();
}

bool AssistedTransfer::SendReferenceTime() {
    const auto& slot = store_.slot_6B;
    if (!controls_.isChecked("UseLocalTimeCheckBox") && controls_.isChecked("UseServerTimeCheckBox")) {
        Send(0x6B, slot);
        return true;
    }
    DateTime reference = 0;
    std::uint8_t deviation = 0;
    if (controls_.isChecked("UseLocalTimeCheckBox")) {
        reference = utcDateTime(clock_.utcNow());
    } else {
        const std::string text = controls_.text("DeviationEdit");
        long long value = 0;
        if (!ReadInteger(text, value)) {
            prompt_.message("Ошибка: \"" + text + "\" не является целым числом");
            return false;
        }
        deviation = static_cast<std::uint8_t>(value & 0xFF);
        reference = pickers_.picked ? pickers_.picked() : 0;
    }
    // Receivers take the reference time as GPS time; the computer's clock and the pickers give UTC.
    reference = GpsDateTimeOfUtc(reference);
    std::array<std::uint8_t, 30> work{};
    std::copy(slot.bytes.begin(), slot.bytes.end(), work.begin());
    const auto weekAndTime = GpsWeekAndTime(reference, deviation);
    std::copy(weekAndTime.begin(), weekAndTime.end(), work.begin() + 1);
    port_.SendPacket(0x6B, work.data(), slot.length);
    return true;
}

bool AssistedTransfer::SendReferencePosition() {
    const auto& slot = store_.slot_6A;
    if (controls_.isChecked("UseServerCoordinatesCheckBox")) {
        Send(0x6A, slot);
        return true;
    }
    const std::string latitude = controls_.text("LatitudeMaskEdit");
    const std::string longitude = controls_.text("LongitudeMaskEdit");
    if ((!Contains(latitude, 'N') && !Contains(latitude, 'S')) || (!Contains(longitude, 'E') && !Contains(longitude, 'W'))) {
        controls_.appendLog(kBadCoordinates);
        Send(0x6A, slot);
        return true;
    }
    const EncodedPosition position = EncodePosition(latitude, longitude, controls_.text("HeightEdit"));
    if (!position.ok) {
        prompt_.message("Ошибка: \"" + position.badText + "\" не является целым числом");
        return false;
    }
    std::array<std::uint8_t, 30> work{};
    std::copy(slot.bytes.begin(), slot.bytes.end(), work.begin());
    std::copy(position.bytes.begin(), position.bytes.end(), work.begin());
    port_.SendPacket(0x6A, work.data(), slot.length);
    return true;
}

void AssistedTransfer::ShowServerPosition() {
    const PositionTexts texts = ServerPositionTexts(store_.slot_6A.bytes.data());
    controls_.setText("LatitudeMaskEdit", texts.latitude);
    controls_.setText("LongitudeMaskEdit", texts.longitude);
    controls_.setText("HeightEdit", texts.height);
}

void AssistedTransfer::UseServerCoordinatesCheckBoxClick() {
    const bool checked = controls_.isChecked("UseServerCoordinatesCheckBox");
    for (const char* field : {"LatitudeMaskEdit", "LongitudeMaskEdit", "HeightEdit"}) {
        controls_.setEnabled(field, !checked);
        if (!checked) controls_.setText(field, "");
    }
    if (checked) ShowServerPosition();
}

void AssistedTransfer::Uncheck(const char* box, void (AssistedTransfer::*handler)()) {
    if (!controls_.isChecked(box)) return;
    controls_.setChecked(box, false);
    (this->*handler)();
}

void AssistedTransfer::UseLocalTimeCheckBoxClick() {
    if (controls_.isChecked("UseLocalTimeCheckBox")) {
        for (const char* control : {"TimePicker", "DatePicker", "UseServerTimeCheckBox"}) controls_.setEnabled(control, false);
        Uncheck("UseServerTimeCheckBox", &AssistedTransfer::UseServerTimeCheckBoxClick);
        if (pickers_.show) pickers_.show(utcDateTime(clock_.utcNow()));
    } else {
        for (const char* control : {"TimePicker", "DatePicker", "UseServerTimeCheckBox"}) controls_.setEnabled(control, true);
    }
}

void AssistedTransfer::UseServerTimeCheckBoxClick() {
    const bool checked = controls_.isChecked("UseServerTimeCheckBox");
    for (const char* control : {"DeviationEdit", "TimePicker", "DatePicker", "UseLocalTimeCheckBox"})
        controls_.setEnabled(control, !checked);
    if (checked) Uncheck("UseLocalTimeCheckBox", &AssistedTransfer::UseLocalTimeCheckBoxClick);
}

void AssistedTransfer::ResendForPriority(int box, const ResendRequest& request) {
    std::array<int, kPriorityBoxes> items{};
    for (int i = 0; i < kPriorityBoxes; ++i) items[i] = controls_.itemIndex(PriorityBox(i + 1));
    for (int i = 0; i < kPriorityBoxes; ++i)
        for (int j = i + 1; j < kPriorityBoxes; ++j)
            if (items[i] == items[j]) {
                controls_.appendLog(kBadOrder);
                return;
            }
    const std::string item = controls_.text(PriorityBox(box));
    if (request.gps_messages != 0) ResendSystem(item, request.gps_messages, request.gps_satellites, true);
    if (request.gln_messages != 0) ResendSystem(item, request.gln_messages, request.gln_satellites, false);
}

void AssistedTransfer::ResendSystem(const std::string& item, std::uint16_t messages, std::uint32_t satellites, bool gps) {
    const std::string system = gps ? "gps" : "gln";
    if (item == "0x6A" && (messages & 0x01)) {
        SendIfStored(0x6A, store_.slot_6A, "0x6A");
    } else if (item == "0x6B" && (messages & 0x02)) {
        SendIfStored(0x6B, store_.slot_6B, "0x6B");
    } else if (item == "0x64" && (messages & 0x04)) {
        SendIfStored(0x64, store_.slot_64, "0x64");
    } else if (item == "0x65" && (messages & 0x08)) {
        if (gps)
            SendIfStored(0x65, store_.slot_65_gps, "0x65 gps");
        else
            SendIfStored(0x65, store_.slot_65_gln, "0x65 gln");
    } else if (item == "0x63" && (messages & 0x10)) {
        if (gps)
            SendIfStored(0x63, store_.slot_63_gps, "0x63 gps");
        else
            SendIfStored(0x63, store_.slot_63_gln, "0x63 gln");
        Pause();
    } else if (item == "0x62" && (messages & 0x20) && satellites != 0) {
        const int slots = gps ? AssistStore::kGpsSatellites : AssistStore::kGlonassIndicators;
        for (int i = 0; i < slots; ++i) {
            if (!(satellites & (1u << i))) continue;
            const std::string missing = "0x62 " + system + "[" + std::to_string(i) + "]";
            if (gps)
                SendIfStored(0x62, store_.slots_62_gps[i], missing.c_str());
            else
                SendIfStored(0x62, store_.slots_62_gln[i], missing.c_str());
        }
    }
}

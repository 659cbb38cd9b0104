// The Assisted page under test: the operator's choices of reference time and position and the
// send order as fields a test sets, and what the store, the transfer and the fix monitor showed:
// the indicators lit (named as the arrival lines name their messages: "62 gps 7", "63 gln", "64"),
// the transfer time, the time to first fix and whether the send order could be changed.
#pragma once

#include "assist/AssistedPageView.h"
#include "assist/FixMonitorView.h"
#include "binr/BinrMessages.h"

#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>

class RecordingAssistedPage final : public AssistedPageView, public FixMonitorView {
public:
    void showSatelliteAssist(std::uint8_t system, int satellite, bool arrived) override {
        light("62 " + systemName(system) + " " + std::to_string(satellite), arrived);
    }
    void showSystemAssist(std::uint8_t system, bool arrived) override { light("63 " + systemName(system), arrived); }
    void showCommonAssist(bool arrived) override { light("64", arrived); }
    void clearAssistIndicators() override { lit.clear(); }

    bool usesLocalTime() const override { return localTime; }
    void setUsesLocalTime(bool checked) override { localTime = checked; }
    bool usesServerTime() const override { return serverTime; }
    void setUsesServerTime(bool checked) override { serverTime = checked; }
    void setLocalTimeChoiceEnabled(bool) override {}
    void setServerTimeChoiceEnabled(bool) override {}
    void setManualTimeEnabled(bool) override {}
    void setDeviationEnabled(bool) override {}
    std::string deviationText() const override { return deviation; }
    DateTime manualTime() const override { return manual; }
    void showManualTime(DateTime utc) override { manual = utc; }

    bool usesServerPosition() const override { return serverPosition; }
    std::string latitudeText() const override { return latitude; }
    std::string longitudeText() const override { return longitude; }
    std::string heightText() const override { return height; }
    void showPosition(std::string_view shownLatitude, std::string_view shownLongitude,
                      std::string_view shownHeight) override {
        latitude = shownLatitude;
        longitude = shownLongitude;
        height = shownHeight;
    }
    void setPositionEnabled(bool) override {}
    void showTransferTime(std::string_view time) override { transferTime = time; }
    std::optional<std::uint8_t> sendOrderId(int box) const override {
        if (box < 1 || box > static_cast<int>(sendOrder.size())) return std::nullopt;
        return sendOrder[static_cast<std::size_t>(box - 1)];
    }

    void showTimeToFirstFix(std::string_view time) override { ttff = time; }
    void setSendOrderEnabled(bool enabled) override { sendOrderEnabled = enabled; }

    // The operator's choices.
    bool localTime = false;
    bool serverTime = false;
    std::string deviation = "0";
    DateTime manual = 0;
    bool serverPosition = false;
    std::string latitude, longitude, height;
    // Box 1..6 names this BINR id; nothing when it names none.
    std::array<std::optional<std::uint8_t>, 6> sendOrder{};
    // What was shown.
    std::set<std::string> lit;
    std::string transferTime;
    std::string ttff;
    bool sendOrderEnabled = true;

private:
    static std::string systemName(std::uint8_t system) { return system == binr::kSystemGps ? "gps" : "gln"; }
    void light(const std::string& indicator, bool on) {
        if (on)
            lit.insert(indicator);
        else
            lit.erase(indicator);
    }
};

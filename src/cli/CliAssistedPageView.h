// The Assisted page of a run without a window, set as an operator sets it for a caster that
// sends reference data: the caster's reference time and the caster's reference position, the
// send order of the resend as the window starts with it. The indicators are not shown.
#pragma once

#include "assist/AssistedPageView.h"

#include <string>

class CliAssistedPageView final : public AssistedPageView {
public:
    void showSatelliteAssist(std::uint8_t, int, bool) override {}
    void showSystemAssist(std::uint8_t, bool) override {}
    void showCommonAssist(bool) override {}
    void clearAssistIndicators() override {}
    bool usesLocalTime() const override { return usesLocalTime_; }
    void setUsesLocalTime(bool checked) override { usesLocalTime_ = checked; }
    bool usesServerTime() const override { return usesServerTime_; }
    void setUsesServerTime(bool checked) override { usesServerTime_ = checked; }
    void setLocalTimeChoiceEnabled(bool) override {}
    void setServerTimeChoiceEnabled(bool) override {}
    void setManualTimeEnabled(bool) override {}
    void setDeviationEnabled(bool) override {}
    std::string deviationText() const override { return "0"; }
    DateTime manualTime() const override { return manualTime_; }
    void showManualTime(DateTime utc) override { manualTime_ = utc; }
    bool usesServerPosition() const override { return true; }
    std::string latitudeText() const override { return latitude_; }
    std::string longitudeText() const override { return longitude_; }
    std::string heightText() const override { return height_; }
    void showPosition(std::string_view latitude, std::string_view longitude, std::string_view height) override;
    void setPositionEnabled(bool) override {}
    void showTransferTime(std::string_view) override {}
    // The window's order at start-up.
    std::optional<std::uint8_t> sendOrderId(int box) const override;

private:
    bool usesLocalTime_ = false;
    bool usesServerTime_ = true;
    DateTime manualTime_ = 0;
    std::string latitude_, longitude_, height_;
};

// The Assisted page's typed views over the main window's controls: the assistance indicators,
// the reference time and position choices with their fields, the date and
// time pickers, the transfer time and the send-order boxes (AssistedPageView), and the fix
// monitor's time to first fix and send-order boxes (FixMonitorView). The only place that
// knows these controls' names.
#pragma once

#include "assist/AssistedPageView.h"
#include "assist/FixMonitorView.h"
#include "app/ControlsByName.h"

#include <functional>

class AssistedPageControls : public AssistedPageView, public FixMonitorView {
public:
    // The date and time pickers as one UTC date-time: read, and both set at once.
    struct Pickers {
        std::function<DateTime()> read;
        std::function<void(DateTime)> show;
    };

    AssistedPageControls(ControlsByName& controls, Pickers pickers);

    void showSatelliteAssist(std::uint8_t system, int satellite, bool arrived) override;
    void showSystemAssist(std::uint8_t system, bool arrived) override;
    void showCommonAssist(bool arrived) override;
    void clearAssistIndicators() override;

    bool usesLocalTime() const override;
    void setUsesLocalTime(bool checked) override;
    bool usesServerTime() const override;
    void setUsesServerTime(bool checked) override;
    void setLocalTimeChoiceEnabled(bool enabled) override;
    void setServerTimeChoiceEnabled(bool enabled) override;
    void setManualTimeEnabled(bool enabled) override;
    void setDeviationEnabled(bool enabled) override;
    std::string deviationText() const override;
    DateTime manualTime() const override;
    void showManualTime(DateTime utc) override;

    bool usesServerPosition() const override;
    std::string latitudeText() const override;
    std::string longitudeText() const override;
    std::string heightText() const override;
    void showPosition(std::string_view latitude, std::string_view longitude, std::string_view height) override;
    void setPositionEnabled(bool enabled) override;

    void showTransferTime(std::string_view time) override;

    std::optional<std::uint8_t> sendOrderId(int box) const override;

    void showTimeToFirstFix(std::string_view time) override;
    void setSendOrderEnabled(bool enabled) override;

private:
    ControlsByName& controls_;
    Pickers pickers_;
};

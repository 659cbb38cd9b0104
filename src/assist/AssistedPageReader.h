// The Assisted page as a further receiver's transfer sees it: the operator's choices of reference
// time and position, their fields and the send order are read from the page the main receiver
// uses, so every receiver of a series is sent the same; whatever the transfer would show or switch
// (indicators, enabled fields, the transfer time, a cascade of the check boxes) is left to the main
// receiver's own transfer and changes nothing here.
#pragma once

#include "assist/AssistedPageView.h"

class AssistedPageReader final : public AssistedPageView {
public:
    // `page` outlives the reader.
    explicit AssistedPageReader(const AssistedPageView& page) : page_(page) {}

    void showSatelliteAssist(std::uint8_t, int, bool) override {}
    void showSystemAssist(std::uint8_t, bool) override {}
    void showCommonAssist(bool) override {}
    void clearAssistIndicators() override {}

    bool usesLocalTime() const override { return page_.usesLocalTime(); }
    void setUsesLocalTime(bool) override {}
    bool usesServerTime() const override { return page_.usesServerTime(); }
    void setUsesServerTime(bool) override {}
    void setLocalTimeChoiceEnabled(bool) override {}
    void setServerTimeChoiceEnabled(bool) override {}
    void setManualTimeEnabled(bool) override {}
    void setDeviationEnabled(bool) override {}
    std::string deviationText() const override { return page_.deviationText(); }
    DateTime manualTime() const override { return page_.manualTime(); }
    void showManualTime(DateTime) override {}

    bool usesServerPosition() const override { return page_.usesServerPosition(); }
    std::string latitudeText() const override { return page_.latitudeText(); }
    std::string longitudeText() const override { return page_.longitudeText(); }
    std::string heightText() const override { return page_.heightText(); }
    void showPosition(std::string_view, std::string_view, std::string_view) override {}
    void setPositionEnabled(bool) override {}

    void showTransferTime(std::string_view) override {}

    std::optional<std::uint8_t> sendOrderId(int box) const override { return page_.sendOrderId(box); }

private:
    const AssistedPageView& page_;
};

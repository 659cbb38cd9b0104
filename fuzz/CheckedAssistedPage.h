// The Assisted page as a harness sees it: every indicator the store lights is one the page has
// (system 1 GPS with satellites 1..32, system 2 GLONASS with slots 1..24). Anything else means the
// store put a stream's number on the screen without checking it: the harness stops with it. The
// operator's choices read as the page's defaults.
#pragma once

#include "assist/AssistedPageView.h"

#include <cstdio>
#include <cstdlib>

class CheckedAssistedPage final : public AssistedPageView {
public:
    void showSatelliteAssist(std::uint8_t system, int satellite, bool) override {
        const int last = system == 1 ? 32 : system == 2 ? 24 : 0;
        if (satellite >= 1 && satellite <= last) return;
        std::fprintf(stderr, "Assisted page lit satellite %d of system %d\n", satellite, system);
        std::abort();
    }
    void showSystemAssist(std::uint8_t system, bool) override {
        if (system == 1 || system == 2) return;
        std::fprintf(stderr, "Assisted page lit system %d\n", system);
        std::abort();
    }
    void showCommonAssist(bool) override {}
    void clearAssistIndicators() override {}

    bool usesLocalTime() const override { return true; }
    void setUsesLocalTime(bool) override {}
    bool usesServerTime() const override { return false; }
    void setUsesServerTime(bool) override {}
    void setLocalTimeChoiceEnabled(bool) override {}
    void setServerTimeChoiceEnabled(bool) override {}
    void setManualTimeEnabled(bool) override {}
    void setDeviationEnabled(bool) override {}
    std::string deviationText() const override { return "0"; }
    DateTime manualTime() const override { return 0; }
    void showManualTime(DateTime) override {}

    bool usesServerPosition() const override { return true; }
    std::string latitudeText() const override { return {}; }
    std::string longitudeText() const override { return {}; }
    std::string heightText() const override { return {}; }
    void showPosition(std::string_view, std::string_view, std::string_view) override {}
    void setPositionEnabled(bool) override {}

    void showTransferTime(std::string_view) override {}

    std::optional<std::uint8_t> sendOrderId(int) const override { return std::nullopt; }
};

// The RTK page under test: what it shows lit, as values. lit() names each indicator by what it
// stands for ("1004" an RTCM 3 message, "RTCM2 18" an RTCM 2 type, "GPS 5" a GPS satellite,
// "GLONASS 24" a GLONASS slot), checkedSignals() each checked signal ("GPS L1", "GLONASS L2").
#pragma once

#include "rtk/RtkPageView.h"

#include <set>
#include <string>

class RecordingRtkPage final : public RtkPageView {
public:
    void markRtcm3Message(int type) override { lit_.insert(std::to_string(type)); }
    void markRtcm2Type(int type) override { lit_.insert("RTCM2 " + std::to_string(type)); }
    void markSignal(RtkSignal signal) override { checked_.insert(signalName(signal)); }
    void markGpsSatellite(int sat) override { lit_.insert("GPS " + std::to_string(sat)); }
    void markGlonassSatellite(int sat) override { lit_.insert("GLONASS " + std::to_string(sat)); }
    void darkenAll() override {
        lit_.clear();
        checked_.clear();
    }

    const std::set<std::string>& lit() const { return lit_; }
    const std::set<std::string>& checkedSignals() const { return checked_; }

    static std::string signalName(RtkSignal signal) {
        switch (signal) {
            case RtkSignal::GpsL1:
                return "GPS L1";
            case RtkSignal::GpsL2:
                return "GPS L2";
            case RtkSignal::GlonassL1:
                return "GLONASS L1";
            case RtkSignal::GlonassL2:
                return "GLONASS L2";
        }
        return "?";
    }

private:
    std::set<std::string> lit_;
    std::set<std::string> checked_;
};

// The RTK page's view on the main window: the indicator labels GPSRTK<n>Label,
// GLONASSRTK<n>Label, RTKMessage<type>Label and RTCM2Type<type>Label, and the four signal check
// boxes. The names are made once: the decoders light indicators for every message of the stream.
#pragma once

#include "app/ControlsByName.h"
#include "rtk/RtkPageView.h"

#include <array>
#include <string>

class RtkPageControls final : public RtkPageView {
public:
    static constexpr int kGpsSatellites = 32;
    static constexpr int kGlonassSatellites = 24;
    static constexpr int kFirstRtcm3Message = 1001;
    static constexpr int kLastRtcm3Message = 1012;
    static constexpr std::array<int, 5> kRtcm2Types = {3, 18, 19, 23, 24};

    // `controls` outlives the view.
    explicit RtkPageControls(ControlsByName& controls);

    void markRtcm3Message(int type) override;
    void markRtcm2Type(int type) override;
    void markSignal(RtkSignal signal) override;
    void markGpsSatellite(int sat) override;
    void markGlonassSatellite(int sat) override;
    void darkenAll() override;

private:
    ControlsByName& controls_;
    std::array<std::string, kGpsSatellites> gps_;
    std::array<std::string, kGlonassSatellites> glonass_;
    std::array<std::string, kLastRtcm3Message - kFirstRtcm3Message + 1> rtcm3_;
    std::array<std::string, kRtcm2Types.size()> rtcm2_;
};

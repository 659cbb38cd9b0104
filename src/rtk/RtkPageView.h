// What the RTK page shows of the stream: which RTCM 3 observation and station messages and which
// RTCM 2 types arrived, the signals (L1, L2 of GPS and GLONASS) they carried and the satellites
// they observed. The decoders only light indicators; a connect turns them all dark again.
#pragma once

enum class RtkSignal { GpsL1, GpsL2, GlonassL1, GlonassL2 };

class RtkPageView {
public:
    virtual ~RtkPageView() = default;

    // type 1001..1012.
    virtual void markRtcm3Message(int type) = 0;
    // type 3, 18, 19, 23 or 24.
    virtual void markRtcm2Type(int type) = 0;
    virtual void markSignal(RtkSignal signal) = 0;
    // GPS satellites 1..32, GLONASS slots 1..24.
    virtual void markGpsSatellite(int sat) = 0;
    virtual void markGlonassSatellite(int sat) = 0;

    // Every indicator above dark, every signal unchecked.
    virtual void darkenAll() = 0;
};

// The RTK page as a harness sees it: every mark is checked against what the page can show (RTCM 3
// observation and station messages 1001..1012, the RTCM 2 types of the page, GPS satellites
// 1..32, GLONASS slots 1..24). A mark outside means a decoder put a stream's number on the
// screen without checking it: the harness stops with it.
#pragma once

#include "rtk/RtkPageView.h"

#include <cstdio>
#include <cstdlib>

class CheckedRtkPage final : public RtkPageView {
public:
    void markRtcm3Message(int type) override { within("RTCM 3 message", type, 1001, 1012); }
    void markRtcm2Type(int type) override {
        if (type != 3 && type != 18 && type != 19 && type != 23 && type != 24) stop("RTCM 2 type", type);
    }
    void markSignal(RtkSignal signal) override {
        if (signal != RtkSignal::GpsL1 && signal != RtkSignal::GpsL2 && signal != RtkSignal::GlonassL1 &&
            signal != RtkSignal::GlonassL2)
            stop("signal", static_cast<int>(signal));
    }
    void markGpsSatellite(int sat) override { within("GPS satellite", sat, 1, 32); }
    void markGlonassSatellite(int sat) override { within("GLONASS slot", sat, 1, 24); }
    void darkenAll() override {}

private:
    static void within(const char* what, int value, int first, int last) {
        if (value < first || value > last) stop(what, value);
    }
    [[noreturn]] static void stop(const char* what, int value) {
        std::fprintf(stderr, "RTK page marked %s %d, which it cannot show\n", what, value);
        std::abort();
    }
};

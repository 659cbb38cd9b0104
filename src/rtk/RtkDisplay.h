// What the RTK decoders may do to the window: light an indicator of the RTK page, check a
// signal, append a log line. They never darken or uncheck.
#pragma once

#include "platform/OperatorLogView.h"
#include "rtk/RtkPageView.h"

#include <string_view>

class RtkDisplay {
public:
    // Both outlive the display.
    RtkDisplay(RtkPageView& page, OperatorLogView& log) : page_(page), log_(log) {}

    void enable_rtcm3_message(int type) { page_.markRtcm3Message(type); }
    void enable_rtcm2_type(int type) { page_.markRtcm2Type(type); }
    void check_signal(RtkSignal signal) { page_.markSignal(signal); }
    void add_log_line(std::string_view text) { log_.appendLog(text); }

    // The satellite indicators GPS 1..32 and GLONASS 1..24; numbers without an indicator (the
    // SBAS numbers 57..75) light nothing.
    void enable_gps_satellite(int sat);
    void enable_glonass_satellite(int sat);

private:
    RtkPageView& page_;
    OperatorLogView& log_;
};

// What the RTK decoders may do to the main window: enable a label, check a check box,
// append a log line, each control addressed by its name. They never disable or uncheck.
#pragma once

#include "platform/ControlsByName.h"

#include <string_view>

class RtkDisplay {
public:
    explicit RtkDisplay(ControlsByName& controls) : controls_(controls) {}

    // A name that no control has does nothing.
    void enable_label(std::string_view name);
    void check_box(std::string_view name);
    void add_log_line(std::string_view text);

    // The satellite indicators "GPSRTK<n>Label" (n 1..32) and "GLONASSRTK<n>Label" (n 1..24);
    // numbers without a label (the SBAS numbers 57..75) light nothing.
    void enable_gps_satellite(int sat);
    void enable_glonass_satellite(int sat);

private:
    ControlsByName& controls_;
};

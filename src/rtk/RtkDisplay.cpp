#include "rtk/RtkDisplay.h"

#include "rtk/SatNumber.h"

#include <cstdio>

void RtkDisplay::enable_label(std::string_view name) { controls_.setEnabled(name, true); }

void RtkDisplay::check_box(std::string_view name) { controls_.setChecked(name, true); }

void RtkDisplay::add_log_line(std::string_view text) { controls_.appendLog(text); }

void RtkDisplay::enable_gps_satellite(int sat) {
    if (sat < 1 || sat > kGpsRtkLabelCount) return;
    char name[32];
    const int length = std::snprintf(name, sizeof name, "GPSRTK%dLabel", sat);
    enable_label(std::string_view(name, static_cast<std::size_t>(length)));
}

void RtkDisplay::enable_glonass_satellite(int sat) {
    if (sat < 1 || sat > kGlonassRtkLabelCount) return;
    char name[32];
    const int length = std::snprintf(name, sizeof name, "GLONASSRTK%dLabel", sat);
    enable_label(std::string_view(name, static_cast<std::size_t>(length)));
}

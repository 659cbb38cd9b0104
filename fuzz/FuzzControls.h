// The controls the harnesses report into: the test suite's recording controls, with every
// indicator name checked against its grid. A name outside its grid (GPSRTK33Label, a
// RTKMessage number above 1012) means a decoder put a stream's number on the screen without
// checking it: the harness stops with the name.
#pragma once

#include "support/RecordingControls.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

class FuzzControls : public RecordingControls {
public:
    void setEnabled(std::string_view name, bool enabled) override {
        check(name);
        RecordingControls::setEnabled(name, enabled);
    }
    void setChecked(std::string_view name, bool checked) override {
        check(name);
        RecordingControls::setChecked(name, checked);
    }

private:
    struct Grid {
        std::string_view prefix;
        int first, last;
    };
    static void check(std::string_view name) {
        static constexpr Grid kGrids[] = {
            {"GPS0x62N", 1, 32}, {"GLONASS0x62N", 1, 24}, {"GPSDIFF", 1, 32},         {"GLONASSDIFF", 1, 24},
            {"GPSRTK", 1, 32},   {"GLONASSRTK", 1, 24},   {"RTKMessage", 1001, 1012}, {"RTCM2Type", 1, 63},
        };
        if (!name.ends_with("Label")) return;
        for (const Grid& grid : kGrids) {
            if (!name.starts_with(grid.prefix)) continue;
            const std::string_view digits = name.substr(grid.prefix.size(), name.size() - grid.prefix.size() - 5);
            if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) continue;
            const int number = std::stoi(std::string(digits));
            if (number < grid.first || number > grid.last) {
                std::fprintf(stderr, "indicator out of its grid: %.*s\n", static_cast<int>(name.size()), name.data());
                std::abort();
            }
            return;
        }
    }
};

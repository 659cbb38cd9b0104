// The DIFF page under test: the satellites it shows lit, as numbers, and its received-bytes count.
#pragma once

#include "dgps/DiffView.h"

#include <cstdint>
#include <set>

class RecordingDiffView final : public DiffView {
public:
    void setGpsLit(int satellite, bool lit) override { mark(gps, satellite, lit); }
    void setGlonassLit(int satellite, bool lit) override { mark(glonass, satellite, lit); }
    void showReceivedBytes(std::uint64_t total) override { received = total; }

    std::set<int> gps;
    std::set<int> glonass;
    std::uint64_t received = 0;

private:
    static void mark(std::set<int>& lit, int satellite, bool on) {
        if (on)
            lit.insert(satellite);
        else
            lit.erase(satellite);
    }
};

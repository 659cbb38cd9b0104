// The DIFF page as a harness sees it: a satellite lit or darkened is one the page has (GPS
// 1..32, GLONASS slots 1..24), and the received bytes it counts are kept for the harness to
// compare with what it fed.
#pragma once

#include "dgps/DiffView.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

class CheckedDiffView final : public DiffView {
public:
    void setGpsLit(int satellite, bool) override { within("GPS satellite", satellite, kGpsSatellites); }
    void setGlonassLit(int satellite, bool) override { within("GLONASS slot", satellite, kGlonassSatellites); }
    void showReceivedBytes(std::uint64_t total) override { received = total; }

    std::uint64_t received = 0;

private:
    static void within(const char* what, int satellite, int last) {
        if (satellite >= 1 && satellite <= last) return;
        std::fprintf(stderr, "DIFF page lit %s %d, which it does not have\n", what, satellite);
        std::abort();
    }
};

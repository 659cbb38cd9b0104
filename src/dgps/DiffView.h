// The DIFF page as the DIFF stream's display and ageing see it: one indicator per GPS satellite
// (1..32) and per GLONASS slot (1..24), lit while the stream names the satellite, and the
// received-bytes counter. The main window implements it over its controls.
#pragma once

#include "platform/ReceivedBytesView.h"

class DiffView : public ReceivedBytesView {
public:
    static constexpr int kGpsSatellites = 32;
    static constexpr int kGlonassSatellites = 24;

    virtual ~DiffView() = default;

    virtual void setGpsLit(int satellite, bool lit) = 0;
    virtual void setGlonassLit(int satellite, bool lit) = 0;
};

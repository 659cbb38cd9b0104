// The DIFF page's view on the main window's controls: the indicators GPSDIFF<n>Label and
// GLONASSDIFF<n>Label, and DIFFReceivedBytesCounterLabel.
#pragma once

#include "dgps/DiffView.h"
#include "app/ControlsByName.h"

class DiffControls : public DiffView {
public:
    explicit DiffControls(ControlsByName& controls) : controls_(controls) {}

    void setGpsLit(int satellite, bool lit) override;
    void setGlonassLit(int satellite, bool lit) override;
    void showReceivedBytes(std::uint64_t total) override;

private:
    ControlsByName& controls_;
};

// The periods of the reception's two timers. The defaults are the window's: the receive pump
// ticks once a second and the watchdog reconnects after ten seconds without data. A front end
// without a window may pump more often; the watchdog's wait is the same everywhere.
#pragma once

#include <chrono>

struct ReceptionPeriods {
    // How often the receive pump takes what has arrived.
    std::chrono::milliseconds pump{1000};
    // How long the stream may stay silent before the connection is opened anew.
    std::chrono::milliseconds watchdog{10000};
};

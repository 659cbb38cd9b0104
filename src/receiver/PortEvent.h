// What became of the receiver's port, as its listeners learn it: it opened, the operator closed
// it, or it was lost. Lost covers a device that went away while open (unplugged, hung up, a read
// or write that found it gone) and an open that failed; the reason says why in the words the
// operator reads: the device's own reason for a loss ("the device hung up"), the failure of an
// open ("Can't open /dev/ttyUSB0: Permission denied", or the message box's text when the line
// could not be set).
#pragma once

#include <string>

struct PortEvent {
    enum class Kind { Opened, Closed, Lost };

    Kind kind;
    std::string reason;  // empty for Opened and Closed
};

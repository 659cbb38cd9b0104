// A mode page's counter of the bytes received from the caster.
#pragma once

class ReceivedBytesView {
public:
    virtual ~ReceivedBytesView() = default;

    // Adds `count` to the number shown.
    virtual void addReceivedBytes(int count) = 0;
    // Shows 0 again.
    virtual void resetReceivedBytes() = 0;
};

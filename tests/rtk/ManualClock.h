// A Clock that tells the time the test set, for the first alignment of each chunk.
#pragma once

#include "platform/Clock.h"

#include <chrono>

class ManualClock final : public Clock {
public:
    ManualClock() = default;
    explicit ManualClock(std::chrono::system_clock::time_point now) : now_(now) {}

    // UTC calendar time, to the millisecond.
    static std::chrono::system_clock::time_point at(int year, unsigned month, unsigned day, int hour = 0, int minute = 0,
                                                    int second = 0, int millisecond = 0) {
        using namespace std::chrono;
        return sys_days{std::chrono::year{year} / std::chrono::month{month} / std::chrono::day{day}} + hours{hour} +
               minutes{minute} + seconds{second} + milliseconds{millisecond};
    }

    void set(std::chrono::system_clock::time_point now) { now_ = now; }
    std::chrono::system_clock::time_point utcNow() const override { return now_; }
    DateTime localNow() const override {
        using namespace std::chrono;
        return static_cast<double>(duration_cast<milliseconds>(now_.time_since_epoch()).count()) / 86400000.0 + 25569.0;
    }

private:
    std::chrono::system_clock::time_point now_ = at(2020, 1, 1);
};

// The clock a recorded stream is read on: it starts at a given instant and moves only when the
// reader moves it, so rates, ages and gaps are those of the stream's own time however fast the
// file is read.
#pragma once

#include "platform/Clock.h"

#include <chrono>

class StreamClock final : public Clock {
public:
    explicit StreamClock(std::chrono::system_clock::time_point start) : start_(start) {}

    std::chrono::system_clock::time_point utcNow() const override { return start_ + elapsed_; }
    DateTime localNow() const override { return localDateTime(utcNow()); }
    Steady steadyNow() const override { return Steady{} + elapsed_; }

    void advance(std::chrono::milliseconds step) { elapsed_ += step; }
    std::chrono::milliseconds elapsed() const { return elapsed_; }

private:
    std::chrono::system_clock::time_point start_;
    std::chrono::milliseconds elapsed_{0};
};

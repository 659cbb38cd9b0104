// One quantity of the stream over the last half hour, one value per whole second, for the
// monitor's plots: sums (bytes, messages per second) or the latest value of the second
// (latency). A fixed ring: recording is constant time and allocates only on first use.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

class SecondSeries {
public:
    using TimePoint = std::chrono::system_clock::time_point;
    static constexpr std::int64_t kSeconds = 30 * 60;

    enum class Kind {
        Sum,     // values of one second add up; a second without any reads 0
        Latest,  // the last value of a second counts; a second without any has no point
    };

    struct Point {
        std::int64_t second = 0;  // whole seconds since 1970 (UTC)
        double value = 0;
        bool operator==(const Point&) const = default;
    };

    explicit SecondSeries(Kind kind = Kind::Sum) : kind_(kind) {}

    void record(TimePoint now, double value);

    // The seconds of the last kSeconds up to `now` (its own included), oldest first: for a sum
    // every second from the first recorded one on, for a latest value the seconds that have one.
    std::vector<Point> points(TimePoint now) const;
    bool empty() const { return !first_; }

private:
    Kind kind_;
    std::vector<double> values_;
    std::vector<std::int64_t> seconds_;  // which second each slot holds
    std::optional<std::int64_t> first_;  // the earliest recorded second
};

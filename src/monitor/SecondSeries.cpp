/*
 * Keeps one value per second in a ring whose slots are reused after kSeconds. Each slot remembers
 * its second, so record() can tell when to start it afresh and points() can skip outdated values
 * without any clearing in between.
 */
#include "monitor/SecondSeries.h"

#include <algorithm>

namespace {

std::int64_t secondOf(SecondSeries::TimePoint t) {
    return std::chrono::floor<std::chrono::seconds>(t.time_since_epoch()).count();
}

// The second modulo brings a negative remainder into range. With 1800 slots, second 1805 shares
// slot 5 with second 5.
std::size_t slotOf(std::int64_t second) {
    return static_cast<std::size_t>(((second % SecondSeries::kSeconds) + SecondSeries::kSeconds) %
                                    SecondSeries::kSeconds);
}

}  // namespace

void SecondSeries::record(TimePoint now, double value) {
    if (values_.empty()) {
        values_.assign(static_cast<std::size_t>(kSeconds), 0.0);
        seconds_.assign(static_cast<std::size_t>(kSeconds), 0);
    }
    const std::int64_t second = secondOf(now);
    if (!first_ || second < *first_) first_ = second;
    const std::size_t slot = slotOf(second);
    if (seconds_[slot] != second) {
        // An older second than the slot holds (the clock went back) is beyond the window.
        if (seconds_[slot] > second) return;
        seconds_[slot] = second;
        values_[slot] = kind_ == Kind::Sum ? 0.0 : value;
    }
    if (kind_ == Kind::Sum)
        values_[slot] += value;
    else
        values_[slot] = value;
}

std::vector<SecondSeries::Point> SecondSeries::points(TimePoint now) const {
    std::vector<Point> out;
    if (!first_) return out;
    const std::int64_t last = secondOf(now);
    // With first second 100 and last second 5000 the loop starts at 3201 and yields at most 1800
    // points.
    for (std::int64_t second = std::max(*first_, last - kSeconds + 1); second <= last; ++second) {
        const std::size_t slot = slotOf(second);
        const bool held = seconds_[slot] == second;
        if (held)
            out.push_back({second, values_[slot]});
        else if (kind_ == Kind::Sum)
            out.push_back({second, 0.0});
    }
    return out;
}

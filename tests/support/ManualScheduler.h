// A Scheduler for tests: timers are due on the ManualClock's steady time, and advance() moves the
// clock on, running every task that falls due on the way at its own moment, in time order (timers
// due together run in the order they were started). Nothing runs by itself: a test that never
// advances sees no tick.
#pragma once

#include "platform/Scheduler.h"
#include "support/ManualClock.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

class ManualScheduler final : public Scheduler {
public:
    explicit ManualScheduler(ManualClock& clock) : clock_(clock) {}
    ~ManualScheduler() override {
        for (Entry* entry : entries_) entry->scheduler_ = nullptr;
    }

    std::unique_ptr<ScheduledTimer> timer(std::string_view name, std::chrono::milliseconds interval, Repeat repeat,
                                          Task task) override {
        auto entry = std::make_unique<Entry>(*this, std::string(name), interval, repeat, std::move(task));
        entries_.push_back(entry.get());
        return entry;
    }

    // Lets `elapsed` pass, running what falls due, then leaves the clock `elapsed` later.
    void advance(std::chrono::milliseconds elapsed) {
        const ManualClock::Steady end = clock_.steady + elapsed;
        while (Entry* next = nextDue(end)) {
            clock_.advance(std::chrono::duration_cast<std::chrono::milliseconds>(next->due_ - clock_.steady));
            if (next->repeat_ == Repeat::Once) {
                next->active_ = false;
            } else {
                next->due_ += std::max(next->interval_, std::chrono::milliseconds(1));
                next->order_ = nextOrder_++;
            }
            Task task = next->task_;
            task();
        }
        clock_.advance(std::chrono::duration_cast<std::chrono::milliseconds>(end - clock_.steady));
    }

    // Whether the timer of that control name exists and runs.
    bool isActive(std::string_view name) const {
        return std::any_of(entries_.begin(), entries_.end(),
                           [name](const Entry* entry) { return entry->name_ == name && entry->active_; });
    }

private:
    class Entry final : public ScheduledTimer {
    public:
        Entry(ManualScheduler& scheduler, std::string name, std::chrono::milliseconds interval, Repeat repeat,
              Task task)
            : scheduler_(&scheduler),
              name_(std::move(name)),
              interval_(interval),
              repeat_(repeat),
              task_(std::move(task)) {}
        ~Entry() override {
            if (scheduler_) std::erase(scheduler_->entries_, this);
        }

        void start() override {
            active_ = true;
            due_ = scheduler_->clock_.steady + interval_;
            order_ = scheduler_->nextOrder_++;
        }
        void stop() override { active_ = false; }
        bool isActive() const override { return active_; }
        std::chrono::milliseconds interval() const override { return interval_; }

        ManualScheduler* scheduler_;
        std::string name_;
        std::chrono::milliseconds interval_;
        Repeat repeat_;
        Task task_;
        bool active_ = false;
        ManualClock::Steady due_{};
        std::uint64_t order_ = 0;
    };

    Entry* nextDue(ManualClock::Steady end) const {
        Entry* next = nullptr;
        for (Entry* entry : entries_) {
            if (!entry->active_ || entry->due_ > end) continue;
            if (!next || entry->due_ < next->due_ || (entry->due_ == next->due_ && entry->order_ < next->order_))
                next = entry;
        }
        return next;
    }

    ManualClock& clock_;
    std::vector<Entry*> entries_;
    std::uint64_t nextOrder_ = 0;
};

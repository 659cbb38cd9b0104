// Hands each message the stream monitor decodes to several observers in turn (the JSON lines
// and the run's conditions), since the monitor itself takes one.
#pragma once

#include "monitor/StreamMonitor.h"

#include <vector>

class ObserverFanOut final : public StreamMonitor::Observer {
public:
    // `observer` must outlive this.
    void add(StreamMonitor::Observer& observer) { observers_.push_back(&observer); }
    bool empty() const { return observers_.empty(); }

    void rtcm3Message(const std::uint8_t* message, std::size_t length, const StreamModel& model) override {
        for (StreamMonitor::Observer* observer : observers_) observer->rtcm3Message(message, length, model);
    }
    void rtcm2Message(const Rtcm2WordReader::Message& message, const StreamModel& model) override {
        for (StreamMonitor::Observer* observer : observers_) observer->rtcm2Message(message, model);
    }

private:
    std::vector<StreamMonitor::Observer*> observers_;
};

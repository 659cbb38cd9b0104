// Reads the master side of a pseudo-terminal on a thread of its own for as long as it lives, as
// a receiver that keeps up with the line would, and hands over what arrived, each byte with the
// time it was read.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <poll.h>
#include <thread>
#include <unistd.h>
#include <vector>

class PtyCollector {
public:
    using Moment = std::chrono::steady_clock::time_point;

    explicit PtyCollector(int master) : thread_([this, master] { run(master); }) {}
    ~PtyCollector() {
        stop_ = true;
        thread_.join();
    }
    PtyCollector(const PtyCollector&) = delete;
    PtyCollector& operator=(const PtyCollector&) = delete;

    std::vector<std::uint8_t> bytes() const {
        std::lock_guard lock(mutex_);
        return bytes_;
    }
    // When each byte of bytes() was read.
    std::vector<Moment> arrivals() const {
        std::lock_guard lock(mutex_);
        return arrivals_;
    }
    std::size_t size() const {
        std::lock_guard lock(mutex_);
        return bytes_.size();
    }

private:
    void run(int master) {
        pollfd fd{master, POLLIN, 0};
        while (!stop_) {
            if (poll(&fd, 1, 20) <= 0 || !(fd.revents & POLLIN)) continue;
            std::uint8_t chunk[4096];
            const ssize_t n = read(master, chunk, sizeof chunk);
            if (n <= 0) continue;
            const Moment now = std::chrono::steady_clock::now();
            std::lock_guard lock(mutex_);
            bytes_.insert(bytes_.end(), chunk, chunk + n);
            arrivals_.insert(arrivals_.end(), static_cast<std::size_t>(n), now);
        }
    }

    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    std::vector<std::uint8_t> bytes_;
    std::vector<Moment> arrivals_;
    std::thread thread_;
};

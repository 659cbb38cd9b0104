// Reads the master side of a pseudo-terminal on a thread of its own for as long as it lives, as
// a receiver that keeps up with the line would, and hands over what arrived, each byte with the
// time it was read. A pseudo-terminal moves bytes at memory speed whatever its baud rate; given a
// rate in bytes per second, the collector takes no more than a serial line of that rate delivers.
#pragma once

#include <algorithm>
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

    explicit PtyCollector(int master, double bytesPerSecond = 0)
        : bytesPerSecond_(bytesPerSecond), thread_([this, master] { run(master); }) {}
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
        // Paced reads take small pieces, each no earlier than the line could have carried it.
        const std::size_t piece = bytesPerSecond_ > 0 ? 16 : 4096;
        Moment lineFree = std::chrono::steady_clock::now();
        while (!stop_) {
            if (poll(&fd, 1, 20) <= 0 || !(fd.revents & POLLIN)) continue;
            std::uint8_t chunk[4096];
            const ssize_t n = read(master, chunk, piece);
            if (n <= 0) continue;
            Moment now = std::chrono::steady_clock::now();
            if (bytesPerSecond_ > 0) {
                lineFree = std::max(lineFree, now) + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                         std::chrono::duration<double>(n / bytesPerSecond_));
                std::this_thread::sleep_until(lineFree);
                now = lineFree;
            }
            std::lock_guard lock(mutex_);
            bytes_.insert(bytes_.end(), chunk, chunk + n);
            arrivals_.insert(arrivals_.end(), static_cast<std::size_t>(n), now);
        }
    }

    const double bytesPerSecond_;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    std::vector<std::uint8_t> bytes_;
    std::vector<Moment> arrivals_;
    std::thread thread_;
};

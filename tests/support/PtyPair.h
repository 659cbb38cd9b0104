// A raw pseudo-terminal pair for tests of the serial side: the test holds the master (the
// "receiver") and the code under test opens the slave device by its path.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <chrono>
#include <cstdint>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <string>
#include <termios.h>
#include <unistd.h>
#include <vector>

// A raw pseudo-terminal pair. The slave stays open on the test side too, as a simulator keeps
// it, so the bytes the "receiver" sends before the port opens wait in the slave's input queue.
// Neither side is inherited by a program the test starts (satprobe, a simulator): a child
// holding the master open would keep the line up after the test closed it.
class PtyPair {
public:
    PtyPair() {
        termios raw{};
        cfmakeraw(&raw);
        char name[256] = {};
        if (openpty(&master_, &slave_, name, &raw, nullptr) != 0) return;
        if (fcntl(master_, F_SETFD, FD_CLOEXEC) != 0 || fcntl(slave_, F_SETFD, FD_CLOEXEC) != 0) return;
        path_ = name;
    }
    ~PtyPair() {
        if (master_ >= 0) close(master_);
        if (slave_ >= 0) close(slave_);
    }
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    bool ok() const { return !path_.empty(); }
    const std::string& path() const { return path_; }
    int master() const { return master_; }
    int slave() const { return slave_; }

    void Send(const std::vector<std::uint8_t>& bytes) const {
        ASSERT_EQ(write(master_, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    }

    // Everything the port under test wrote, collected until `quiet` passes with nothing new. The
    // event loop runs meanwhile: the port hands its queued bytes to the device on its events.
    std::vector<std::uint8_t> Received(std::chrono::milliseconds quiet = std::chrono::milliseconds(300)) const {
        using SteadyClock = std::chrono::steady_clock;
        std::vector<std::uint8_t> bytes;
        for (auto lastNews = SteadyClock::now(); SteadyClock::now() - lastNews < quiet;) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            pollfd fd{master_, POLLIN, 0};
            if (poll(&fd, 1, 5) <= 0 || !(fd.revents & POLLIN)) continue;
            std::uint8_t chunk[4096];
            const ssize_t n = read(master_, chunk, sizeof chunk);
            if (n <= 0) break;
            bytes.insert(bytes.end(), chunk, chunk + n);
            lastNews = SteadyClock::now();
        }
        return bytes;
    }

    void CloseMaster() {
        close(master_);
        master_ = -1;
    }

private:
    int master_ = -1;
    int slave_ = -1;
    std::string path_;
};

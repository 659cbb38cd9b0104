// A database server that never answers: a loopback socket that listens but never accepts, so a
// client's connection is made by the kernel and its first message waits forever. Closing it
// (close(), or the object going) resets the connections still waiting, which then fail at once.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <string>

class Blackhole {
public:
    Blackhole() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(fd_, 16) != 0 || ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            close();
            return;
        }
        port_ = ntohs(address.sin_port);
    }
    ~Blackhole() { close(); }
    Blackhole(const Blackhole&) = delete;
    Blackhole& operator=(const Blackhole&) = delete;

    bool listening() const { return fd_ >= 0; }
    std::uint16_t port() const { return port_; }
    std::string url() const { return "postgresql://lab@127.0.0.1:" + std::to_string(port_) + "/ttff"; }

    void close() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_ = -1;
    std::uint16_t port_ = 0;
};

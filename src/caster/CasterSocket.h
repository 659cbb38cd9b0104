// The TCP client of the caster link: a synchronous connect with a bounded wait, sending, an
// HTTP reply head read for the proxy tunnel, and a read that returns only what has already
// arrived, so the window thread never waits for the caster. The socket keeps at most
// kReadBufferLimit unread bytes: a caster that sends faster than the bench reads is held back
// by TCP instead of filling memory.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class QTcpSocket;

class CasterSocket {
public:
    static constexpr long long kReadBufferLimit = 64 * 1024;

    // What a read of the arrived bytes found.
    enum class ReadStatus {
        Bytes,       // some bytes were read
        NothingNew,  // the connection is open and nothing new has arrived
        Gone,        // everything has been read and the connection is closed or reset, or there is none
    };

    CasterSocket();
    ~CasterSocket();
    CasterSocket(const CasterSocket&) = delete;
    CasterSocket& operator=(const CasterSocket&) = delete;

    // Connects to an IPv4 address text and port, waiting at most `wait`. Any earlier connection
    // is closed first. False when no connection resulted.
    bool open(const std::string& address, std::uint16_t port, std::chrono::milliseconds wait);

    // True from a successful open until close(), also after the caster has closed its side.
    bool isOpen() const { return open_; }

    // Sends all bytes, waiting at most `wait` for them to leave. False on failure.
    bool send(const char* bytes, std::size_t count, std::chrono::milliseconds wait);

    // Reads an HTTP reply head up to its empty line, waiting at most `wait` in all, and returns
    // its first line without the line end. Bytes behind the head stay unread. Empty when no
    // complete head arrived in time, the connection ended, or the head grew beyond reason.
    std::optional<std::string> readReplyHead(std::chrono::milliseconds wait);

    // Reads at most `max` bytes of what has already arrived, without waiting; `count` is the
    // number read (0 unless the status is Bytes).
    ReadStatus readArrived(std::uint8_t* out, int max, int& count);

    void close();

private:
    std::unique_ptr<QTcpSocket> socket_;
    bool open_ = false;
};

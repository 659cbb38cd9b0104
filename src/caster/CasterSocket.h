// The TCP client of the caster link, which speaks TLS to a caster that asks for it. Nothing here
// waits on the window thread: a connect, the proxy's answer to a tunnel request and the TLS
// handshake complete on the socket's own events (or at their time limit) and report through a
// callback; a read returns only what has already arrived (over TLS: the stream's bytes). The
// socket keeps at most kReadBufferLimit unread bytes: a caster that sends faster than the bench
// reads is held back by TCP instead of filling memory.
#pragma once

#include "caster/TlsPeer.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class QSslSocket;
class QTimer;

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

    // Starts connecting to an IPv4 address text or a host name and a port; a name is resolved
    // on the socket's own events. Any earlier connection or pending operation is dropped first.
    // `done` runs once from the event loop: true when connected, false when the connection
    // failed or `wait` passed first. Not run after close().
    void open(const std::string& address, std::uint16_t port, std::chrono::milliseconds wait,
              std::function<void(bool connected)> done);

    // True when the last open failed because its host name does not resolve.
    bool hostNotFound() const { return hostNotFound_; }

    // Starts TLS on the open connection: the caster's certificate must be one the system's
    // trusted authorities vouch for, issued for `peer.verifyName`, or, when `peer.pin` is set,
    // the pinned certificate, which then alone is accepted. `done` runs once from the event loop:
    // true when the caster has proven itself within `wait`. Not run after close().
    void secure(const TlsPeer& peer, std::chrono::milliseconds wait, std::function<void(bool secured)> done);

    // Why the last TLS handshake failed ("сертификат не подтверждён: ..." with the certificate's
    // fingerprint, so the operator can pin a lab caster's own certificate); empty when it did
    // not fail.
    const std::string& tlsFailure() const { return tlsFailure_; }

    // True from a successful open until close(), also after the caster has closed its side.
    bool isOpen() const { return open_; }

    // Queues all bytes for sending; they leave as the connection takes them. False when there
    // is no connection or the socket refuses them.
    bool send(const char* bytes, std::size_t count);

    // Collects an HTTP reply head up to its empty line, taking nothing behind it from the
    // socket. `done` runs once with the whole head, or with nothing when no complete head arrived
    // within `wait`, the connection ended, or the head grew beyond reason. Not run after close().
    void readReplyHead(std::chrono::milliseconds wait, std::function<void(std::optional<std::string>)> done);

    // Collects everything the peer sends until it closes the connection, `enough` holds for what
    // has come, `limit` bytes have come, or `wait` has passed. `done` runs once with what came
    // and whether the collection ended before `wait`. Not run after close().
    void readToEnd(std::chrono::milliseconds wait, std::size_t limit, std::function<bool(std::string_view)> enough,
                   std::function<void(std::string received, bool ended)> done);

    // Reads at most `max` bytes of what has already arrived, without waiting; `count` is the
    // number read (0 unless the status is Bytes).
    ReadStatus readArrived(std::uint8_t* out, int max, int& count);

    // Ends the connection and drops a pending open or head read without running its callback.
    void close();

private:
    // Runs the pending callback (if it still belongs to the current operation) once.
    void finish(bool ok);
    void collectHead();
    void collectAll();
    // The handshake's end: the pin, when there is one, decides.
    void checkEncrypted();

    std::unique_ptr<QSslSocket> socket_;
    std::unique_ptr<QTimer> limit_;
    bool open_ = false;
    bool hostNotFound_ = false;
    bool securing_ = false;  // a TLS handshake is under way
    std::string pin_;
    std::string tlsFailure_;
    std::function<void(bool)> pending_;  // the open's or the head read's completion
    std::string head_;
    std::optional<std::string> completeHead_;
    // The collection of readToEnd: what has come, its limit and its end.
    std::function<bool(std::string_view)> enough_;
    std::size_t collectLimit_ = 0;
    bool collecting_ = false;
};

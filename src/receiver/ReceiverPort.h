// The one serial link to the receiver under test. It lists the ports for the operator, opens the
// chosen one with the line settings of the "Приемник" group (baud rate and parity: 8 data bits,
// one stop bit, no parity for exactly "None" and odd parity otherwise, DTR raised, RTS low, no
// flow control), and while open lets the other parts send BINR packets, write raw bytes and read
// the receiver's replies with fixed timeouts:
//   a read of n bytes returns when n bytes have arrived, when more than 100 ms pass between two
//   received bytes, or at the latest 100 + 100 x n ms after the call;
//   a write of n bytes is given 100 + 100 x n ms to reach the device.
// Writes never wait: they join one bounded queue that the device takes from in order, on the
// port's own events, so a receiver that stops reading cannot freeze the window. A write whose
// allowance runs out stays queued (the receiver may recover) and the log says once per stall
// "Receiver is not reading: N bytes waiting". The queue takes each write whole or not at all: a
// frame cut at the queue's bound would reach the receiver as a corrupted message that also
// swallows the next one, so a write that does not fit is refused and is the caller's to offer
// again later. ReadPort blocks the calling thread; ReadPortAsync waits for the same read on
// the port's own events instead, so the window goes on while a silent receiver is awaited.
// Outcomes reach the operator through the log and message boxes, never as exceptions, and the
// other parts as port events: opened, closed by the operator, lost with its reason.
// A device that goes away while open (a receiver unplugged, the other end of a pseudo-terminal
// closed) closes the port as "Отключить" does and is logged as "Receiver port lost: <reason>",
// instead of leaving a dead device that reports ready without end. What the receiver sends while
// nobody reads is kept only up to kReadBufferSize bytes: the oldest unread bytes are dropped.
#pragma once

#include "platform/OperatorLogView.h"
#include "platform/Prompt.h"
#include "receiver/PortEvent.h"
#include "receiver/ReceiverPortView.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QSerialPort;
class QTimer;

class ReceiverPort {
public:
    // A whole frame built by SendPacket: the largest assistance body (a 900-byte 0x63) framed
    // with every byte a DLE takes 1804 bytes.
    static constexpr int kPacketCapacity = 2048;
    static constexpr int kReadSize = 256;       // bytes asked for by ReadPort
    static constexpr int kByteTimeoutMs = 100;  // gap between bytes, per-byte and fixed write/read allowance
    // Unread receiver output kept at most; a few reads of 256 bytes. Past it the oldest bytes go.
    static constexpr int kReadBufferSize = 4096;
    // Bytes waiting for the device at most: several seconds of a relayed stream or a whole
    // assistance transfer at 115200 baud, so a receiver that pauses loses nothing.
    static constexpr int kWriteQueueSize = 64 * 1024;
    // The log line of a port lost while open begins so; the reason follows.
    static constexpr const char* kLostLine = "Receiver port lost: ";

    // The end of an asynchronous read: whether it succeeded, and the bytes read (at most 256).
    using ReadDone = std::function<void(bool ok, const std::uint8_t* bytes, int count)>;
    // The port names offered to choose from; SystemSerialPorts() unless a test gives its own.
    using PortLister = std::function<std::vector<std::string>()>;
    using EventListener = std::function<void(const PortEvent&)>;

    // Create on the window thread, after the application object. `view`, `log` and `prompt`
    // outlive the port.
    ReceiverPort(ReceiverPortView& view, OperatorLogView& log, Prompt& prompt, PortLister listPorts = {});
    ~ReceiverPort();
    ReceiverPort(const ReceiverPort&) = delete;
    ReceiverPort& operator=(const ReceiverPort&) = delete;

    // Offers the port names and chooses the first; called once at start-up.
    void EnumeratePorts();
    // "Подключить": logs "<device path> connected", then opens and configures the chosen port; a
    // failure shows its message box and leaves the port closed (a device that does not keep the
    // parity asked for, as a pseudo-terminal keeps none, rejects the settings). On success the
    // transfer, reboot and disconnect buttons are enabled, the connect button disabled, and what
    // the device had already received is discarded.
    void OpenPort();
    // What a part stops when the port closes (the fix monitor's polls, the relay). Run in the
    // order registered.
    void addCloseAction(std::function<void()> action);
    // Learns every event of the port, after its log line, message box and close actions. Run in
    // the order registered.
    void addEventListener(EventListener listener);

    // "Отключить": closes the port, disables the transfer, reboot and disconnect buttons, runs the close
    // actions, restores the relay captions and enables the connect button. A device that has gone
    // away is closed the same way, on the event loop after the failed operation, with the log
    // line "Receiver port lost: <reason>", and is reported as lost instead of closed.
    void ClosePort();
    bool IsPortOpen() const;

    // Frames the payload as a plain BINR frame of at most kPacketCapacity bytes, writes it whole
    // and logs "Size of packet: N" and "Sended bytes: M", M being N when the frame was queued and 0
    // when it was not (a full queue, a closed port). A frame that does not fit in the packet
    // buffer is not written; the log says so instead of the size line.
    void SendPacket(std::uint8_t id, const std::uint8_t* payload, std::uint16_t length);
    // Queues the bytes for the device as one unit, after everything written before: all `count`
    // of them, or none when the queue has no room for all (0 also when closed or on failure).
    int WritePort(const std::uint8_t* bytes, int count);
    // Bytes queued that the device has not taken yet.
    int PendingWrite() const;
    // Reads up to 256 bytes into `buffer` (which must hold 256) with the timeouts above. False when
    // the port is closed or the read fails; `count` is the number of bytes read (0 after a silent
    // timeout, which is a success).
    bool ReadPort(std::uint8_t* buffer, int& count);
    // The same read for `wanted` bytes (1..256), whose total timeout is 100 + 100 x wanted ms.
    bool ReadBytes(std::uint8_t* buffer, int wanted, int& count);
    // The read of ReadPort with the same timeouts, completed on the event loop: `done` runs once
    // the read ends, never from within this call. A read already waiting is cancelled first.
    // On a closed port `done` gets a failure.
    void ReadPortAsync(ReadDone done);
    // Discards what the receiver sent that nobody has read yet: the device's input queue, the
    // port's buffer and what a waiting read has taken so far (that read goes on waiting for new
    // bytes). Before a command whose answer is to be told apart from older output.
    void PurgeInput();
    // Ends a waiting read without running its `done`; ClosePort does this too.
    void CancelRead();
    bool IsReading() const { return static_cast<bool>(readDone_); }
    // Appends one log line: each byte as two upper-case hex digits and a blank.
    void LogHexDump(const std::uint8_t* bytes, std::uint16_t count);

    // Sees every byte the open device delivers, once and in order, as it arrives: whether a read
    // takes it, the unread backlog drops it or PurgeInput discards it. For a log of all the
    // receiver said; an empty function for none.
    using ReceivedTap = std::function<void(const std::uint8_t* bytes, std::size_t count)>;
    void setReceivedTap(ReceivedTap tap) { tap_ = std::move(tap); }

private:
    // Hands the tap what arrived in the device's buffer since it last looked.
    void TapArrivals();
    // Bytes left the buffer (a read, a skip, a purge): what remains has all been seen.
    void TapConsumed();
    // Releases the device after a failed open, shows `message` and reports the loss with `reason`.
    void FailOpen(const char* message, std::string reason);
    // What every close does, whoever asked for it.
    void CloseDevice();
    void Report(PortEvent::Kind kind, std::string reason = {});
    // The device has gone away: closes the port from the event loop (never inside the read or
    // write that found it, whose caller may be a close action's owner) and logs the reason.
    void LosePort(std::string reason);
    // Reacts to an error the device reported while open.
    void OnDeviceError(int error);
    // Bytes arrived: into a waiting read, else the unread backlog is cut to its newest part.
    void OnReadyRead();
    // Takes what has arrived into the asynchronous read and arms the end that follows from it.
    void TakeAvailable();
    // Ends the asynchronous read now, with `readOk_`.
    void EndRead();
    void FinishRead();
    // The device took `bytes` of the queue.
    void OnBytesWritten(long long bytes);
    // The timer runs to the allowance of the oldest write not yet taken whole.
    void ArmWriteDeadline();
    void WriteDeadlinePassed();
    // Forgets the queue's bookkeeping when the port closes or opens.
    void DropWrites();

    ReceiverPortView& view_;
    OperatorLogView& log_;
    Prompt& prompt_;
    PortLister listPorts_;
    std::vector<std::function<void()>> closeActions_;
    std::vector<EventListener> eventListeners_;
    ReceivedTap tap_;
    std::int64_t tapped_ = 0;  // bytes at the head of the device's buffer the tap has seen
    std::unique_ptr<QSerialPort> device_;
    std::array<std::uint8_t, kPacketCapacity> packet_{};
    std::int16_t packetLength_ = 0;
    bool lossPending_ = false;  // a loss is waiting for the event loop to close the port
    bool syncReading_ = false;  // ReadBytes is taking the bytes itself

    // The asynchronous read: the gap timer ends it 100 ms after the last byte (at once when it
    // is full or failed), the total timer after 100 + 100 x 256 ms.
    std::unique_ptr<QTimer> gapTimer_;
    std::unique_ptr<QTimer> totalTimer_;
    ReadDone readDone_;
    std::array<std::uint8_t, kReadSize> readBuffer_{};
    int readCount_ = 0;
    bool readOk_ = true;

    // The write queue's allowances: where each write ends in the stream of bytes queued since the
    // port opened, and when that end is due.
    struct WriteDeadline {
        std::uint64_t end;
        std::chrono::steady_clock::time_point due;
    };
    std::unique_ptr<QTimer> writeTimer_;
    std::deque<WriteDeadline> writeDeadlines_;
    std::uint64_t queuedTotal_ = 0;
    std::uint64_t writtenTotal_ = 0;
    bool notReadingLogged_ = false;
};

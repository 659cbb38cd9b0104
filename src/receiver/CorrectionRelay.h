// The relay of the DIFF, RTK and BINR streams to the receiver: once a second, while the operator
// has it on, it sends the new bytes of the current mode's capture file to the receiver's port in
// blocks of 256, shows the bytes sent in the mode's counter and runs the mode's progress bar.
// In the RTK mode each block can be wrapped in a checked BINR frame ("Обрамлять в BINR").
// Reception appends to the capture file between ticks; the relay opens and closes it every tick.
// Every block, plain or wrapped, goes to the port as one unit that the port takes whole or not at
// all. A write the port refuses (its queue for the device is full, or it failed) ends the tick:
// the counter shows only the blocks the port took and the next tick resumes at the first byte not
// taken, so the receiver loses nothing, gets nothing twice and never a cut frame.
// Each stream's position (the bytes of its file already sent) is a 64-bit count kept by the relay,
// so a capture file past 4 GiB goes on being relayed; so is whether each stream's button stands
// at "stop": the window only shows them. The relay owns its once-a-second timer, "TransferTimer",
// and starts and stops it itself.
#pragma once

#include "stream/CaptureFiles.h"
#include "platform/OperatorLogView.h"
#include "platform/Scheduler.h"
#include "receiver/RelayView.h"

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <vector>

class CorrectionRelay {
public:
    static constexpr int kBlockSize = 256;
    static constexpr int kFrameCapacity = 512;
    static constexpr int kProgressStep = 10;
    static constexpr int kProgressMaximum = 100;
    static constexpr std::chrono::milliseconds kTickInterval{1000};

    // Writes bytes to the receiver as one unit; `count` when the port took them, else 0.
    using PortWriter = std::function<int(const std::uint8_t* bytes, int count)>;

    // `view`, `log` and `captures` outlive the relay; the tick's timer comes from `scheduler`.
    CorrectionRelay(RelayView& view, OperatorLogView& log, Scheduler& scheduler, const CaptureFiles& captures,
                    PortWriter write);

    // A stream's transfer button: starts the relay when the button offers the transfer and stops
    // it otherwise, and changes only that button.
    void toggleRelay(RelayedStream stream);

    // Sends the new bytes of the mode selected at this moment (none in the assisted mode): what
    // every tick does.
    void relayNewBytes();
    // Runs after every tick of the relay's timer.
    void afterEachTick(std::function<void()> action) { tickActions_.push_back(std::move(action)); }

    // Stops the relay and keeps its position (mode switch).
    void Stop();
    // Stops the relay at the port's close, whose buttons offer the transfer again; the positions
    // stay.
    void StopAtPortClose();
    // After a successful caster connect: position 0, the three sent counters "0", the three bars 0.
    void ResetAfterConnect();

    // Bytes already sent of the file of the stream the last tick relayed.
    std::uint64_t position() const { return positions_[index(lastRelayed_)]; }
    // The stream's next tick sends its file from byte `sent` on; its counter shows it.
    void resumeAt(RelayedStream stream, std::uint64_t sent);

private:
    static std::size_t index(RelayedStream stream) { return static_cast<std::size_t>(stream); }
    // Sends one block read from the file; `accepted` is the number of its bytes that reached the
    // port in whole frames. False (after logging) when the port did not take everything.
    bool SendBlock(const std::uint8_t* bytes, int count, bool wrap, int& accepted);
    // Builds the checked frame of the bytes in the frame buffer; its length, or -1 when it does
    // not fit.
    std::int16_t WrapInFrame(const std::uint8_t* bytes, int count);
    // Sends `count` bytes as one unit; whether the port took them. A refusal is logged.
    bool Write(const std::uint8_t* bytes, int count);

    RelayView& view_;
    OperatorLogView& log_;
    const CaptureFiles& captures_;
    PortWriter write_;
    std::unique_ptr<ScheduledTimer> ticks_;
    std::vector<std::function<void()>> tickActions_;
    std::array<std::uint64_t, std::size(kRelayedStreams)> positions_{};
    // Per stream: its button offers to stop the transfer (pressed to start, not yet pressed again
    // nor reset by the port's close; a mode switch stops the ticks but leaves the button so).
    std::array<bool, std::size(kRelayedStreams)> running_{};
    RelayedStream lastRelayed_ = RelayedStream::Diff;
    std::array<std::uint8_t, kBlockSize> block_{};
    std::array<std::uint8_t, kFrameCapacity> frame_{};
    bool shortfallLogged_ = false;
};

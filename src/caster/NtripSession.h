// The reception from the caster: the operator's connect and disconnect (a connect completes on
// the socket's events, so the window never waits for a caster or proxy), the once-a-second
// receive pump, and the watchdog that reconnects after silence or a lost connection. Each tick
// takes everything that has arrived, as chunks of at most 256 bytes, and hands them to the
// stream dispatcher, so the bench keeps up with any real stream. A caster that refuses the
// request ends the reception instead of being retried. As options the request is an NTRIP 2.0
// one, also over TLS (the reply's head and chunked transfer coding are then removed before
// dispatch; the pages and captures get the stream's bytes, whatever carried them), and a
// GGA sentence reports the rover's position on the same connection once the request is
// accepted and then every period. A recording can be played through the same dispatch instead.
// What happens to the reception (started, ended and why, reconnected) goes to its listeners.
#pragma once

#include "stream/CaptureFiles.h"
#include "caster/CasterConnection.h"
#include "caster/CasterLinkView.h"
#include "caster/CasterSocket.h"
#include "caster/ChunkedDecoder.h"
#include "caster/ConnectPlan.h"
#include "caster/ReceptionListener.h"
#include "caster/ReceptionPeriods.h"
#include "caster/ReplyVerdict.h"
#include "stream/StreamDispatcher.h"
#include "platform/Clock.h"
#include "platform/OperatorLogView.h"
#include "platform/Scheduler.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class NtripSession {
public:
    // Chunks one pump tick dispatches at most (16 KiB a second, far above any correction
    // stream), so a flood cannot hold the window.
    static constexpr int kChunksPerTick = 64;

    // All but `proxySettings` outlive the session. `proxySettings` gives the proxy to go through
    // at each connect. The receive pump ("TCPReceiveTimer") and the watchdog ("ReconnectTimer")
    // are timers of `scheduler`, with the periods given; the session starts and stops them.
    NtripSession(CasterLinkView& view, OperatorLogView& log, const Clock& clock, Scheduler& scheduler,
                 CaptureFiles& captures, StreamDispatcher& dispatcher, std::function<ProxySettings()> proxySettings,
                 const ReceptionPeriods& periods = {});

    // What a part resets at every operator connect whose input is usable, before the connection
    // is opened (decoder and store state, its page's indicators and lists). Run after the log
    // has been cleared and the pages have been reset, in the order registered.
    void addConnectReset(std::function<void()> reset) { connectResets_.push_back(std::move(reset)); }
    // What a part resets once an operator connect has succeeded (counters, progress bars, the
    // relay position). Run after the pages' resets, in the order registered.
    void addConnectedReset(std::function<void()> reset) { connectedResets_.push_back(std::move(reset)); }
    // What a part stops when the operator ends the reception with "Остановить".
    void addDisconnectAction(std::function<void()> action) { disconnectActions_.push_back(std::move(action)); }
    // Told of every start, end and reconnect of the reception, in the order registered;
    // `listener` outlives the session.
    void addReceptionListener(ReceptionListener& listener) { listeners_.push_back(&listener); }
    void setWaitLimits(const ConnectWaits& waits) { waits_ = waits; }
    // Whether the caster's status line ("ICY 200 OK") reaches the pages ahead of the stream, as
    // it does in the window, whose capture files keep it. A recording made without a window
    // holds the stream's bytes only.
    void setReplyLineInStream(bool inStream) { replyLineInStream_ = inStream; }

    // The operator's connect with the caster fields as they stand.
    void connectToCaster();
    // The operator's "Остановить": ends the reception, a pending connect or a playback.
    void disconnectFromCaster();
    // The receive pump's tick (the task of "TCPReceiveTimer").
    void pumpReceivedData();
    // One chunk of stream data received (at most 256 bytes are dispatched); the watchdog's wait
    // starts again after it.
    void dispatchChunk(std::span<const std::uint8_t> chunk);
    // The watchdog's tick (the task of "ReconnectTimer"): nothing arrived for its whole wait, so
    // the connection is opened anew.
    void reconnectAfterSilence();

    // Plays a recording through the same dispatch instead of a caster: the resets of an operator
    // connect, the connect inputs disabled, "Остановить" ending it, and each pump tick handing
    // on what `next` gives (up to 256 bytes a call; 0 when nothing is due yet, -1 at the end) in
    // chunks, up to kPlaybackChunksPerTick. The watchdog stays off; `recording` is not captured
    // again (CaptureFiles::playFrom).
    static constexpr int kPlaybackChunksPerTick = 1024;
    using PlaybackNext = std::function<int(std::uint8_t* bytes, int capacity)>;
    void startPlayback(const std::filesystem::path& recording, PlaybackNext next);
    bool playingBack() const { return static_cast<bool>(playback_); }
    // Ends the reception without the operator, for the assisted stream's complete set; stops no
    // timer.
    void closeReception();
    // Ends the reception once the assisted stream's set is complete: closeReception, the
    // connection closed once more, and the watchdog stopped.
    void endReception();

    // How the caster answered the current connection's request so far.
    ReplyVerdict replyVerdict() const { return reply_; }
    // True while a connect (the operator's or the watchdog's) waits for its outcome.
    bool connecting() const { return attempt_ != Attempt::None; }

    const CasterParams& params() const { return params_; }
    // The request of the current connection, sent again by the watchdog.
    std::string_view request() const { return request_; }

private:
    // The end of an operator connect: the reception starts, or the attempt is reported.
    void startReception();
    void failConnect();
    // The end of a reception, or of a connect, for `reason`: as the operator's "Остановить" does.
    void endWith(ReceptionEndReason reason, std::string detail);
    void announceEnd(ReceptionEndReason reason, std::string detail);
    // A new connection's reply is judged afresh.
    void awaitReply();
    // Takes the bytes of one read: holds them while the reply's first line is incomplete, ends
    // the reception at a refusal, dispatches them otherwise. False when the reception ended.
    bool takeReceived(const std::uint8_t* bytes, int count);
    void refuse(const std::string& line);
    // Passes received stream bytes on, without the chunked coding of an NTRIP 2 body, in
    // pieces of at most the work buffer's size.
    void deliver(const std::uint8_t* bytes, std::size_t count);
    void sendGga();
    void showReceptionTime();
    void playbackTick();

    CasterLinkView& view_;
    OperatorLogView& log_;
    const Clock& clock_;
    CaptureFiles& captures_;
    StreamDispatcher& dispatcher_;
    std::function<ProxySettings()> proxySettings_;
    std::vector<std::function<void()>> connectResets_;
    std::vector<std::function<void()>> connectedResets_;
    std::vector<std::function<void()>> disconnectActions_;
    std::vector<ReceptionListener*> listeners_;
    ConnectWaits waits_;
    bool replyLineInStream_ = true;
    std::unique_ptr<ScheduledTimer> pump_;
    std::unique_ptr<ScheduledTimer> watchdog_;

    CasterParams params_;
    std::string request_;
    CasterRoute route_;
    CasterSocket tcpClient_;
    Clock::Steady receptionStart_{};
    enum class Attempt { None, Operator, Watchdog };
    Attempt attempt_ = Attempt::None;
    ReplyVerdict reply_ = ReplyVerdict::Incomplete;
    bool connectionGone_ = false;  // a read found the connection closed or reset by the caster
    std::string replyHead_;        // the bytes of the reply held until its first line (NTRIP 2: its head) has ended
    NtripOptions options_;
    bool awaitingHeaders_ = false;  // an NTRIP 2 reply's header lines are still to come
    bool bodyChunked_ = false;
    ChunkedDecoder chunked_;
    std::chrono::system_clock::time_point lastGga_{};
    bool ggaLogged_ = false;

    PlaybackNext playback_;
    std::string playbackName_;  // the file name of the recording being played
};

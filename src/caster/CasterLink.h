// The connection to the caster: the operator's connect and disconnect (a connect completes on
// the socket's events, so the window never waits for a caster or proxy), the once-a-second
// receive pump, the watchdog that reconnects after silence or a lost connection, and the
// dispatch of every received chunk to the handler of the current stream mode. Each tick takes
// everything that has arrived, as chunks of at most 256 bytes, so the bench keeps up with any
// real stream. A caster that refuses the request ends the reception instead of being retried.
// The caster's address may be a host name. As options the request is an NTRIP 2.0 one (the
// reply's head and chunked transfer coding are then removed before dispatch), and a GGA
// sentence reports the rover's position on the same connection once the request is accepted
// and then every period. The link also fetches the caster's sourcetable on a connection of its
// own. Everything runs on the window thread; the main window connects its timers and buttons
// to the handlers named after them.
#pragma once

#include "caster/CaptureFiles.h"
#include "caster/CasterParams.h"
#include "caster/CasterRequest.h"
#include "caster/CasterSocket.h"
#include "caster/ChunkedDecoder.h"
#include "caster/DiffTimes.h"
#include "caster/NtripOptions.h"
#include "caster/ProxySettings.h"
#include "caster/ReplyVerdict.h"
#include "platform/Clock.h"
#include "platform/ControlsByName.h"
#include "platform/StreamMode.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CasterLink {
public:
    // Chunks one pump tick dispatches at most (16 KiB a second, far above any correction
    // stream), so a flood cannot hold the window.
    static constexpr int kChunksPerTick = 64;

    // Receives the zero-filled 256-byte work buffer and the count of bytes received (0..256).
    using ChunkHandler = std::function<void(const std::uint8_t* bytes, int count)>;

    CasterLink(ControlsByName& controls, const Clock& clock, CaptureFiles& captures, DiffTimes& diffTimes,
               std::function<ProxySettings()> proxySettings);

    // The handler of a stream mode; a mode without one drops its chunks.
    void setChunkHandler(StreamMode mode, ChunkHandler handler);
    // Sees every chunk that went to a mode's handler, after the handler, with the mode (the
    // stream monitor, playback views). It must not change what the handlers see.
    using ChunkObserver = std::function<void(StreamMode mode, const std::uint8_t* bytes, int count)>;
    void addChunkObserver(ChunkObserver observer);
    // What a part resets at every operator connect whose input is usable, before the connection
    // is opened (decoder and store state, its page's indicators and lists). Run in the order
    // registered, after the log has been cleared.
    void addConnectReset(std::function<void()> reset);
    // What a part resets once an operator connect has succeeded (counters, progress bars, the
    // relay position). Run in the order registered.
    void addConnectedReset(std::function<void()> reset);
    // What a part stops when the operator ends the reception with "Остановить".
    void addDisconnectAction(std::function<void()> action);
    // How long a connect waits for the TCP connection, and for the proxy's answer to the
    // tunnel request.
    void setWaitLimits(std::chrono::milliseconds connect, std::chrono::milliseconds proxyAnswer);

    void ServerConnectButtonClick();
    void ServerDisconnectButtonClick();
    void TCPReceiveTimerTimer();
    void TcpClient1Receive(const std::uint8_t* bytes, int count);
    void ReconnectTimerTimer();
    // Plays a recording through the same dispatch instead of a caster: the resets of an operator
    // connect, the connect inputs disabled, "Остановить" ending it, and each pump tick handing
    // on what `next` gives (up to 256 bytes a call; 0 when nothing is due yet, -1 at the end) in
    // chunks, up to kPlaybackChunksPerTick. The watchdog stays off; `recording` is not captured
    // again (CaptureFiles::playFrom).
    static constexpr int kPlaybackChunksPerTick = 1024;
    using PlaybackNext = std::function<int(std::uint8_t* bytes, int capacity)>;
    void StartPlayback(const std::filesystem::path& recording, PlaybackNext next);
    bool playingBack() const { return static_cast<bool>(playback_); }
    // Ends the reception without the operator; stops no timer.
    void CloseCasterLink();
    // Ends the reception once the assisted stream's set is complete: CloseCasterLink, the
    // connection closed once more, and the watchdog stopped.
    void EndReception();

    // Asks the caster in the caster fields for its sourcetable ("GET /" with the same
    // credentials and version, directly or through the proxy tunnel) on a connection of its
    // own. `done` runs once from the event loop with the table's text (complete, its transfer
    // coding removed; read by ReadSourcetable or SourcetableRows), or with nothing and what went
    // wrong. The entries are not read here: a large table is read where it is shown, in slices.
    // A new request drops one still pending.
    using SourcetableDone = std::function<void(std::optional<std::string> table, const std::string& problem)>;
    void fetchSourcetable(SourcetableDone done);
    // How long the sourcetable may take to arrive in full.
    void setSourcetableWait(std::chrono::milliseconds wait) { sourcetableWait_ = wait; }
    bool fetchingSourcetable() const { return static_cast<bool>(sourcetableDone_); }

    // True while a connect (the operator's or the watchdog's) waits for its outcome.
    bool connecting() const { return attempt_ != Attempt::None; }

    const CasterParams& params() const { return params_; }
    // The request of the current connection, sent again by the watchdog.
    std::string_view request() const { return {requestBuffer_.data(), requestLength_}; }

private:
    // Where the TCP connection goes, and what is sent on it before the caster's request.
    struct Route {
        std::string address;
        std::uint16_t port = 0;
        bool throughProxy = false;
        RequestBuffer tunnelRequest{};
        std::uint16_t tunnelRequestLength = 0;
    };

    // Everything a connect needs, read from the operator's input before anything changes.
    struct ConnectPlan {
        CasterParams params{};
        Route route;
        RequestBuffer request{};
        std::uint16_t requestLength = 0;
        NtripOptions options;
    };

    // Reads and checks the operator's input; returns what is wrong with it, empty when usable.
    // For the sourcetable the mountpoint is left out and the options are not needed.
    enum class Purpose { Stream, Sourcetable };
    std::string planConnect(ConnectPlan& plan, Purpose purpose = Purpose::Stream) const;
    // Connects `socket` along `route`, opens the tunnel if there is one and sends `request`;
    // `done` runs from the event loop with the outcome.
    void openConnection(CasterSocket& socket, const Route& route, std::string_view request,
                        std::function<void(bool)> done);
    std::string connectFailure(const CasterSocket& socket, const Route& route) const;
    void finishSourcetable(std::string received, bool ended);
    // The end of an operator connect: the reception starts, or the attempt is reported.
    void startReception();
    void failConnect();
    void enableConnectInputs(bool enabled);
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

    ControlsByName& controls_;
    const Clock& clock_;
    CaptureFiles& captures_;
    DiffTimes& diffTimes_;
    std::function<ProxySettings()> proxySettings_;
    std::array<ChunkHandler, 4> handlers_{};
    std::vector<ChunkObserver> observers_;
    std::vector<std::function<void()>> connectResets_;
    std::vector<std::function<void()>> connectedResets_;
    std::vector<std::function<void()>> disconnectActions_;
    std::chrono::milliseconds connectWait_{5000};
    std::chrono::milliseconds proxyAnswerWait_{5000};
    std::chrono::milliseconds sourcetableWait_{15000};

    CasterParams params_{};
    RequestBuffer requestBuffer_{};
    std::uint16_t requestLength_ = 0;
    Route route_;
    CasterSocket tcpClient_;
    Clock::Steady receptionStart_{};
    DateTime receiveTime_ = 0;
    std::array<std::uint8_t, 256> workBuffer_{};
    enum class Attempt { None, Operator, Watchdog };
    Attempt attempt_ = Attempt::None;
    ReplyVerdict reply_ = ReplyVerdict::Incomplete;
    std::string replyHead_;  // the bytes of the reply held until its first line (NTRIP 2: its head) has ended
    NtripOptions options_;
    bool awaitingHeaders_ = false;  // an NTRIP 2 reply's header lines are still to come
    bool bodyChunked_ = false;
    ChunkedDecoder chunked_;
    std::chrono::system_clock::time_point lastGga_{};
    bool ggaLogged_ = false;

    CasterSocket tableClient_;
    Route tableRoute_;
    std::string tableRequest_;
    SourcetableDone sourcetableDone_;

    PlaybackNext playback_;
};

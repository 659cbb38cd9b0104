/*
 * Runs the operator's caster session and a separate sourcetable request. A connect checks the
 * input fields into a plan, copies it into members and opens the socket, through a proxy tunnel if
 * one is set. From then on timer ticks drive everything: they read what has arrived, judge the
 * reply head, undo chunked transfer and hand pieces to the handler of the selected mode. A
 * recording feeds that same last step without the reply stage. A second timer acts as a watchdog:
 * arriving data restarts it, and when it fires the stored route and request are used again.
 */
#include "caster/CasterLink.h"

#include "caster/CasterAddress.h"
#include "caster/CasterHost.h"
#include "caster/DiffAgeing.h"
#include "caster/HttpReplyHead.h"
#include "caster/ProxyTunnel.h"
#include "caster/Sourcetable.h"
#include "platform/PeerText.h"

#include <algorithm>
#include <cstring>

namespace {

// These inputs are locked while an attempt, a reception or a playback runs.
constexpr std::string_view kConnectInputs[] = {"IPMaskEdit",       "PortEdit",           "LoginEdit",
                                               "PasswordEdit",     "MNTEdit",            "MNTPickButton",
                                               NtripControls::kNtrip2, NtripControls::kSendGga, NtripControls::kGgaPeriod,
                                               NtripControls::kGgaFromReference, NtripControls::kGgaLatitude,
                                               NtripControls::kGgaLongitude, NtripControls::kGgaHeight};

// An NTRIP 2 reply head longer than this is not one.
constexpr std::size_t kReplyHeadLimit = 8192;
// A sourcetable of this size is far beyond any caster's.
constexpr std::size_t kSourcetableLimit = 4 * 1024 * 1024;

// The caster reads "user:password" up to the first colon as the user name.
std::string checkUser(std::string_view user, std::string_view what) {
    return user.find(':') == std::string_view::npos ? std::string() : std::string(what) + " holds a colon";
}

// The mountpoint goes into the request line as typed: a blank or a control character there
// would change what the request says.
std::string checkMountpoint(std::string_view mountpoint) {
    // The cast matters where char is signed: a byte such as 0xE9 would be negative, fall below
    // 0x20 and be rejected as a control character.
    const bool clean = std::all_of(mountpoint.begin(), mountpoint.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte > 0x20 && byte != 0x7F;
    });
    return clean ? std::string() : "mountpoint holds a blank or a control character";
}

}  // namespace

CasterLink::CasterLink(ControlsByName& controls, const Clock& clock, CaptureFiles& captures, DiffTimes& diffTimes,
                       std::function<ProxySettings()> proxySettings)
    : controls_(controls),
      clock_(clock),
      captures_(captures),
      diffTimes_(diffTimes),
      proxySettings_(std::move(proxySettings)) {}

// There is one handler for each mode, so a later call replaces the earlier one; observers, in
// contrast, add up.
void CasterLink::setChunkHandler(StreamMode mode, ChunkHandler handler) {
    handlers_[static_cast<std::size_t>(mode)] = std::move(handler);
}

void CasterLink::addChunkObserver(ChunkObserver observer) { observers_.push_back(std::move(observer)); }

void CasterLink::addConnectReset(std::function<void()> reset) { connectResets_.push_back(std::move(reset)); }

void CasterLink::addConnectedReset(std::function<void()> reset) { connectedResets_.push_back(std::move(reset)); }

void CasterLink::addDisconnectAction(std::function<void()> action) { disconnectActions_.push_back(std::move(action)); }

void CasterLink::setWaitLimits(std::chrono::milliseconds connect, std::chrono::milliseconds proxyAnswer) {
    connectWait_ = connect;
    proxyAnswerWait_ = proxyAnswer;
}

// Returns an empty text on success, otherwise the first problem found. A failed plan may be partly
// filled, so callers use it only after an empty result. Nothing but the plan is written, which
// leaves the current session's state as it was when a field is bad.
std::string CasterLink::planConnect(ConnectPlan& plan, Purpose purpose) const {
    const std::string login = controls_.text("LoginEdit");
    const std::string password = controls_.text("PasswordEdit");
    // A sourcetable request leaves the mountpoint empty, so a bad one in the field cannot block
    // it.
    const std::string mountpoint = purpose == Purpose::Stream ? controls_.text("MNTEdit") : std::string();
    if (!SetCasterField(plan.params.login, login)) return "login is longer than 15 bytes";
    if (std::string problem = checkUser(login, "login"); !problem.empty()) return problem;
    if (!SetCasterField(plan.params.password, password)) return "password is longer than 15 bytes";
    if (!SetCasterField(plan.params.mountpoint, mountpoint)) return "mountpoint is longer than 15 bytes";
    if (std::string problem = checkMountpoint(mountpoint); !problem.empty()) return problem;

    const CheckedText address = ReadCasterHost(controls_.text("IPMaskEdit"), "address");
    if (!address.usable()) return address.problem;
    const CheckedText port = ReadPortText(controls_.text("PortEdit"), "port");
    if (!port.usable()) return port.problem;
    const std::string host = address.text + ":" + port.text;
    if (!SetCasterField(plan.params.host, host)) return "address and port are longer than 31 bytes";

    const ProxySettings proxy = proxySettings_ ? proxySettings_() : ProxySettings{};
    Route& route = plan.route;
    route.throughProxy = proxy.use;
    if (proxy.use) {
        const CheckedText proxyAddress = ReadDottedAddress(proxy.address, "proxy address");
        if (!proxyAddress.usable()) return proxyAddress.problem;
        const CheckedText proxyPort = ReadPortText(proxy.port, "proxy port");
        if (!proxyPort.usable()) return proxyPort.problem;
        if (std::string problem = checkUser(proxy.user, "proxy user name"); !problem.empty()) return problem;
        route.address = proxyAddress.text;
        route.port = static_cast<std::uint16_t>(std::stoul(proxyPort.text));
        // The route now leads to the proxy, so the caster's own host and port travel inside the
        // tunnel request.
        route.tunnelRequestLength =
            BuildProxyConnectRequest(route.tunnelRequest.data(), route.tunnelRequest.size(), host, proxy.user,
                                     proxy.password);
        if (route.tunnelRequestLength == 0) return "proxy user name and password do not fit in the proxy request";
    } else {
        // Without a proxy the connection goes straight to the caster, and no tunnel request is
        // built.
        route.address = address.text;
        route.port = static_cast<std::uint16_t>(std::stoul(port.text));
    }

    // A bad option stops a stream but not a sourcetable request, which goes on with what was read
    // into the options, the NTRIP version among it.
    if (std::string problem = ReadNtripOptions(controls_, plan.options); !problem.empty()) {
        if (purpose == Purpose::Stream) return problem;
    }
    // No position belongs to a sourcetable request, whatever the fields say.
    if (purpose == Purpose::Sourcetable) plan.options.gga.reset();
    plan.requestLength = BuildCasterRequest(plan.request.data(), plan.request.size(), plan.params,
                                            plan.options.ntrip2 ? NtripVersion::V2 : NtripVersion::V1);
    if (plan.requestLength == 0) return "the request does not fit in 256 bytes";
    return {};
}

// Chains the steps of a connect: open the socket, ask the proxy for a tunnel if there is one, then
// send the request. A true result means that the request was handed to the socket, not that the
// caster has answered. The route is held by reference and the request as a view, so both must stay
// alive and unchanged until `done` runs; callers keep them in members.
void CasterLink::openConnection(CasterSocket& socket, const Route& route, std::string_view request,
                                std::function<void(bool)> done) {
    socket.open(route.address, route.port, connectWait_, [this, &socket, &route, request, done = std::move(done)](bool connected) {
        if (!connected) return done(false);
        if (!route.throughProxy) return done(socket.send(request.data(), request.size()));
        if (!socket.send(route.tunnelRequest.data(), route.tunnelRequestLength)) return done(false);
        // The caster's request waits for the proxy's consent, because anything sent earlier would
        // reach the proxy and not the caster.
        socket.readReplyHead(proxyAnswerWait_, [this, &socket, request, done](const std::optional<std::string>& status) {
            if (!status) {
                controls_.appendLog("Proxy gave no answer to the tunnel request");
                return done(false);
            }
            if (!TunnelOpened(*status)) {
                controls_.appendLog("Proxy refused the tunnel: " + PrintableText(*status));
                return done(false);
            }
            done(socket.send(request.data(), request.size()));
        });
    });
}

std::string CasterLink::connectFailure(const CasterSocket& socket, const Route& route) const {
    return socket.hostNotFound() ? "Can't connect to server: " + route.address + " not found"
                                 : "Can't connect to server";
}

// The connect and disconnect buttons are switched in opposition, so one of the two is available at
// a time.
void CasterLink::enableConnectInputs(bool enabled) {
    for (const std::string_view input : kConnectInputs) controls_.setEnabled(input, enabled);
    controls_.setEnabled("ProtocolsRadioGroup", enabled);
    controls_.setEnabled("ServerConnectButton", enabled);
    controls_.setEnabled("ServerDisconnectButton", !enabled);
}

void CasterLink::showReceptionTime() {
    controls_.setText("WorkTimeLabel", formatTimeOfDay(clock_.elapsedSince(receptionStart_)));
}

// Plans before touching anything: a refused plan adds one log line and leaves the log, the display
// and the stored request alone. After a good plan the result arrives later through the callback.
void CasterLink::ServerConnectButtonClick() {
    ConnectPlan plan;
    if (const std::string problem = planConnect(plan); !problem.empty()) {
        controls_.appendLog("Can't connect to server: " + problem);
        return;
    }
    controls_.clearLog();
    for (const auto& reset : connectResets_) reset();
    // The plan is local and gone when this method returns, while the attempt still needs its route
    // and request. The members also let the watchdog repeat the same request without reading the
    // fields again.
    params_ = plan.params;
    if (tcpClient_.isOpen()) tcpClient_.close();
    route_ = plan.route;
    requestBuffer_ = plan.request;
    requestLength_ = plan.requestLength;
    options_ = plan.options;

    // While the attempt runs the connect inputs stay disabled and "Остановить" cancels it.
    enableConnectInputs(false);
    // Set before the attempt starts, so that a disconnect click during it is recognised as a
    // cancellation.
    attempt_ = Attempt::Operator;
    openConnection(tcpClient_, route_, request(), [this](bool connected) {
        attempt_ = Attempt::None;
        if (connected)
            startReception();
        else
            failConnect();
    });
}

void CasterLink::failConnect() {
    controls_.appendLog(connectFailure(tcpClient_, route_));
    tcpClient_.close();
    controls_.stopTimer("TCPReceiveTimer");
    enableConnectInputs(true);
}

// Runs once for an operator's connect and not for a reconnect, so the start time and the connected
// resets cover the whole session. The caster has not replied yet at this point; the reply is
// judged in the receive ticks.
void CasterLink::startReception() {
    awaitReply();
    receptionStart_ = clock_.steadyNow();
    controls_.startTimer("TCPReceiveTimer");
    // The watchdog runs from the start, so a caster that accepts the connection but stays silent
    // is tried again too.
    controls_.startTimer("ReconnectTimer");
    controls_.setText("WorkTimeLabel", "");
    captures_.CaptureNameSearchDone = false;
    captures_.endPlayback();
    for (const auto& reset : connectedResets_) reset();
    if (route_.throughProxy)
        controls_.appendLog(RequestTextForLog({route_.tunnelRequest.data(), route_.tunnelRequestLength}));
    controls_.appendLog(RequestTextForLog(request()));
    controls_.appendLog("Connected");
}

// The full stop, used by the button and also after a refusal or a finished sourcetable. It stops
// both timers before the disconnect actions run.
void CasterLink::ServerDisconnectButtonClick() {
    // Cancelling a connect that has not completed: no reception took place to be timed.
    const bool received = attempt_ != Attempt::Operator;
    // Cleared after `received` was taken from it. An attempt by the watchdog still counts as a
    // reception, since the session being timed began earlier.
    attempt_ = Attempt::None;
    playback_ = nullptr;
    enableConnectInputs(true);
    tcpClient_.close();
    controls_.appendLog("Disconected");
    if (received) showReceptionTime();
    controls_.stopTimer("ReconnectTimer");
    controls_.stopTimer("TCPReceiveTimer");
    for (const auto& action : disconnectActions_) action();
}

// Closes the connection or playback and frees the inputs, but unlike the disconnect button it
// neither stops the timers nor runs the disconnect actions.
void CasterLink::CloseCasterLink() {
    attempt_ = Attempt::None;
    playback_ = nullptr;
    controls_.appendLog("Disconected");
    enableConnectInputs(true);
    showReceptionTime();
    tcpClient_.close();
}

void CasterLink::EndReception() {
    CloseCasterLink();
    tcpClient_.close();
    // Without this the watchdog would open the ended reception again.
    controls_.stopTimer("ReconnectTimer");
}

// Forgets what belongs to one connection: the verdict, the held head, the chunk decoder and the
// GGA log mark. It must run for the first connect and for each reconnect, or a new reply would be
// taken for stream data of the old one.
void CasterLink::awaitReply() {
    reply_ = ReplyVerdict::Incomplete;
    replyHead_.clear();
    awaitingHeaders_ = false;
    bodyChunked_ = false;
    chunked_.reset();
    ggaLogged_ = false;
}

void CasterLink::sendGga() {
    if (!options_.gga) return;
    // Noted before the send, so a failed send waits a full period as well and is not repeated at
    // each tick.
    lastGga_ = clock_.utcNow();
    const std::string sentence = BuildGgaSentence(options_.gga->position, lastGga_);
    // The log mark is tested last: the sentence is sent each time, but logged once per connection.
    if (sentence.empty() || !tcpClient_.send(sentence.data(), sentence.size()) || ggaLogged_) return;
    ggaLogged_ = true;
    // The last two characters, where an NMEA sentence has its CR LF, stay out of the log.
    controls_.appendLog("GGA sent every " + std::to_string(options_.gga->period.count()) + " s: " +
                        sentence.substr(0, sentence.size() - 2));
}

// Replaces a running connection by a recording. The same receive timer drives it, and a set
// `playback_` is what sends the ticks to the recording instead of the socket.
void CasterLink::StartPlayback(const std::filesystem::path& recording, PlaybackNext next) {
    controls_.clearLog();
    for (const auto& reset : connectResets_) reset();
    tcpClient_.close();
    attempt_ = Attempt::None;
    enableConnectInputs(false);
    // A recording has no connection to restore, so the watchdog must not fire during it.
    controls_.stopTimer("ReconnectTimer");
    captures_.playFrom(recording);
    playback_ = std::move(next);
    receptionStart_ = clock_.steadyNow();
    controls_.setText("WorkTimeLabel", "");
    for (const auto& reset : connectedResets_) reset();
    controls_.startTimer("TCPReceiveTimer");
    controls_.appendLog("Playing " + recording.filename().string());
}

void CasterLink::playbackTick() {
    std::array<std::uint8_t, 256> chunk{};
    // `playback_` is tested again before each chunk, because a handler called below may end the
    // playback.
    for (int n = 0; n < kPlaybackChunksPerTick && playback_; ++n) {
        chunk.fill(0);
        // A positive count is the number of bytes, zero means nothing more for this tick, and a
        // negative count ends the recording.
        const int count = playback_(chunk.data(), static_cast<int>(chunk.size()));
        if (count == 0) return;
        if (count < 0) {
            playback_ = nullptr;
            controls_.stopTimer("TCPReceiveTimer");
            controls_.appendLog("Playback ended");
            enableConnectInputs(true);
            showReceptionTime();
            return;
        }
        // Goes straight to the dispatch step, past the judging of a reply head and the chunk
        // decoder.
        TcpClient1Receive(chunk.data(), count);
    }
}

void CasterLink::TCPReceiveTimerTimer() {
    if (playback_) return playbackTick();
    // Repeats the position once the period has passed, and not before the caster has accepted the
    // request. With a period of 10 s and the last one sent at 12:00:00, the first tick from
    // 12:00:10 on sends again. It stands before the read loop because that loop returns from
    // several places.
    if (options_.gga && reply_ == ReplyVerdict::Accepted && tcpClient_.isOpen() &&
        clock_.utcNow() - lastGga_ >= options_.gga->period)
        sendGga();
    std::array<std::uint8_t, 256> chunk{};
    // The bound keeps a fast stream from holding up the window; what is left is read at the next
    // tick.
    for (int n = 0; n < kChunksPerTick; ++n) {
        chunk.fill(0);
        int count = 0;
        switch (tcpClient_.readArrived(chunk.data(), static_cast<int>(chunk.size()), count)) {
            case CasterSocket::ReadStatus::Bytes:
                // False means that the session was ended inside the call, so there is nothing left
                // to read here.
                if (!takeReceived(chunk.data(), count)) return;
                break;
            case CasterSocket::ReadStatus::NothingNew:
                return;
            case CasterSocket::ReadStatus::Gone:
                // A closed or reset connection is a failed read: nothing is dispatched and the
                // watchdog reconnects. After a sourcetable there is nothing to come back for.
                if (tcpClient_.isOpen() && reply_ == ReplyVerdict::Sourcetable) ServerDisconnectButtonClick();
                return;
        }
    }
}

// Holds back the start of a connection until the reply is judged, then passes all later bytes
// straight on. A head may arrive split over several reads, so bytes gather in `replyHead_` and are
// judged again with each addition. Returns false once it has ended the session.
bool CasterLink::takeReceived(const std::uint8_t* bytes, int count) {
    if (reply_ != ReplyVerdict::Incomplete && !awaitingHeaders_) {
        deliver(bytes, static_cast<std::size_t>(count));
        return true;
    }
    replyHead_.append(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(count));
    if (reply_ == ReplyVerdict::Incomplete) {
        std::string line;
        reply_ = JudgeReplyHead(replyHead_, line);
        if (reply_ == ReplyVerdict::Incomplete) return true;
        if (reply_ == ReplyVerdict::Refused) {
            refuse(line);
            return false;
        }
        // An NTRIP 2 caster's status line is followed by header lines, which are no stream data.
        awaitingHeaders_ = options_.ntrip2 && reply_ == ReplyVerdict::Accepted && replyHead_.starts_with("HTTP/");
        // The first position goes out as soon as the caster accepts; the receive ticks repeat it
        // from then on.
        if (reply_ == ReplyVerdict::Accepted) sendGga();
    }
    std::string held = std::move(replyHead_);
    replyHead_.clear();
    if (awaitingHeaders_) {
        const HttpReplyHead head = ReadHttpReplyHead(held);
        if (!head.complete) {
            // The head is still open: put it back and wait for more, up to the limit.
            if (held.size() <= kReplyHeadLimit) {
                replyHead_ = std::move(held);
                return true;
            }
            refuse("a reply head without its end");
            return false;
        }
        // Some casters answer an unknown mountpoint with their table. Asking again would bring the
        // same answer, so the session ends here instead of leaving it to the watchdog.
        if (head.sourcetable) {
            controls_.appendLog("Caster has no mountpoint " + std::string(params_.mountpoint) +
                                ": it sent its sourcetable");
            ServerDisconnectButtonClick();
            return false;
        }
        awaitingHeaders_ = false;
        bodyChunked_ = head.chunked;
        // The read that completed the head may already hold stream data. Of 250 bytes held with a
        // head of 180, the last 70 are delivered below.
        held.erase(0, head.length);
    }
    deliver(reinterpret_cast<const std::uint8_t*>(held.data()), held.size());
    return true;
}

void CasterLink::deliver(const std::uint8_t* bytes, std::size_t count) {
    std::string body;
    if (bodyChunked_) {
        // The earlier state is kept so that corruption is logged when it first appears and not at
        // each later read.
        const bool wasCorrupt = chunked_.state() == ChunkedDecoder::State::Corrupt;
        if (chunked_.feed(bytes, count, body) == ChunkedDecoder::State::Corrupt && !wasCorrupt)
            controls_.appendLog("Caster's chunked stream is corrupt; the rest of this connection is dropped");
        bytes = reinterpret_cast<const std::uint8_t*>(body.data());
        count = body.size();
    }
    // Cuts the data to what the work buffer takes: with a buffer of 256 bytes, 600 bytes would go
    // out as 256, 256 and 88. An empty decoded body makes no call at all, so it does not restart
    // the watchdog either.
    for (std::size_t at = 0; at < count; at += workBuffer_.size())
        TcpClient1Receive(bytes + at, static_cast<int>(std::min(workBuffer_.size(), count - at)));
}

// A full disconnect, so that the watchdog does not repeat a request the caster has turned down.
void CasterLink::refuse(const std::string& line) {
    controls_.appendLog("Caster refused the request: " + line);
    ServerDisconnectButtonClick();
}

// The common end of both paths, caster and recording. It copies the chunk to the work buffer,
// picks the handler by the selected mode and lets the observers see the same bytes after the
// handler.
void CasterLink::TcpClient1Receive(const std::uint8_t* bytes, int count) {
    receiveTime_ = clock_.localNow();
    AgeDiffIndicators(controls_, diffTimes_, receiveTime_);
    // Stopped while the chunk is handled and started again at the end, so the watchdog measures
    // the silence since the last chunk.
    controls_.stopTimer("ReconnectTimer");
    count = std::clamp(count, 0, static_cast<int>(workBuffer_.size()));
    // Clearing first leaves zeros behind a short chunk instead of remains of the one before.
    workBuffer_.fill(0);
    if (count > 0) std::memcpy(workBuffer_.data(), bytes, static_cast<std::size_t>(count));

    const int mode = controls_.itemIndex("ProtocolsRadioGroup");
    if (mode >= 0 && mode < static_cast<int>(handlers_.size())) {
        controls_.showPage(kStreamModePages[mode]);
        const auto* text = reinterpret_cast<const char*>(workBuffer_.data());
        // The text ends at the first zero byte or at the count, so the search below does not run
        // past the chunk.
        const std::string_view chunkText(text, strnlen(text, static_cast<std::size_t>(count)));
        if (chunkText.find("SOURCETABLE 200 OK") != std::string_view::npos) {
            controls_.appendLog(PeerLines("Caster", chunkText));
            controls_.deleteLastLogLine();
        } else if (handlers_[mode]) {
            handlers_[mode](workBuffer_.data(), count);
            for (const auto& observer : observers_) observer(static_cast<StreamMode>(mode), workBuffer_.data(), count);
        }
    }
    if (!playback_) controls_.startTimer("ReconnectTimer");
}

// Repeats the stored request after a silence. The inputs, the start time and the resets stay
// untouched, since for the operator the session goes on; just the reply state starts afresh.
void CasterLink::ReconnectTimerTimer() {
    controls_.appendLog("Connection lost...Try to reconnect");
    tcpClient_.close();
    attempt_ = Attempt::Watchdog;
    openConnection(tcpClient_, route_, request(), [this](bool connected) {
        attempt_ = Attempt::None;
        if (connected) {
            awaitReply();
            controls_.appendLog("Reconnected");
        } else {
            tcpClient_.close();
        }
    });
}

// Uses a socket of its own, so a running stream is not disturbed. A new call drops an unfinished
// one, whose callback is then not called. A planning problem is reported before this method
// returns, other results later.
void CasterLink::fetchSourcetable(SourcetableDone done) {
    tableClient_.close();
    sourcetableDone_ = nullptr;
    ConnectPlan plan;
    if (const std::string problem = planConnect(plan, Purpose::Sourcetable); !problem.empty()) {
        done(std::nullopt, problem);
        return;
    }
    // Kept in members because the attempt refers to them after this method has returned.
    tableRoute_ = plan.route;
    tableRequest_.assign(plan.request.data(), plan.requestLength);
    sourcetableDone_ = std::move(done);
    openConnection(tableClient_, tableRoute_, tableRequest_, [this](bool connected) {
        if (!connected) {
            // Taken out of the member before it is called, so the callback may start another fetch
            // without its own entry being cleared afterwards.
            auto done = std::move(sourcetableDone_);
            sourcetableDone_ = nullptr;
            const std::string problem = connectFailure(tableClient_, tableRoute_);
            tableClient_.close();
            done(std::nullopt, problem);
            return;
        }
        // Collecting ends at the closing marker, when the caster closes, at the size limit or when
        // the time is up; `ended` is false in the last case.
        tableClient_.readToEnd(
            sourcetableWait_, kSourcetableLimit,
            [](std::string_view received) { return received.find("ENDSOURCETABLE") != std::string_view::npos; },
            [this](std::string received, bool ended) { finishSourcetable(std::move(received), ended); });
    });
}

// Sorts the reply in order: a refusal first, then an HTTP reply whose head is removed and whose
// body is dechunked if needed, then a plain table, which keeps its status line.
void CasterLink::finishSourcetable(std::string received, bool ended) {
    auto done = std::move(sourcetableDone_);
    sourcetableDone_ = nullptr;
    tableClient_.close();
    std::string text = std::move(received);
    std::string line;
    const ReplyVerdict verdict = JudgeReplyHead(text, line);
    if (verdict == ReplyVerdict::Refused) return done(std::nullopt, "Caster refused the request: " + line);
    if (text.starts_with("HTTP/")) {
        const HttpReplyHead head = ReadHttpReplyHead(text);
        if (!head.complete) return done(std::nullopt, "Caster's reply ended before its head did");
        std::string body;
        if (head.chunked) {
            ChunkedDecoder decoder;
            decoder.feed(reinterpret_cast<const std::uint8_t*>(text.data() + head.length), text.size() - head.length,
                         body);
        } else {
            body = text.substr(head.length);
        }
        text = std::move(body);
    } else if (!text.starts_with("SOURCETABLE")) {
        return done(std::nullopt, text.empty() ? "Caster sent nothing" : "Caster did not send a sourcetable");
    }
    // Running out of time is no failure if the table is complete, as with a caster that sends it
    // all but leaves the connection open.
    if (!ended && !SourcetableComplete(text)) return done(std::nullopt, "The sourcetable did not arrive in time");
    done(std::move(text), {});
}

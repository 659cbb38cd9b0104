/*
 * Runs a reception from a caster connection or from a recording, and feeds both through
 * dispatchChunk. connectToCaster plans and opens a connection; on success startReception starts
 * the pump and the watchdog. A pump tick reads the socket into takeReceived, which judges the
 * reply and strips an NTRIP 2 head, and deliver undoes chunked coding and cuts the bytes into
 * chunks. When the watchdog's wait runs out, the connection is reopened from the stored route_ and
 * request_. The steps branch on the shared state in attempt_, reply_ and playback_.
 */
#include "caster/NtripSession.h"

#include "caster/GgaSentence.h"
#include "caster/HttpReplyHead.h"
#include "platform/DateTime.h"

#include <algorithm>

namespace {

// An NTRIP 2 reply head longer than this is not one.
constexpr std::size_t kReplyHeadLimit = 8192;

// The length of the caster's status line with its end at the start of `held`; 0 when `held`
// starts with stream data (a caster that sent no status line).
std::size_t statusLineLength(std::string_view held) {
    if (!held.starts_with("ICY 200 OK") && !held.starts_with("HTTP/")) return 0;
    const std::size_t end = held.find('\n');
    // For "ICY 200 OK\r\n" the line feed is at 11 and the result is 12; a line without its end
    // gives 0, so nothing is cut.
    return end == std::string_view::npos ? 0 : end + 1;
}

}  // namespace

NtripSession::NtripSession(CasterLinkView& view, OperatorLogView& log, const Clock& clock, Scheduler& scheduler,
                           CaptureFiles& captures, StreamDispatcher& dispatcher,
                           std::function<ProxySettings()> proxySettings, const ReceptionPeriods& periods)
    : view_(view),
      log_(log),
      clock_(clock),
      captures_(captures),
      dispatcher_(dispatcher),
      proxySettings_(std::move(proxySettings)),
      pump_(scheduler.timer("TCPReceiveTimer", periods.pump, Scheduler::Repeat::Repeating,
                            [this] { pumpReceivedData(); })),
      watchdog_(scheduler.timer("ReconnectTimer", periods.watchdog, Scheduler::Repeat::Repeating,
                                [this] { reconnectAfterSilence(); })) {}

void NtripSession::showReceptionTime() {
    view_.showReceptionTime(formatDuration(clock_.elapsedSince(receptionStart_)));
}

void NtripSession::connectToCaster() {
    ConnectPlan plan;
    const ProxySettings proxy = proxySettings_ ? proxySettings_() : ProxySettings{};
    // Planned before anything is cleared, so unusable input leaves the pages, the stored route and
    // an open connection as they were; only the log line and the listeners report it.
    if (const std::string problem = planConnect(view_.requestFields(), proxy, ConnectPurpose::Stream, plan);
        !problem.empty()) {
        const std::string line = "Can't connect to server: " + problem;
        log_.appendLog(line);
        announceEnd(ReceptionEndReason::UnusableInput, line);
        return;
    }
    log_.clearLog();
    dispatcher_.resetPagesAtConnect();
    for (const auto& reset : connectResets_) reset();
    params_ = plan.params;
    if (tcpClient_.isOpen()) tcpClient_.close();
    route_ = plan.route;
    request_ = plan.request;
    options_ = plan.options;

    // While the attempt runs the connect inputs stay disabled and "Остановить" cancels it.
    for (ReceptionListener* listener : listeners_) listener->connecting();
    // Set before the call: if the callback ran before openCasterConnection returned, a later
    // assignment would leave connecting() true after the attempt had ended.
    attempt_ = Attempt::Operator;
    openCasterConnection(tcpClient_, route_, request(), waits_, log_, [this](bool connected) {
        attempt_ = Attempt::None;
        if (connected)
            startReception();
        else
            failConnect();
    });
}

void NtripSession::failConnect() {
    const std::string line = casterConnectFailure(tcpClient_, route_);
    log_.appendLog(line);
    tcpClient_.close();
    pump_->stop();
    announceEnd(ReceptionEndReason::ConnectFailed, line);
}

void NtripSession::announceEnd(ReceptionEndReason reason, std::string detail) {
    const ReceptionEnd end{reason, std::move(detail)};
    for (ReceptionListener* listener : listeners_) listener->ended(end);
}

void NtripSession::startReception() {
    awaitReply();
    receptionStart_ = clock_.steadyNow();
    pump_->start();
    watchdog_->start();
    view_.showReceptionTime("");
    captures_.CaptureNameSearchDone = false;
    captures_.endPlayback();
    dispatcher_.resetPagesAfterConnect();
    for (const auto& reset : connectedResets_) reset();
    if (route_.throughProxy) log_.appendLog(requestTextForLog(route_.tunnelRequest));
    log_.appendLog(requestTextForLog(request()));
    log_.appendLog("Connected");
    for (ReceptionListener* listener : listeners_) listener->started(ReceptionSource::Caster);
}

void NtripSession::disconnectFromCaster() { endWith(ReceptionEndReason::Stopped, {}); }

void NtripSession::endWith(ReceptionEndReason reason, std::string detail) {
    // Cancelling a connect that has not completed: no reception took place to be timed.
    const bool received = attempt_ != Attempt::Operator;
    // Cleared only after `received` has been taken from it. A pending watchdog attempt counts as
    // received, because it belongs to a reception already under way.
    attempt_ = Attempt::None;
    playback_ = nullptr;
    announceEnd(reason, std::move(detail));
    tcpClient_.close();
    log_.appendLog("Disconected");
    if (received) showReceptionTime();
    watchdog_->stop();
    pump_->stop();
    // These run for a refusal and a missing mountpoint too, as both end through here;
    // closeReception, failConnect and the end of a recording do not run them.
    for (const auto& action : disconnectActions_) action();
}

void NtripSession::closeReception() {
    attempt_ = Attempt::None;
    playback_ = nullptr;
    log_.appendLog("Disconected");
    announceEnd(ReceptionEndReason::AssistanceComplete, {});
    showReceptionTime();
    tcpClient_.close();
}

void NtripSession::endReception() {
    closeReception();
    tcpClient_.close();
    watchdog_->stop();
}

void NtripSession::awaitReply() {
    reply_ = ReplyVerdict::Incomplete;
    connectionGone_ = false;
    replyHead_.clear();
    awaitingHeaders_ = false;
    bodyChunked_ = false;
    // A decoder left corrupt or in the middle of a chunk would misread the body of the next
    // connection.
    chunked_.reset();
    ggaLogged_ = false;
}

void NtripSession::sendGga() {
    if (!options_.gga) return;
    // Stamped before sending, so a failed send is tried again after a whole period and not at
    // every pump tick.
    lastGga_ = clock_.utcNow();
    const std::string sentence = buildGgaSentence(options_.gga->position, lastGga_);
    if (sentence.empty() || !tcpClient_.send(sentence.data(), sentence.size()) || ggaLogged_) return;
    ggaLogged_ = true;
    log_.appendLog("GGA sent every " + std::to_string(options_.gga->period.count()) +
                   " s: " + sentence.substr(0, sentence.size() - 2));
}

void NtripSession::startPlayback(const std::filesystem::path& recording, PlaybackNext next) {
    log_.clearLog();
    dispatcher_.resetPagesAtConnect();
    for (const auto& reset : connectResets_) reset();
    tcpClient_.close();
    attempt_ = Attempt::None;
    for (ReceptionListener* listener : listeners_) listener->started(ReceptionSource::Recording);
    watchdog_->stop();
    captures_.playFrom(recording);
    // From here pumpReceivedData reads the recording instead of the socket, and dispatchChunk
    // leaves the watchdog stopped; that is why it is set before the pump starts.
    playback_ = std::move(next);
    playbackName_ = recording.filename().string();
    receptionStart_ = clock_.steadyNow();
    view_.showReceptionTime("");
    dispatcher_.resetPagesAfterConnect();
    for (const auto& reset : connectedResets_) reset();
    pump_->start();
    log_.appendLog("Playing " + playbackName_);
}

void NtripSession::playbackTick() {
    std::array<std::uint8_t, 256> chunk{};
    // One tick takes at most 1024 times 256, or 262144 bytes. playback_ is tested before each
    // chunk because closeReception or endWith may clear it during a dispatch, and calling an empty
    // std::function throws.
    for (int n = 0; n < kPlaybackChunksPerTick && playback_; ++n) {
        chunk.fill(0);
        const int count = playback_(chunk.data(), static_cast<int>(chunk.size()));
        if (count == 0) return;
        if (count < 0) {
            playback_ = nullptr;
            pump_->stop();
            log_.appendLog("Playback ended");
            announceEnd(ReceptionEndReason::PlaybackEnded, playbackName_);
            showReceptionTime();
            return;
        }
        dispatchChunk({chunk.data(), static_cast<std::size_t>(count)});
    }
}

void NtripSession::pumpReceivedData() {
    if (playback_) return playbackTick();
    // takeReceived sends the first sentence at acceptance and this the later ones, at the first
    // tick that finds the period elapsed.
    if (options_.gga && reply_ == ReplyVerdict::Accepted && tcpClient_.isOpen() &&
        clock_.utcNow() - lastGga_ >= options_.gga->period)
        sendGga();
    std::array<std::uint8_t, 256> chunk{};
    for (int n = 0; n < kChunksPerTick; ++n) {
        chunk.fill(0);
        int count = 0;
        switch (tcpClient_.readArrived(chunk.data(), static_cast<int>(chunk.size()), count)) {
            case CasterSocket::ReadStatus::Bytes:
                if (!takeReceived(chunk.data(), count)) return;
                break;
            case CasterSocket::ReadStatus::NothingNew:
                return;
            case CasterSocket::ReadStatus::Gone:
                // A closed or reset connection is a failed read: nothing is dispatched and the
                // watchdog reconnects. After a sourcetable there is nothing to come back for.
                connectionGone_ = true;
                // closeReception leaves the pump running on a closed socket; the isOpen() test
                // keeps such a tick from announcing a second end.
                if (tcpClient_.isOpen() && reply_ == ReplyVerdict::Sourcetable)
                    endWith(ReceptionEndReason::NoMountpoint, params_.mountpoint);
                return;
        }
    }
}

// Works in up to three stages: the first line is judged, an NTRIP 2 head is collected to its end,
// and everything after goes straight to deliver. Bytes are held in replyHead_ between reads,
// because TCP may split a line or a head anywhere.
bool NtripSession::takeReceived(const std::uint8_t* bytes, int count) {
    if (reply_ != ReplyVerdict::Incomplete && !awaitingHeaders_) {
        deliver(bytes, static_cast<std::size_t>(count));
        return true;
    }
    replyHead_.append(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(count));
    if (reply_ == ReplyVerdict::Incomplete) {
        std::string line;
        reply_ = judgeReplyHead(replyHead_, line);
        if (reply_ == ReplyVerdict::Incomplete) return true;
        if (reply_ == ReplyVerdict::Refused) {
            refuse(line);
            return false;
        }
        // An NTRIP 2 caster's status line is followed by header lines, which are no stream data.
        awaitingHeaders_ = options_.ntrip2 && reply_ == ReplyVerdict::Accepted && replyHead_.starts_with("HTTP/");
        // The position goes out even before the header lines are complete, as a network RTK caster
        // may wait for it before it sends any corrections.
        if (reply_ == ReplyVerdict::Accepted) sendGga();
    }
    std::string held = std::move(replyHead_);
    replyHead_.clear();
    if (awaitingHeaders_) {
        const HttpReplyHead head = readHttpReplyHead(held);
        if (!head.complete) {
            if (held.size() <= kReplyHeadLimit) {
                replyHead_ = std::move(held);
                return true;
            }
            refuse("a reply head without its end");
            return false;
        }
        if (head.sourcetable) {
            log_.appendLog("Caster has no mountpoint " + std::string(params_.mountpoint) + ": it sent its sourcetable");
            endWith(ReceptionEndReason::NoMountpoint, params_.mountpoint);
            return false;
        }
        awaitingHeaders_ = false;
        bodyChunked_ = head.chunked;
        // What follows the head in the same read is already body: 256 held bytes with a head of
        // 180 leave 76 to deliver.
        held.erase(0, head.length);
    } else if (reply_ == ReplyVerdict::Accepted && !replyLineInStream_) {
        // Only an accepted reply loses its line here; a sourcetable goes on whole, and with
        // replyLineInStream_ set the status line does as well.
        held.erase(0, statusLineLength(held));
    }
    deliver(reinterpret_cast<const std::uint8_t*>(held.data()), held.size());
    return true;
}

void NtripSession::deliver(const std::uint8_t* bytes, std::size_t count) {
    std::string body;
    if (bodyChunked_) {
        const bool wasCorrupt = chunked_.state() == ChunkedDecoder::State::Corrupt;
        if (chunked_.feed(bytes, count, body) == ChunkedDecoder::State::Corrupt && !wasCorrupt)
            log_.appendLog("Caster's chunked stream is corrupt; the rest of this connection is dropped");
        // `body` is declared outside this block because `bytes` points into it until the loop
        // below has finished.
        bytes = reinterpret_cast<const std::uint8_t*>(body.data());
        count = body.size();
    }
    // Held bytes from several reads can exceed one chunk. A count of 0, as after a read holding
    // only chunk coding, dispatches nothing and does not restart the watchdog's wait.
    for (std::size_t at = 0; at < count; at += StreamDispatcher::kChunkSize)
        dispatchChunk({bytes + at, std::min(StreamDispatcher::kChunkSize, count - at)});
}

void NtripSession::refuse(const std::string& line) {
    log_.appendLog(refusalText(line));
    endWith(ReceptionEndReason::Refused, line);
}

void NtripSession::dispatchChunk(std::span<const std::uint8_t> chunk) {
    // Stopped during the dispatch so that the time the pages take does not count as silence.
    watchdog_->stop();
    dispatcher_.dispatchChunk(chunk);
    if (!playback_) watchdog_->start();
}

void NtripSession::reconnectAfterSilence() {
    log_.appendLog("Connection lost...Try to reconnect");
    // Worked out before close() below, after which isOpen() would be false and silence would look
    // like a lost connection.
    const ReconnectCause cause =
        connectionGone_ || !tcpClient_.isOpen() ? ReconnectCause::ConnectionLost : ReconnectCause::Silence;
    for (ReceptionListener* listener : listeners_) listener->reconnecting(cause);
    tcpClient_.close();
    attempt_ = Attempt::Watchdog;
    openCasterConnection(tcpClient_, route_, request(), waits_, log_, [this](bool connected) {
        attempt_ = Attempt::None;
        if (connected) {
            awaitReply();
            log_.appendLog("Reconnected");
        } else {
            // The repeating watchdog is not stopped here, so its next tick tries again and reports
            // ConnectionLost because the socket is closed.
            tcpClient_.close();
        }
    });
}

#include "caster/CasterLink.h"

#include "caster/CasterAddress.h"
#include "caster/DiffAgeing.h"
#include "caster/ProxyTunnel.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::string_view kConnectInputs[] = {"IPMaskEdit", "PortEdit", "LoginEdit", "PasswordEdit", "MNTEdit"};

// The caster reads "user:password" up to the first colon as the user name.
std::string checkUser(std::string_view user, std::string_view what) {
    return user.find(':') == std::string_view::npos ? std::string() : std::string(what) + " holds a colon";
}

// The mountpoint goes into the request line as typed: a blank or a control character there
// would change what the request says.
std::string checkMountpoint(std::string_view mountpoint) {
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

std::string CasterLink::planConnect(ConnectPlan& plan) const {
    const std::string login = controls_.text("LoginEdit");
    const std::string password = controls_.text("PasswordEdit");
    const std::string mountpoint = controls_.text("MNTEdit");
    if (!SetCasterField(plan.params.login, login)) return "login is longer than 15 bytes";
    if (std::string problem = checkUser(login, "login"); !problem.empty()) return problem;
    if (!SetCasterField(plan.params.password, password)) return "password is longer than 15 bytes";
    if (!SetCasterField(plan.params.mountpoint, mountpoint)) return "mountpoint is longer than 15 bytes";
    if (std::string problem = checkMountpoint(mountpoint); !problem.empty()) return problem;

    const CheckedText address = ReadDottedAddress(controls_.text("IPMaskEdit"), "address");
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
        route.tunnelRequestLength =
            BuildProxyConnectRequest(route.tunnelRequest.data(), route.tunnelRequest.size(), host, proxy.user,
                                     proxy.password);
        if (route.tunnelRequestLength == 0) return "proxy user name and password do not fit in the proxy request";
    } else {
        route.address = address.text;
        route.port = static_cast<std::uint16_t>(std::stoul(port.text));
    }

    plan.requestLength = BuildCasterRequest(plan.request.data(), plan.request.size(), plan.params);
    if (plan.requestLength == 0) return "the request does not fit in 256 bytes";
    return {};
}

void CasterLink::openConnection(std::function<void(bool)> done) {
    tcpClient_.open(route_.address, route_.port, connectWait_, [this, done = std::move(done)](bool connected) {
        if (!connected) return done(false);
        if (!route_.throughProxy) return done(tcpClient_.send(requestBuffer_.data(), requestLength_));
        if (!tcpClient_.send(route_.tunnelRequest.data(), route_.tunnelRequestLength)) return done(false);
        tcpClient_.readReplyHead(proxyAnswerWait_, [this, done](const std::optional<std::string>& status) {
            if (!status) {
                controls_.appendLog("Proxy gave no answer to the tunnel request");
                return done(false);
            }
            if (!TunnelOpened(*status)) {
                controls_.appendLog("Proxy refused the tunnel: " + *status);
                return done(false);
            }
            done(tcpClient_.send(requestBuffer_.data(), requestLength_));
        });
    });
}

void CasterLink::enableConnectInputs(bool enabled) {
    for (const std::string_view input : kConnectInputs) controls_.setEnabled(input, enabled);
    controls_.setEnabled("ProtocolsRadioGroup", enabled);
    controls_.setEnabled("ServerConnectButton", enabled);
    controls_.setEnabled("ServerDisconnectButton", !enabled);
}

void CasterLink::showReceptionTime() {
    controls_.setText("WorkTimeLabel", formatTimeOfDay(clock_.localNow() - receptionStartTime_));
}

void CasterLink::ServerConnectButtonClick() {
    ConnectPlan plan;
    if (const std::string problem = planConnect(plan); !problem.empty()) {
        controls_.appendLog("Can't connect to server: " + problem);
        return;
    }
    controls_.clearLog();
    for (const auto& reset : connectResets_) reset();
    params_ = plan.params;
    if (tcpClient_.isOpen()) tcpClient_.close();
    route_ = plan.route;
    requestBuffer_ = plan.request;
    requestLength_ = plan.requestLength;

    // While the attempt runs the connect inputs stay disabled and "Остановить" cancels it.
    enableConnectInputs(false);
    attempt_ = Attempt::Operator;
    openConnection([this](bool connected) {
        attempt_ = Attempt::None;
        if (connected)
            startReception();
        else
            failConnect();
    });
}

void CasterLink::failConnect() {
    controls_.appendLog("Can't connect to server");
    tcpClient_.close();
    controls_.stopTimer("TCPReceiveTimer");
    enableConnectInputs(true);
}

void CasterLink::startReception() {
    awaitReply();
    receptionStartTime_ = clock_.localNow();
    controls_.startTimer("TCPReceiveTimer");
    controls_.startTimer("ReconnectTimer");
    controls_.setText("WorkTimeLabel", "");
    captures_.CaptureNameSearchDone = false;
    for (const auto& reset : connectedResets_) reset();
    if (route_.throughProxy)
        controls_.appendLog(RequestTextForLog({route_.tunnelRequest.data(), route_.tunnelRequestLength}));
    controls_.appendLog(RequestTextForLog(request()));
    controls_.appendLog("Connected");
}

void CasterLink::ServerDisconnectButtonClick() {
    // Cancelling a connect that has not completed: no reception took place to be timed.
    const bool received = attempt_ != Attempt::Operator;
    attempt_ = Attempt::None;
    enableConnectInputs(true);
    tcpClient_.close();
    controls_.appendLog("Disconected");
    if (received) showReceptionTime();
    controls_.stopTimer("ReconnectTimer");
    controls_.stopTimer("TCPReceiveTimer");
    for (const auto& action : disconnectActions_) action();
}

void CasterLink::CloseCasterLink() {
    attempt_ = Attempt::None;
    controls_.appendLog("Disconected");
    enableConnectInputs(true);
    showReceptionTime();
    tcpClient_.close();
}

void CasterLink::EndReception() {
    CloseCasterLink();
    tcpClient_.close();
    controls_.stopTimer("ReconnectTimer");
}

void CasterLink::awaitReply() {
    reply_ = ReplyVerdict::Incomplete;
    replyHead_.clear();
}

void CasterLink::TCPReceiveTimerTimer() {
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
                if (tcpClient_.isOpen() && reply_ == ReplyVerdict::Sourcetable) ServerDisconnectButtonClick();
                return;
        }
    }
}

bool CasterLink::takeReceived(const std::uint8_t* bytes, int count) {
    if (reply_ != ReplyVerdict::Incomplete) {
        TcpClient1Receive(bytes, count);
        return true;
    }
    replyHead_.append(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(count));
    std::string line;
    reply_ = JudgeReplyHead(replyHead_, line);
    if (reply_ == ReplyVerdict::Incomplete) return true;
    if (reply_ == ReplyVerdict::Refused) {
        refuse(line);
        return false;
    }
    const std::string head = std::move(replyHead_);
    replyHead_.clear();
    for (std::size_t at = 0; at < head.size(); at += workBuffer_.size()) {
        const std::size_t piece = std::min(workBuffer_.size(), head.size() - at);
        TcpClient1Receive(reinterpret_cast<const std::uint8_t*>(head.data() + at), static_cast<int>(piece));
    }
    return true;
}

void CasterLink::refuse(const std::string& line) {
    controls_.appendLog("Caster refused the request: " + line);
    ServerDisconnectButtonClick();
}

void CasterLink::TcpClient1Receive(const std::uint8_t* bytes, int count) {
    receiveTime_ = clock_.localNow();
    AgeDiffIndicators(controls_, diffTimes_, receiveTime_);
    controls_.stopTimer("ReconnectTimer");
    count = std::clamp(count, 0, static_cast<int>(workBuffer_.size()));
    workBuffer_.fill(0);
    if (count > 0) std::memcpy(workBuffer_.data(), bytes, static_cast<std::size_t>(count));

    const int mode = controls_.itemIndex("ProtocolsRadioGroup");
    if (mode >= 0 && mode < static_cast<int>(handlers_.size())) {
        controls_.showPage(kStreamModePages[mode]);
        const auto* text = reinterpret_cast<const char*>(workBuffer_.data());
        const std::string_view chunkText(text, strnlen(text, static_cast<std::size_t>(count)));
        if (chunkText.find("SOURCETABLE 200 OK") != std::string_view::npos) {
            controls_.appendLog(chunkText);
            controls_.deleteLastLogLine();
        } else if (handlers_[mode]) {
            handlers_[mode](workBuffer_.data(), count);
            for (const auto& observer : observers_) observer(static_cast<StreamMode>(mode), workBuffer_.data(), count);
        }
    }
    controls_.startTimer("ReconnectTimer");
}

void CasterLink::ReconnectTimerTimer() {
    controls_.appendLog("Connection lost...Try to reconnect");
    tcpClient_.close();
    attempt_ = Attempt::Watchdog;
    openConnection([this](bool connected) {
        attempt_ = Attempt::None;
        if (connected) {
            awaitReply();
            controls_.appendLog("Reconnected");
        } else {
            tcpClient_.close();
        }
    });
}

// How long the real main window stops running its event loop, and how much memory it takes,
// against peers that misbehave: casters with very large sourcetables, an update server whose
// version text never ends, a crafted recording played in its own pace, a receiver that
// stops reading its port while the relay runs, and a TTFF series over eight receiver simulators
// on pseudo-terminals at 115200 baud, each reporting once a second, with the bench's CPU share
// between the restarts beside its share before the series.
//
// Each peer runs in a child process of its own (this program started again with "--peer"), so
// peak memories do not mix; the network peers are served from threads of the parent, off the
// measured event loop. The window runs on Qt's offscreen platform. A 1 ms timer stamps a steady
// clock: the longest gap between two of its runs is the longest stall. A child whose memory
// passes 1 GiB is stopped and reported as such.
//
//   window_stall_bench              every peer
//   window_stall_bench NAME...      the named peers
#include "app/TtffReceivers.h"
#include "support/ToolPeer.h"
#include "support/WindowBench.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using Steady = std::chrono::steady_clock;
constexpr long long kMemoryGuardKb = 1024 * 1024;

long long statusKb(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0) return std::atoll(line.c_str() + std::strlen(field));
    return -1;
}

// ---------------------------------------------------------------- peers served by the parent

// A loopback TCP server on a thread: for each connection it reads the request head up to its
// empty line and hands the socket to `serve`, which writes what the peer sends.
class LoopbackPeer {
public:
    explicit LoopbackPeer(std::function<void(int socket)> serve) : serve_(std::move(serve)) {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listener_, 4);
        socklen_t length = sizeof address;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { run(); });
    }
    ~LoopbackPeer() {
        stop_ = true;
        ::shutdown(listener_, SHUT_RDWR);
        ::close(listener_);
        thread_.join();
    }
    int port() const { return port_; }
    bool stopped() const { return stop_; }

private:
    void run() {
        while (!stop_) {
            const int client = ::accept(listener_, nullptr, nullptr);
            if (client < 0) return;
            std::string head;
            char byte = 0;
            while (head.find("\r\n\r\n") == std::string::npos && ::read(client, &byte, 1) == 1) head += byte;
            serve_(client);
            ::close(client);
        }
    }

    std::function<void(int)> serve_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

bool sendAll(int socket, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t sent = ::send(socket, data, size, MSG_NOSIGNAL);
        if (sent <= 0) return false;
        data += sent;
        size -= static_cast<std::size_t>(sent);
    }
    return true;
}

std::string minimalSourcetable() {
    std::string table = "SOURCETABLE 200 OK\r\nContent-Type: text/plain\r\n\r\n";
    for (int line = 0; line < 590000; ++line) table += "STR;a\r\n";
    return table + "ENDSOURCETABLE\r\n";
}

// Lines of about 100 bytes, as large casters send them (4 MB in all): bases spread over Europe.
std::string realisticSourcetable() {
    std::string table = "SOURCETABLE 200 OK\r\nContent-Type: text/plain\r\n\r\n";
    char line[256];
    for (int n = 0; n < 40000; ++n) {
        const int block = n / 1000;  // a thousand stations share a longitude
        std::snprintf(line, sizeof line,
                      "STR;MNT%05d;B%05d;RTCM 3.2;1004(1),1005(10);2;GPS+GLO;N%02d;DEU;"
                      "%.2f;%.2f;1;0;sN;none;B;N;%d\r\n",
                      (n * 7919) % 100000, n, n % 50, 45.0 + (n % 1000) * 0.01, 5.0 + block * 0.3, 2400 * (1 + n % 4));
        table += line;
    }
    return table + "ENDSOURCETABLE\r\n";
}

// ---------------------------------------------------------------- the measurement in a child

class StallMeter : public QObject {
public:
    explicit StallMeter(std::string peer) : peer_(std::move(peer)) {
        timer_.setTimerType(Qt::PreciseTimer);
        connect(&timer_, &QTimer::timeout, this, [this] {
            const Steady::time_point now = Steady::now();
            worst_ = std::max(worst_, now - last_);
            last_ = now;
        });
        restart();
        timer_.start(1);
        // The guard runs on a thread of its own: a stalled event loop must not keep it from
        // stopping a child that eats the machine's memory.
        guard_ = std::thread([this] {
            while (!leaving_) {
                if (statusKb("VmRSS:") > kMemoryGuardKb) {
                    std::printf("%-24s %-10s %12s %12s  memory passed 1 GiB, stopped\n", peer_.c_str(), "-", "-",
                                ">1024");
                    std::fflush(stdout);
                    std::_Exit(2);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });
    }
    ~StallMeter() override {
        leaving_ = true;
        guard_.join();
    }
    void restart() {
        last_ = Steady::now();
        worst_ = {};
    }
    // Ends a phase: the gap up to now counts too.
    void report(const char* phase, const std::string& note = {}) {
        worst_ = std::max(worst_, Steady::now() - last_);
        std::printf("%-24s %-10s %12.1f %12.1f  %s\n", peer_.c_str(), phase,
                    std::chrono::duration<double, std::milli>(worst_).count(), statusKb("VmHWM:") / 1024.0,
                    note.c_str());
        std::fflush(stdout);
        restart();
    }

private:
    QTimer timer_;
    Steady::time_point last_;
    Steady::duration worst_{};
    std::string peer_;
    std::atomic<bool> leaving_{false};
    std::thread guard_;
};

// Runs the event loop until `done` holds or `limit` passes. A real event loop, looking at
// `done` from a timer: a wait that sleeps between its looks would add its sleeps to the stalls.
bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    if (done()) return true;
    QEventLoop loop;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
        if (done()) loop.quit();
    });
    look.start(5);
    QTimer::singleShot(limit, &loop, &QEventLoop::quit);
    loop.exec();
    return done();
}

void runFor(std::chrono::milliseconds span) {
    runUntil([] { return false; }, span);
}

// The main window shown as the program shows it, on the computer's clock: stalls are measured in
// real time.
struct Window : WindowBench {
    SystemClock systemClock;

    explicit Window(std::vector<std::string> ports = {}) {
        workInFolder();  // capture files go to the working folder
        openOnClock(systemClock, onlyPorts(std::move(ports)));
        windows->showMainWindow();
    }
    // The windows close before the clock they read.
    ~Window() { close(); }
    ControlsByName& c() { return controls(); }
};

// Opens the picker on the caster at `port`, then types `keys` into its filter one every 150 ms
// (a backspace for '\b'), and waits until the table shows all rows again.
void sourcetablePeer(StallMeter& meter, int port, int rows, const QString& keys) {
    Window window;
    window.c().setText("IPMaskEdit", "127.0.0.1");
    window.c().setText("PortEdit", std::to_string(port));
    window.c().setText("LatitudeMaskEdit", "05000000N");
    window.c().setText("LongitudeMaskEdit", "01000000E");
    runFor(std::chrono::milliseconds(300));
    meter.restart();
    const Steady::time_point start = Steady::now();
    window.windows->mainWindow.findChild<QToolButton*>(QStringLiteral("MNTPickButton"))->click();
    QTableView* view = nullptr;
    const auto allRows = [&] {
        auto* form = window.windows->mainWindow.findChild<QDialog*>(QStringLiteral("SourcetableForm"));
        view = form ? form->findChild<QTableView*>(QStringLiteral("SourcetableView")) : nullptr;
        return view && view->model()->rowCount() == rows;
    };
    if (!runUntil(allRows, std::chrono::seconds(60))) {
        meter.report("open", "the picker never showed every row");
        return;
    }
    const double seconds = std::chrono::duration<double>(Steady::now() - start).count();
    runFor(std::chrono::milliseconds(300));
    meter.report("open", QStringLiteral("%1 rows shown after %2 s").arg(rows).arg(seconds, 0, 'f', 2).toStdString());

    auto* filter = view->window()->findChild<QLineEdit*>(QStringLiteral("SourcetableFilterEdit"));
    for (const QChar key : keys) {
        if (key == QLatin1Char('\b'))
            QTest::keyClick(filter, Qt::Key_Backspace);
        else
            QTest::keyClicks(filter, QString(key));
        runFor(std::chrono::milliseconds(150));
    }
    const bool settled = runUntil([&] { return view->model()->rowCount() == rows; }, std::chrono::seconds(60));
    runFor(std::chrono::milliseconds(300));
    meter.report(
        "typing",
        QStringLiteral("%1 keys%2").arg(keys.size()).arg(settled ? "" : ", rows never came back").toStdString());
}

void versionPeer(StallMeter& meter, int port) {
    Window window;
    runFor(std::chrono::milliseconds(300));
    meter.restart();
    auto& options = window.windows->updateOptionsWindow;
    options.findChild<QLineEdit*>(QStringLiteral("UpServerEdit"))
        ->setText(QStringLiteral("http://127.0.0.1:%1").arg(port));
    options.findChild<QPushButton*>(QStringLiteral("Button2"))->click();
    const bool ended =
        runUntil([&] { return !window.windows->mainWindow.updateCheck().busy(); }, std::chrono::seconds(20));
    const std::string said = window.prompt.messages.empty() ? "" : ", told: " + window.prompt.messages.back();
    meter.report("check", (ended ? "the check ended" : "the check still ran after 20 s") + said);
}

// Answers the dialogs of "Воспроизвести файл...": the recording, then the offered defaults
// (the recording's own pace, and the byte rate when it has no epochs).
void answerDialogs(const QString& recording) {
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, [recording] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* files = qobject_cast<QFileDialog*>(modal)) {
            files->selectFile(recording);
            static_cast<QDialog*>(files)->accept();  // public as a QDialog
        } else if (auto* input = qobject_cast<QInputDialog*>(modal)) {
            input->accept();
        }
    });
    timer->start(20);
}

void playbackPeer(StallMeter& meter) {
    Window window;
    const QString recording = window.folder.filePath(QStringLiteral("crafted.rtcm3"));
    {
        std::ofstream out(recording.toStdString(), std::ios::binary);
        std::string block;
        for (int n = 0; n < 1024 * 1024 / 3 + 1; ++n) block += "\xD3\x03\xFF";
        for (std::size_t written = 0; written < 32u * 1024 * 1024; written += block.size()) out << block;
    }
    window.c().setItemIndex("ProtocolsRadioGroup", static_cast<int>(StreamMode::RTK));
    answerDialogs(recording);
    runFor(std::chrono::milliseconds(300));
    meter.restart();
    window.windows->mainWindow.findChild<QAction*>(QStringLiteral("PlayFileItem"))->trigger();
    const bool playing = runUntil([&] { return window.windows->mainWindow.casterLink().session.playingBack(); },
                                  std::chrono::seconds(120));
    runFor(std::chrono::seconds(10));
    meter.report("play", playing ? "10 s of playback" : "playback never started");
}

void receiverPeer(StallMeter& meter, int port) {
    termios raw{};
    cfmakeraw(&raw);
    int master = -1;
    int slave = -1;
    char name[256] = {};
    if (openpty(&master, &slave, name, &raw, nullptr) != 0) {
        meter.report("relay", "no pseudo-terminal");
        return;
    }
    // The receiver's end stays open and is never read.
    Window window({name});
    ControlsByName& c = window.c();
    c.setText("COMParity", "None");
    window.windows->mainWindow.findChild<QPushButton*>(QStringLiteral("COMConnectButton"))->click();
    c.setItemIndex("ProtocolsRadioGroup", static_cast<int>(StreamMode::RTK));
    c.setText("IPMaskEdit", "127.0.0.1");
    c.setText("PortEdit", std::to_string(port));
    c.setText("LoginEdit", "user");
    c.setText("PasswordEdit", "pass");
    c.setText("MNTEdit", "MNT");
    window.windows->mainWindow.findChild<QPushButton*>(QStringLiteral("ServerConnectButton"))->click();
    runFor(std::chrono::seconds(3));
    meter.restart();
    window.windows->mainWindow.findChild<QPushButton*>(QStringLiteral("RTKTransferButton"))->click();
    runFor(std::chrono::seconds(30));
    meter.report("relay", "30 s of relay at 3 kB/s, sent " + c.text("RTKSendedBytesCounterLabel") + " bytes");
    ::close(master);
    ::close(slave);
}

// The CPU time this process has used so far, every thread's.
std::chrono::duration<double> cpuTime() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return std::chrono::duration<double>(seconds(usage.ru_utime) + seconds(usage.ru_stime));
}

// The share of one core the process used while `run` ran, in per cent.
double cpuShare(const std::function<void()>& run) {
    const auto cpu = cpuTime();
    const Steady::time_point start = Steady::now();
    run();
    return 100.0 * (cpuTime() - cpu).count() / std::chrono::duration<double>(Steady::now() - start).count();
}

// Eight receivers in one series: the main window's and seven further ones, each a simulator
// reporting once a second that fixes 3 s after its restart. The CPU share counts the pauses
// between restarts, when the receivers only report; the window before the series, its own port
// open and the meter's 1 ms timer running, is measured first for comparison.
void ttffReceiversPeer(StallMeter& meter) {
    constexpr int kReceivers = 8;
    std::vector<std::unique_ptr<ToolPeer>> simulators;
    std::vector<std::string> ports;
    for (int n = 0; n < kReceivers; ++n) {
        simulators.push_back(std::make_unique<ToolPeer>("receiver-simulator"));
        if (!simulators.back()->start({"--period-ms", "1000", "--fix-after-ms", "3000"})) {
            meter.report("series", "a simulator did not start");
            return;
        }
        ports.push_back(simulators.back()->offer());
    }
    Window window({ports.front()});
    MainWindow& form = window.windows->mainWindow;
    window.c().setText("COMParity", "None");
    form.findChild<QPushButton*>(QStringLiteral("COMConnectButton"))->click();
    form.showTtffCampaign();
    runFor(std::chrono::milliseconds(300));
    const double idle = cpuShare([] { runFor(std::chrono::seconds(10)); });

    TtffReceivers& further = form.ttffReceivers();
    for (int n = 1; n < kReceivers; ++n) {
        further.add({ports[static_cast<std::size_t>(n)], "115200", "None", "unit " + std::to_string(n + 1)});
        further.open(n - 1);
    }
    TtffCampaign& series = form.ttffCampaign();
    TtffCampaignSettings settings;
    settings.cycles = 3;
    settings.pauseSeconds = 10;
    settings.waitLimitSeconds = 30;
    runFor(std::chrono::milliseconds(300));
    meter.restart();
    if (!series.Start(settings)) {
        meter.report("series", "the series did not start");
        return;
    }
    // The window's own timer ticks the series; the pauses' CPU is summed from here.
    std::chrono::duration<double> pauseCpu{};
    std::chrono::duration<double> pauseWall{};
    std::chrono::duration<double> cpuAtPause{};
    Steady::time_point wallAtPause{};
    bool inPause = false;
    const bool ended = runUntil(
        [&] {
            const bool pause = series.state() == TtffCampaign::State::Pause;
            if (pause && !inPause) {
                cpuAtPause = cpuTime();
                wallAtPause = Steady::now();
            } else if (!pause && inPause) {
                pauseCpu += cpuTime() - cpuAtPause;
                pauseWall += Steady::now() - wallAtPause;
            }
            inPause = pause;
            return !series.running();
        },
        std::chrono::seconds(180));
    int fixes = 0;
    for (int index = 0; index < series.receiverCount(); ++index)
        for (const TtffOutcome& outcome : series.receiver(index).outcomes()) fixes += outcome.has_value();
    const double pauseShare = pauseWall.count() > 0 ? 100.0 * pauseCpu.count() / pauseWall.count() : 0.0;
    meter.report("series",
                 QStringLiteral("%1 receivers, %2 fixes%3; CPU %4 % between restarts (%5 s), %6 % before the series")
                     .arg(series.receiverCount())
                     .arg(fixes)
                     .arg(ended ? "" : ", never ended")
                     .arg(pauseShare, 0, 'f', 1)
                     .arg(pauseWall.count(), 0, 'f', 0)
                     .arg(idle, 0, 'f', 1)
                     .toStdString());
}

int child(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const std::string peer = argv[2];
    const int port = argc > 3 ? std::atoi(argv[3]) : 0;
    StallMeter meter(peer);
    if (peer == "sourcetable-590k-min") sourcetablePeer(meter, port, 590000, QStringLiteral("ab\b\b"));
    if (peer == "sourcetable-40k") sourcetablePeer(meter, port, 40000, QStringLiteral("mnt012\b\b\b\b\b\b"));
    if (peer == "version-endless") versionPeer(meter, port);
    if (peer == "playback-d303ff-32mb") playbackPeer(meter);
    if (peer == "receiver-stalled") receiverPeer(meter, port);
    if (peer == "ttff-8-receivers") ttffReceiversPeer(meter);
    return 0;
}

// ---------------------------------------------------------------- the parent

void runChild(const char* self, const std::string& peer, int port) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        const std::string portText = std::to_string(port);
        ::execl(self, self, "--peer", peer.c_str(), portText.c_str(), static_cast<char*>(nullptr));
        std::_Exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 2 && std::strcmp(argv[1], "--peer") == 0) return child(argc, argv);

    const std::vector<std::string> all{"sourcetable-590k-min", "sourcetable-40k",  "version-endless",
                                       "playback-d303ff-32mb", "receiver-stalled", "ttff-8-receivers"};
    std::vector<std::string> chosen(argv + 1, argv + argc);
    if (chosen.empty()) chosen = all;

    const std::string self = "/proc/self/exe";
    char path[4096] = {};
    const ssize_t length = ::readlink(self.c_str(), path, sizeof path - 1);
    if (length <= 0) return 1;

    std::printf("%-24s %-10s %12s %12s  %s\n", "peer", "phase", "stall_ms", "peak_MB", "note");
    std::fflush(stdout);
    for (const std::string& peer : chosen) {
        if (peer.rfind("sourcetable", 0) == 0) {
            const std::string table = peer == "sourcetable-40k" ? realisticSourcetable() : minimalSourcetable();
            LoopbackPeer caster([&table](int socket) { sendAll(socket, table.data(), table.size()); });
            runChild(path, peer, caster.port());
        } else if (peer == "version-endless") {
            LoopbackPeer server([](int socket) {
                const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n\r\n3.90\r\n";
                if (!sendAll(socket, head.data(), head.size())) return;
                const std::string filler(64 * 1024, 'x');
                while (sendAll(socket, filler.data(), filler.size())) {}
            });
            runChild(path, peer, server.port());
        } else if (peer == "receiver-stalled") {
            LoopbackPeer caster([](int socket) {
                if (!sendAll(socket, "ICY 200 OK\r\n", 12)) return;
                std::string piece(300, '\0');
                for (unsigned n = 0;; ++n) {
                    for (char& byte : piece) byte = static_cast<char>(n++ * 131);
                    if (!sendAll(socket, piece.data(), piece.size())) return;
                    std::this_thread::sleep_for(std::chrono::milliseconds(100));
                }
            });
            runChild(path, peer, caster.port());
        } else {
            runChild(path, peer, 0);
        }
    }
    return 0;
}

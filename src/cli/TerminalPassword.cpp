#include "cli/TerminalPassword.h"

#include "platform/PrivateFile.h"

#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace {

// What a signal during the prompt needs to put the terminal back; set only while it is asked.
volatile sig_atomic_t terminalFd = -1;
termios savedSettings{};

void restoreAndDie(int signalNumber) {
    if (terminalFd >= 0) ::tcsetattr(terminalFd, TCSAFLUSH, &savedSettings);
    ::signal(signalNumber, SIG_DFL);
    ::raise(signalNumber);
}

// The signals that end a prompt, handled while it runs and given back their handlers after.
class PromptSignals {
public:
    PromptSignals() {
        struct sigaction action {};
        action.sa_handler = restoreAndDie;
        sigemptyset(&action.sa_mask);
        for (int i = 0; i < kCount; ++i) ::sigaction(kSignals[i], &action, &previous_[i]);
    }
    ~PromptSignals() {
        for (int i = 0; i < kCount; ++i) ::sigaction(kSignals[i], &previous_[i], nullptr);
    }
    PromptSignals(const PromptSignals&) = delete;
    PromptSignals& operator=(const PromptSignals&) = delete;

private:
    static constexpr int kCount = 4;
    static constexpr int kSignals[kCount] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
    struct sigaction previous_[kCount] {};
};

// A password longer than this is not typed by hand; the rest of such a line is read and dropped.
constexpr std::size_t kMostBytes = 1024;

}  // namespace

std::optional<std::string> askPasswordOnTerminal(const std::string& prompt) {
    const int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    termios settings{};
    if (::tcgetattr(fd, &settings) != 0) {
        ::close(fd);
        return std::nullopt;
    }
    std::optional<std::string> answer;
    {
        const PromptSignals signals;
        savedSettings = settings;
        terminalFd = fd;
        termios quiet = settings;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHOE | ECHOK | ECHONL);
        quiet.c_lflag |= ICANON;
        if (::tcsetattr(fd, TCSAFLUSH, &quiet) == 0 && PrivateFile::WriteAll(fd, prompt.data(), prompt.size())) {
            std::string line;
            char c = 0;
            for (;;) {
                const ssize_t n = ::read(fd, &c, 1);
                if (n < 0 && errno == EINTR) continue;
                if (n <= 0) break;
                if (c == '\n' || c == '\r') {
                    answer = std::move(line);
                    break;
                }
                if (line.size() < kMostBytes) line += c;
            }
        }
        ::tcsetattr(fd, TCSAFLUSH, &settings);
        terminalFd = -1;
    }
    // The typed line end was not echoed: the next output starts on a line of its own.
    PrivateFile::WriteAll(fd, "\n", 1);
    ::close(fd);
    return answer;
}

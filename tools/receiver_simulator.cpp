// receiver-simulator: plays an assisted GNSS receiver on a pseudo-terminal, so that the bench's
// assisted transfer and fix monitor can be tried and tested without hardware. It prints the path
// of the port to open, then one line per frame it receives. It counts the assistance frames,
// answers the restart command, reports 0x88 about once a second whether or not anyone reads
// (status bit 0 clear from the restart, which it reports at once, until it has had the whole set
// for a while, or until a set time has passed; then set until the next restart) and answers the 0x6F request with 0x6F
// frames naming what it still lacks, repeating them in its later bursts unless told not to.
// Given a true position, its solutions report it with a known error: the first fix after a
// restart lies the first error east of it, and the error shrinks evenly to the final one over the
// convergence time, as a receiver's solution settles; the RMS it reports is that error. Told to,
// it hangs up after a number of restarts, as a receiver unplugged in the middle of a series.
#include "assist/FixError.h"
#include "assist/TtffReference.h"
#include "binr/BinrFrameReader.h"
#include "binr/BinrMessages.h"

#include <array>
#include <bitset>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <string>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace {

using SteadyClock = std::chrono::steady_clock;
using Bytes = std::vector<std::uint8_t>;

struct Options {
    int periodMs = 1000;
    int replyDelayMs = 50;
    int fixAfterMs = 0;  // 0: only the whole set brings the fix
    int fixDelayMs = 0;  // from the whole set to the fix
    bool otherMessages = false;
    bool silent = false;
    bool answerOnce = false;
    int hangUpAfterRestarts = 0;               // 0: never
    int loseGlonass = 0;                       // GLONASS satellite whose first 0x62 is lost
    std::bitset<32> loseGps;                   // GPS satellites (bit n - 1) whose first 0x62 is lost
    std::optional<GeodeticPosition> position;  // the true one; nothing: solutions report zeros
    double firstErrorM = 0.0;
    double finalErrorM = 0.0;
    double convergeS = 0.0;
};

void usage() {
    std::puts(
        "Usage: receiver-simulator [options]\n"
        "Plays an assisted GNSS receiver on a pseudo-terminal. Prints the port to open on its first\n"
        "line, then one line per BINR frame received (\"rx <id> <length> [gps|gln][[slot]] [: body]\").\n"
        "  --period-ms N       periodic burst of messages every N ms (default 1000)\n"
        "  --reply-delay-ms N  answer a request after N ms (default 50)\n"
        "  --fix-after-ms N    report a solution N ms after the restart even without the whole\n"
        "                      assistance set (default: only with the whole set)\n"
        "  --fix-delay-ms N    report the solution only N ms after the whole set has arrived\n"
        "                      (default 0)\n"
        "  --other-messages    send other messages before the 0x88 in each burst\n"
        "  --lose-glonass N    lose the first 0x62 of GLONASS satellite N, so it is asked for again\n"
        "  --lose-gps N[,N..]  lose the first 0x62 of these GPS satellites, so they are asked for again\n"
        "  --answer-once       answer each 0x6F request once, not again in later bursts\n"
        "  --position LAT,LON,H  the true position (degrees, metres above the ellipsoid) that\n"
        "                      solutions report, with the error below east of it\n"
        "  --first-error-m M   the first fix's horizontal error after a restart (default 0)\n"
        "  --final-error-m M   the error the fixes settle to (default 0)\n"
        "  --converge-s S      seconds from the first fix to the final error (default 0)\n"
        "  --hang-up-after-restarts N  close the line, print \"hang up\" and end right after\n"
        "                      the Nth restart\n"
        "  --silent            never send anything\n"
        "  --help              this text");
}

bool readOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto number = [&](int& target) {
            if (i + 1 >= argc) return false;
            target = std::atoi(argv[++i]);
            return true;
        };
        if (arg == "--help") {
            usage();
            std::exit(0);
        } else if (arg == "--period-ms") {
            if (!number(options.periodMs)) return false;
        } else if (arg == "--reply-delay-ms") {
            if (!number(options.replyDelayMs)) return false;
        } else if (arg == "--fix-after-ms") {
            if (!number(options.fixAfterMs)) return false;
        } else if (arg == "--fix-delay-ms") {
            if (!number(options.fixDelayMs)) return false;
        } else if (arg == "--hang-up-after-restarts") {
            if (!number(options.hangUpAfterRestarts)) return false;
        } else if (arg == "--lose-glonass") {
            if (!number(options.loseGlonass)) return false;
        } else if (arg == "--lose-gps") {
            if (i + 1 >= argc) return false;
            for (const char* item = argv[++i]; *item;) {
                char* end = nullptr;
                const long n = std::strtol(item, &end, 10);
                if (end == item || n < 1 || n > 32) return false;
                options.loseGps.set(static_cast<std::size_t>(n - 1));
                item = *end == ',' ? end + 1 : end;
                if (*end != ',' && *end != '\0') return false;
            }
        } else if (arg == "--position") {
            if (i + 1 >= argc || !(options.position = readSurveyedPosition(argv[++i]))) return false;
        } else if (arg == "--first-error-m" || arg == "--final-error-m" || arg == "--converge-s") {
            if (i + 1 >= argc) return false;
            char* end = nullptr;
            const double value = std::strtod(argv[++i], &end);
            if (*end != '\0' || !(value >= 0)) return false;
            (arg == "--first-error-m"   ? options.firstErrorM
             : arg == "--final-error-m" ? options.finalErrorM
                                        : options.convergeS) = value;
        } else if (arg == "--answer-once") {
            options.answerOnce = true;
        } else if (arg == "--other-messages") {
            options.otherMessages = true;
        } else if (arg == "--silent") {
            options.silent = true;
        } else {
            return false;
        }
    }
    return options.periodMs > 0;
}

// What the receiver holds of the assistance set.
struct Assistance {
    std::bitset<7> messages;  // 6A, 6B, 64, 65 gps, 65 gln, 63 gps, 63 gln
    std::bitset<32> gps;
    std::bitset<24> glonass;

    bool complete() const { return messages.all() && gps.all() && glonass.all(); }
    // The 0x6F message mask of what a system still lacks.
    std::uint16_t lacking(bool isGps) const {
        std::uint16_t mask = 0;
        if (!messages[0]) mask |= binr::kWantsReferencePosition;
        if (!messages[1]) mask |= binr::kWantsReferenceTime;
        if (!messages[2]) mask |= binr::kWantsCommonAssist;
        if (!messages[isGps ? 3 : 4]) mask |= binr::kWantsSystemParameters;
        if (!messages[isGps ? 5 : 6]) mask |= binr::kWantsSystemAssist;
        if (isGps ? !gps.all() : !glonass.all()) mask |= binr::kWantsSatelliteAssist;
        return mask;
    }
    std::uint32_t lackingSatellites(bool isGps) const {
        return isGps ? static_cast<std::uint32_t>(~gps.to_ulong())
                     : static_cast<std::uint32_t>(~glonass.to_ulong() & 0xFFFFFFu);
    }
};

Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class Receiver {
public:
    Receiver(int master, const Options& options) : master_(master), options_(options) {
        restart_ = SteadyClock::now();
        nextBurst_ = restart_ + std::chrono::milliseconds(options_.periodMs);
    }

    void Take(const std::uint8_t* bytes, int count) {
        for (int i = 0; i < count && !hangingUp(); ++i)
            if (reader_.PushByte(bytes[i]) > 0) Handle();
    }

    // It has had the restarts after which it hangs up.
    bool hangingUp() const { return options_.hangUpAfterRestarts > 0 && restarts_ >= options_.hangUpAfterRestarts; }

    // Sends what is due; the milliseconds until the next thing is due.
    int Tick() {
        const auto now = SteadyClock::now();
        if (answerDue_ && now >= answerAt_) {
            answerDue_ = false;
            Send(RequestAnswer());
        }
        if (now >= nextBurst_) {
            nextBurst_ = now + std::chrono::milliseconds(options_.periodMs);
            Bytes burst;
            if (options_.otherMessages)
                burst = binr::plainFrame(0x41, Bytes(20, 0x41)) + binr::plainFrame(0x43, Bytes(12, 0x43));
            burst = burst + Status();
            if (subscribed_) burst = burst + RequestAnswer();
            Send(burst);
        }
        auto next = nextBurst_;
        if (answerDue_ && answerAt_ < next) next = answerAt_;
        return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(next - now).count()) + 1;
    }

private:
    void Handle() {
        const std::uint8_t id = reader_.buffer[0];
        const int length = static_cast<int>(reader_.bodyLength());
        const std::uint8_t* body = reader_.buffer.data() + 1;
        std::string line = "rx " + Hex(id) + " " + std::to_string(length);
        const bool split =
            id == binr::kSatelliteAssistId || id == binr::kSystemAssistId || id == binr::kSystemParametersId;
        if (split && length >= 1)
            line += body[0] == binr::kSystemGps       ? " gps"
                    : body[0] == binr::kSystemGlonass ? " gln"
                                                      : " sys" + std::to_string(body[0]);
        if (id == binr::kSatelliteAssistId && length >= 2) line += "[" + std::to_string(body[1] - 1) + "]";
        if (length <= 8) {
            line += " :";
            for (int i = 0; i < length; ++i) line += " " + Hex(body[i]);
        }
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
        if (length > 0) Count(id, body, length);
        if (id == binr::kRestartId) {
            ++restarts_;
            have_ = Assistance{};
            lostGps_.reset();
            complete_ = false;
            subscribed_ = false;
            restart_ = SteadyClock::now();
            std::printf("restart\n");
            std::fflush(stdout);
            if (hangingUp()) return;
            // Starting over, it reports its first epoch at once, without a solution; the period
            // runs from here.
            Send(Status());
            nextBurst_ = restart_ + std::chrono::milliseconds(options_.periodMs);
        } else if (id == binr::kOutputRequestId && length == 2 && body[0] == binr::kAssistRequestOutputBody[0]) {
            subscribed_ = !options_.answerOnce;
            answerDue_ = true;
            answerAt_ = SteadyClock::now() + std::chrono::milliseconds(options_.replyDelayMs);
        }
    }

    void Count(std::uint8_t id, const std::uint8_t* body, int length) {
        const bool gps = body[0] == binr::kSystemGps;
        switch (id) {
            case binr::kReferencePositionId:
                have_.messages[0] = true;
                break;
            case binr::kReferenceTimeId:
                have_.messages[1] = true;
                break;
            case binr::kCommonAssistId:
                have_.messages[2] = true;
                break;
            case binr::kSystemParametersId:
                have_.messages[gps ? 3 : 4] = true;
                break;
            case binr::kSystemAssistId:
                have_.messages[gps ? 5 : 6] = true;
                break;
            case binr::kSatelliteAssistId: {
                if (length < 2) break;
                const int n = body[1];
                if (gps && n >= 1 && n <= 32) {
                    const auto bit = static_cast<std::size_t>(n - 1);
                    if (options_.loseGps[bit] && !lostGps_[bit]) {
                        lostGps_.set(bit);
                        break;
                    }
                    have_.gps[bit] = true;
                }
                if (body[0] == binr::kSystemGlonass && n >= 1 && n <= 24) {
                    if (n == options_.loseGlonass && !lost_) {
                        lost_ = true;
                        break;
                    }
                    have_.glonass[n - 1] = true;
                }
                break;
            }
            default:
                break;
        }
        if (!complete_ && have_.complete()) {
            complete_ = true;
            completeAt_ = SteadyClock::now();
        }
    }

    // When the solution comes after the last restart: with the whole set and its delay, or at the
    // set time; nothing while neither has happened.
    std::optional<SteadyClock::time_point> FixTime() const {
        std::optional<SteadyClock::time_point> at;
        if (options_.fixAfterMs > 0) at = restart_ + std::chrono::milliseconds(options_.fixAfterMs);
        if (complete_) {
            const auto settled = completeAt_ + std::chrono::milliseconds(options_.fixDelayMs);
            if (!at || settled < *at) at = settled;
        }
        if (at && *at > SteadyClock::now()) return std::nullopt;
        return at;
    }

    Bytes Status() const {
        const auto fixTime = FixTime();
        if (!fixTime || !options_.position) return binr::navigationSolutionFrame(fixTime ? binr::kSolutionBit : 0x00);
        const double since = std::chrono::duration<double>(SteadyClock::now() - *fixTime).count();
        const double share = options_.convergeS > 0 ? std::min(1.0, since / options_.convergeS) : 1.0;
        const double error = options_.firstErrorM + (options_.finalErrorM - options_.firstErrorM) * share;
        const GeodeticPosition reported = offsetPosition(*options_.position, error, 0.0, 0.0);
        Msg88 report;
        report.latitude = reported.latitude;
        report.longitude = reported.longitude;
        report.height = reported.height;
        report.rms_error = static_cast<float>(error);
        report.time_of_week = GpsTimeOfWeekMs();
        report.week = GpsWeek();
        report.status = binr::kSolutionBit;
        return binr::navigationSolutionFrame(report);
    }

    // The GPS time now, from the system clock (GPS runs 18 s ahead of UTC since 2017).
    static double GpsSeconds() {
        using namespace std::chrono;
        constexpr auto kGpsEpoch = sys_days{year{1980} / January / 6};
        return duration<double>(system_clock::now() - kGpsEpoch).count() + 18.0;
    }
    static std::uint16_t GpsWeek() { return static_cast<std::uint16_t>(GpsSeconds() / 604800.0); }
    static double GpsTimeOfWeekMs() { return std::fmod(GpsSeconds(), 604800.0) * 1000.0; }

    Bytes RequestAnswer() const {
        Bytes answer;
        for (const bool gps : {true, false}) {
            answer = answer + binr::assistRequestFrame(gps ? binr::kSystemGps : binr::kSystemGlonass,
                                                       have_.lacking(gps), have_.lackingSatellites(gps));
        }
        return answer;
    }

    void Send(const Bytes& bytes) {
        if (options_.silent || bytes.empty()) return;
        // Nobody reading: what does not fit in the terminal's queue is dropped, as a line would.
        if (write(master_, bytes.data(), bytes.size()) < 0) return;
    }

    static std::string Hex(std::uint8_t value) {
        char text[4];
        std::snprintf(text, sizeof text, "%02X", value);
        return text;
    }

    int master_;
    Options options_;
    BinrFrameReader reader_;
    Assistance have_;
    bool lost_ = false;
    std::bitset<32> lostGps_;
    bool complete_ = false;
    SteadyClock::time_point completeAt_;
    bool subscribed_ = false;
    bool answerDue_ = false;
    SteadyClock::time_point answerAt_;
    SteadyClock::time_point restart_;
    SteadyClock::time_point nextBurst_;
    int restarts_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!readOptions(argc, argv, options)) {
        usage();
        return 2;
    }
    termios raw{};
    cfmakeraw(&raw);
    int master = -1;
    int slave = -1;
    char name[256] = {};
    if (openpty(&master, &slave, name, &raw, nullptr) != 0) {
        std::perror("openpty");
        return 1;
    }
    // The slave stays open here too, so the bench may close and reopen the port.
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    std::printf("%s\n", name);
    std::fflush(stdout);

    Receiver receiver(master, options);
    for (;;) {
        pollfd fd{master, POLLIN, 0};
        const int ready = poll(&fd, 1, receiver.Tick());
        if (ready > 0 && (fd.revents & POLLIN)) {
            std::uint8_t chunk[1024];
            const ssize_t n = read(master, chunk, sizeof chunk);
            if (n > 0) receiver.Take(chunk, static_cast<int>(n));
        }
        if (receiver.hangingUp()) {
            // Both ends of the line close with the process: the port's reads end in a hang-up.
            std::printf("hang up\n");
            std::fflush(stdout);
            return 0;
        }
    }
}

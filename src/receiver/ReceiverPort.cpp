#include "receiver/ReceiverPort.h"

#include "binr/BinrFrameWriter.h"
#include "platform/LogHexDump.h"
#include "receiver/SerialPortList.h"

#include <QSerialPort>
#include <QString>
#include <QTimer>
#include <QtGlobal>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <string_view>

#ifdef Q_OS_UNIX
#include <poll.h>
#include <termios.h>
#endif

namespace {

using Clock = std::chrono::steady_clock;
using Milliseconds = std::chrono::milliseconds;

constexpr const char* kNoPort = "Ошибка: Порт не выбран";
constexpr const char* kCannotGetState = "Ошибка: Невозможно получить состояние порта";
constexpr const char* kCannotSetState = "Ошибка: Невозможно установить состояние порта";

// Whole milliseconds left until the deadline, rounded up; 0 once it has passed.
int millisecondsUntil(Clock::time_point deadline) {
    const auto left = deadline - Clock::now();
    if (left <= Clock::duration::zero()) return 0;
    return static_cast<int>(std::chrono::ceil<Milliseconds>(left).count());
}

Clock::time_point totalDeadline(Clock::time_point start, int bytes) {
    return start +
           Milliseconds(ReceiverPort::kByteTimeoutMs + ReceiverPort::kByteTimeoutMs * static_cast<long long>(bytes));
}

// The baud rate text as a decimal integer; 0 when it is not one.
qint32 baudRateFromText(std::string_view text) {
    qint32 value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value <= 0) return 0;
    return value;
}

// Raising DTR or lowering RTS is refused by pseudo-terminals, which still carry data: only
// another failure counts.
bool modemLineSet(QSerialPort& device, bool result) {
    const bool harmless = result || device.error() == QSerialPort::UnsupportedOperationError;
    device.clearError();
    return harmless;
}

// Some devices take the parity request without keeping it (pseudo-terminals drop it, and the
// platform does not always say so); only a line that holds the parity asked for counts as set.
bool parityHeld(QSerialPort& device, QSerialPort::Parity parity) {
#ifdef Q_OS_UNIX
    termios line{};
    if (::tcgetattr(static_cast<int>(device.handle()), &line) != 0) return false;
    return ((line.c_cflag & PARENB) != 0) == (parity != QSerialPort::NoParity);
#else
    Q_UNUSED(device);
    Q_UNUSED(parity);
    return true;
#endif
}

constexpr const char* kHungUp = "the device hung up";

// Whether the device has hung up: it reports a hang-up or an error condition, or its handle is
// no longer valid. A device with pending input but no such condition is still there.
bool deviceHungUp(QSerialPort& device) {
#ifdef Q_OS_UNIX
    pollfd state{static_cast<int>(device.handle()), POLLIN, 0};
    if (::poll(&state, 1, 0) < 0) return false;
    return (state.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
#else
    Q_UNUSED(device);
    return false;
#endif
}

std::string hexByte(std::uint8_t value) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    return {kDigits[value >> 4], kDigits[value & 0x0F]};
}

}  // namespace

ReceiverPort::ReceiverPort(ReceiverPortView& view, OperatorLogView& log, Prompt& prompt, PortLister listPorts)
    : view_(view),
      log_(log),
      prompt_(prompt),
      listPorts_(listPorts ? std::move(listPorts) : PortLister(systemSerialPorts)),
      device_(std::make_unique<QSerialPort>()),
      gapTimer_(std::make_unique<QTimer>()),
      totalTimer_(std::make_unique<QTimer>()),
      writeTimer_(std::make_unique<QTimer>()) {
    gapTimer_->setSingleShot(true);
    totalTimer_->setSingleShot(true);
    writeTimer_->setSingleShot(true);
    QObject::connect(writeTimer_.get(), &QTimer::timeout, writeTimer_.get(), [this] { WriteDeadlinePassed(); });
    QObject::connect(device_.get(), &QSerialPort::bytesWritten, writeTimer_.get(),
                     [this](qint64 bytes) { OnBytesWritten(bytes); });
    QObject::connect(gapTimer_.get(), &QTimer::timeout, gapTimer_.get(), [this] { FinishRead(); });
    QObject::connect(totalTimer_.get(), &QTimer::timeout, totalTimer_.get(), [this] { FinishRead(); });
    // Bounded, so that output nobody reads does not pile up in memory; see OnReadyRead.
    device_->setReadBufferSize(kReadBufferSize);
    QObject::connect(device_.get(), &QSerialPort::readyRead, gapTimer_.get(), [this] { OnReadyRead(); });
    QObject::connect(device_.get(), &QSerialPort::errorOccurred, gapTimer_.get(),
                     [this](QSerialPort::SerialPortError error) { OnDeviceError(error); });
}

void ReceiverPort::OnReadyRead() {
    TapArrivals();
    if (readDone_) {
        TakeAvailable();
        return;
    }
    if (syncReading_) return;
    // Nobody reads: keep the newest half of the buffer. The buffer never fills, so the device
    // goes on being drained (by the kernel's tty queue alone it would hold the receiver back) and
    // its events go on reporting a hang-up; each event takes what arrived, so none repeats idly.
    const qint64 excess = device_->bytesAvailable() - kReadBufferSize / 2;
    if (excess > 0) device_->skip(excess);
    TapConsumed();
}

void ReceiverPort::TapArrivals() {
    if (!tap_) return;
    const qint64 available = device_->bytesAvailable();
    if (available <= tapped_) return;
    const QByteArray buffered = device_->peek(available);
    if (buffered.size() <= tapped_) return;
    tap_(reinterpret_cast<const std::uint8_t*>(buffered.constData()) + tapped_,
         static_cast<std::size_t>(buffered.size() - tapped_));
    tapped_ = buffered.size();
}

void ReceiverPort::TapConsumed() { tapped_ = device_->isOpen() ? device_->bytesAvailable() : 0; }

void ReceiverPort::OnDeviceError(int error) {
    if (error == QSerialPort::NoError || error == QSerialPort::TimeoutError || !device_->isOpen()) return;
    // A vanished device is reported as a resource error; a hung-up terminal reads as the end of
    // its data, which the platform reports as a plain read error. Either closes the port, which
    // ends a waiting read as "Отключить" does.
    if (error == QSerialPort::ResourceError) {
        LosePort(device_->errorString().toStdString());
    } else if ((error == QSerialPort::ReadError || error == QSerialPort::WriteError) && deviceHungUp(*device_)) {
        LosePort(kHungUp);
    } else if (readDone_) {
        readOk_ = false;
        EndRead();
    }
}

void ReceiverPort::LosePort(std::string reason) {
    if (lossPending_) return;
    lossPending_ = true;
    QTimer::singleShot(0, gapTimer_.get(), [this, reason = std::move(reason)]() mutable {
        if (!lossPending_) return;  // closed or reopened meanwhile
        log_.appendLog(kLostLine + reason);
        CloseDevice();
        Report(PortEvent::Kind::Lost, std::move(reason));
    });
}

ReceiverPort::~ReceiverPort() = default;

void ReceiverPort::EnumeratePorts() { view_.listPorts(listPorts_()); }

void ReceiverPort::FailOpen(const char* message, std::string reason) {
    if (device_->isOpen()) device_->close();
    device_->clearError();
    prompt_.message(message);
    Report(PortEvent::Kind::Lost, std::move(reason));
}

void ReceiverPort::Report(PortEvent::Kind kind, std::string reason) {
    const PortEvent event{kind, std::move(reason)};
    for (const auto& listener : eventListeners_) listener(event);
}

void ReceiverPort::OpenPort() {
    lossPending_ = false;
    const std::string path = devicePath(view_.chosenPort());
    log_.appendLog(path + " connected");

    if (device_->isOpen()) device_->close();
    device_->clearError();
    DropWrites();
    device_->setPortName(QString::fromStdString(path));
    if (!device_->open(QIODevice::ReadWrite)) {
        // The reason goes to the log, so that a permission (the user not in the group that owns
        // serial devices) or a busy device can be acted on.
        std::string reason = "Can't open " + path + ": " + device_->errorString().toStdString();
        log_.appendLog(reason);
        // Opened but not a serial device (its line state cannot be read): the state message;
        // missing, not openable or held by another program: no port.
        FailOpen(device_->error() == QSerialPort::UnsupportedOperationError ? kCannotGetState : kNoPort,
                 std::move(reason));
        return;
    }

    const qint32 baudRate = baudRateFromText(view_.baudRateText());
    const QSerialPort::Parity parity = view_.parityText() == "None" ? QSerialPort::NoParity : QSerialPort::OddParity;
    // The line is raw binary: besides the settings below, XON/XOFF is off (a tty's cooked defaults
    // would swallow 0x11 and 0x13 bytes of the frames).
    const bool lineSet = baudRate > 0 && device_->setBaudRate(baudRate) && device_->setDataBits(QSerialPort::Data8) &&
                         device_->setParity(parity) && parityHeld(*device_, parity) &&
                         device_->setStopBits(QSerialPort::OneStop) &&
                         device_->setFlowControl(QSerialPort::NoFlowControl) &&
                         modemLineSet(*device_, device_->setDataTerminalReady(true)) &&
                         modemLineSet(*device_, device_->setRequestToSend(false));
    if (!lineSet) {
        FailOpen(kCannotSetState, kCannotSetState);
        return;
    }

    view_.setOpenPortActionsEnabled(true);
    view_.setConnectEnabled(false);
    device_->clear(QSerialPort::Input);
    device_->clearError();
    TapConsumed();
    Report(PortEvent::Kind::Opened);
}

void ReceiverPort::ClosePort() {
    CloseDevice();
    Report(PortEvent::Kind::Closed);
}

void ReceiverPort::CloseDevice() {
    lossPending_ = false;
    CancelRead();
    DropWrites();
    if (device_->isOpen()) {
        TapArrivals();
        device_->close();
    }
    device_->clearError();
    TapConsumed();
    view_.setOpenPortActionsEnabled(false);
    for (const auto& action : closeActions_) action();
    view_.offerRelayTransfers();
    view_.setConnectEnabled(true);
}

void ReceiverPort::addCloseAction(std::function<void()> action) { closeActions_.push_back(std::move(action)); }

void ReceiverPort::addEventListener(EventListener listener) { eventListeners_.push_back(std::move(listener)); }

bool ReceiverPort::IsPortOpen() const { return device_->isOpen(); }

void ReceiverPort::SendPacket(std::uint8_t id, const std::uint8_t* payload, std::uint16_t length) {
    packetLength_ = BinrFrameWriter::WriteFrame(id, payload, length, packet_.data(), kPacketCapacity);
    if (packetLength_ < 0) {
        log_.appendLog("Packet " + hexByte(id) + " does not fit in " + std::to_string(kPacketCapacity) +
                       " bytes: not sent");
        log_.appendLog("Sended bytes: 0");
    } else {
        const int sent = WritePort(packet_.data(), packetLength_);
        log_.appendLog("Size of packet: " + std::to_string(packetLength_));
        log_.appendLog("Sended bytes: " + std::to_string(sent));
    }
    packet_.fill(0);
}

int ReceiverPort::WritePort(const std::uint8_t* bytes, int count) {
    if (!device_->isOpen() || count <= 0) return 0;
    // Bytes queued for a device that has gone away would be counted as sent and never arrive.
    if (deviceHungUp(*device_)) {
        LosePort(kHungUp);
        return 0;
    }
    // Whole or not at all: the caller offers the unit again once the device has taken some. A unit
    // larger than the whole queue goes into an empty one, or it could never be sent.
    const qint64 waiting = device_->bytesToWrite();
    if (waiting > 0 && count > kWriteQueueSize - waiting) return 0;
    if (device_->write(reinterpret_cast<const char*>(bytes), count) != count) {
        device_->clearError();
        return 0;
    }
    queuedTotal_ += static_cast<std::uint64_t>(count);
    writeDeadlines_.push_back({queuedTotal_, totalDeadline(Clock::now(), count)});
    ArmWriteDeadline();
    return count;
}

int ReceiverPort::PendingWrite() const { return static_cast<int>(device_->bytesToWrite()); }

void ReceiverPort::OnBytesWritten(long long bytes) {
    writtenTotal_ += static_cast<std::uint64_t>(bytes);
    while (!writeDeadlines_.empty() && writeDeadlines_.front().end <= writtenTotal_) writeDeadlines_.pop_front();
    if (device_->bytesToWrite() == 0) notReadingLogged_ = false;
    ArmWriteDeadline();
}

void ReceiverPort::ArmWriteDeadline() {
    if (writeDeadlines_.empty()) {
        writeTimer_->stop();
        return;
    }
    // Allowances grow with a write's size, so a small write may be due before a large one ahead.
    const auto soonest = std::min_element(writeDeadlines_.begin(), writeDeadlines_.end(),
                                          [](const WriteDeadline& a, const WriteDeadline& b) { return a.due < b.due; });
    writeTimer_->start(millisecondsUntil(soonest->due));
}

void ReceiverPort::WriteDeadlinePassed() {
    const Clock::time_point now = Clock::now();
    // The writes whose allowance has run out stay queued; the receiver may still take them.
    std::erase_if(writeDeadlines_, [now](const WriteDeadline& write) { return write.due <= now; });
    if (!notReadingLogged_ && device_->isOpen() && device_->bytesToWrite() > 0) {
        notReadingLogged_ = true;
        log_.appendLog("Receiver is not reading: " + std::to_string(device_->bytesToWrite()) + " bytes waiting");
    }
    ArmWriteDeadline();
}

void ReceiverPort::DropWrites() {
    writeTimer_->stop();
    writeDeadlines_.clear();
    queuedTotal_ = writtenTotal_ = 0;
    notReadingLogged_ = false;
}

bool ReceiverPort::ReadPort(std::uint8_t* buffer, int& count) { return ReadBytes(buffer, kReadSize, count); }

bool ReceiverPort::ReadBytes(std::uint8_t* buffer, int wanted, int& count) {
    count = 0;
    if (!device_->isOpen()) return false;
    wanted = std::clamp(wanted, 0, kReadSize);
    syncReading_ = true;
    const struct SyncReadEnd {
        bool& flag;
        ~SyncReadEnd() { flag = false; }
    } syncReadEnd{syncReading_};
    const Clock::time_point deadline = totalDeadline(Clock::now(), wanted);
    while (count < wanted) {
        if (device_->bytesAvailable() > 0) {
            TapArrivals();
            const qint64 got = device_->read(reinterpret_cast<char*>(buffer) + count, wanted - count);
            TapConsumed();
            if (got < 0) {
                device_->clearError();
                return false;
            }
            count += static_cast<int>(got);
            continue;
        }
        // Before the first byte only the total timeout runs; after it, also the gap between bytes.
        const int left = millisecondsUntil(deadline);
        if (left == 0) break;
        const int wait = count == 0 ? left : std::min(left, kByteTimeoutMs);
        if (!device_->waitForReadyRead(wait)) {
            const bool timedOut = device_->error() == QSerialPort::TimeoutError;
            device_->clearError();
            if (timedOut) break;
            return false;
        }
    }
    return true;
}

void ReceiverPort::ReadPortAsync(ReadDone done) {
    CancelRead();
    readDone_ = std::move(done);
    readCount_ = 0;
    readOk_ = device_->isOpen();
    if (!readOk_) {
        EndRead();
        return;
    }
    totalTimer_->start(kByteTimeoutMs + kByteTimeoutMs * kReadSize);
    TakeAvailable();
}

void ReceiverPort::TakeAvailable() {
    if (device_->bytesAvailable() > 0 && readCount_ < kReadSize) {
        TapArrivals();
        const qint64 got =
            device_->read(reinterpret_cast<char*>(readBuffer_.data()) + readCount_, kReadSize - readCount_);
        TapConsumed();
        if (got < 0) {
            device_->clearError();
            readOk_ = false;
            EndRead();
            return;
        }
        readCount_ += static_cast<int>(got);
    }
    // Before the first byte only the total timeout runs; after it, also the gap between bytes.
    if (readCount_ >= kReadSize)
        EndRead();
    else if (readCount_ > 0)
        gapTimer_->start(kByteTimeoutMs);
}

void ReceiverPort::EndRead() {
    // Always from the event loop, so that `done` never runs inside the caller's own call.
    gapTimer_->start(0);
}

void ReceiverPort::FinishRead() {
    gapTimer_->stop();
    totalTimer_->stop();
    ReadDone done = std::move(readDone_);
    readDone_ = nullptr;
    if (done) done(readOk_, readBuffer_.data(), readCount_);
}

void ReceiverPort::PurgeInput() {
    if (!device_->isOpen()) return;
    TapArrivals();
    device_->clear(QSerialPort::Input);
    device_->clearError();
    TapConsumed();
    if (readDone_ && readOk_) {
        readCount_ = 0;
        gapTimer_->stop();
    }
}

void ReceiverPort::CancelRead() {
    gapTimer_->stop();
    totalTimer_->stop();
    readDone_ = nullptr;
}

void ReceiverPort::LogHexDump(const std::uint8_t* bytes, std::uint16_t count) { ::logHexDump(log_, bytes, count); }

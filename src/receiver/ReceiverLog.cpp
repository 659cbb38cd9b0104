#include "receiver/ReceiverLog.h"

#include "rtcm/LeapSeconds.h"

#include <array>
#include <cmath>
#include <cstring>

namespace {

using namespace std::chrono;

constexpr std::size_t kHeaderSize = 64;
// The version RTKLIB writes into the header; readers take the header as it is.
constexpr char kHeaderText[] = "TIMETAG RTKLIB 2.4.3";

void putLittleEndian(std::uint8_t* at, std::uint64_t value, std::size_t bytes) {
    for (std::size_t i = 0; i < bytes; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// The header, then the start: GPS time as whole seconds since 1970 (four bytes) and the fraction
// of the second (a double).
std::array<std::uint8_t, kHeaderSize + 12> tagHeader(std::uint32_t startTick, system_clock::time_point utc) {
    std::array<std::uint8_t, kHeaderSize + 12> header{};
    std::memcpy(header.data(), kHeaderText, sizeof kHeaderText - 1);
    putLittleEndian(header.data() + kHeaderSize - 4, startTick, 4);
    const auto gps = duration<double>((utc + gpsMinusUtc(utc)).time_since_epoch()).count();
    const double whole = std::floor(gps);
    putLittleEndian(header.data() + kHeaderSize, static_cast<std::uint32_t>(whole), 4);
    const double fraction = gps - whole;
    std::uint64_t bits = 0;
    static_assert(sizeof bits == sizeof fraction);
    std::memcpy(&bits, &fraction, sizeof bits);
    putLittleEndian(header.data() + kHeaderSize + 4, bits, 8);
    return header;
}

}  // namespace

ReceiverLog::ReceiverLog(std::filesystem::path path, std::uint64_t maxBytes, const Clock& clock)
    : path_(std::move(path)), maxBytes_(std::min(maxBytes, kMostBytes)), clock_(clock) {}

std::filesystem::path ReceiverLog::tagPath(const std::filesystem::path& path) {
    std::filesystem::path tag = path;
    tag += ".tag";
    return tag;
}

std::optional<std::string> ReceiverLog::open() {
    data_.emplace(path_, PrivateFile::Mode::Replace);
    if (!data_->isOpen()) {
        fail(path_, data_->error());
        return failure_;
    }
    PrivateFile::KeepPrivate(path_);
    const std::filesystem::path tag = tagPath(path_);
    tags_.emplace(tag, PrivateFile::Mode::Replace);
    if (!tags_->isOpen()) {
        fail(tag, tags_->error());
        return failure_;
    }
    PrivateFile::KeepPrivate(tag);
    start_ = clock_.steadyNow();
    size_ = 0;
    const auto startTick = static_cast<std::uint32_t>(duration_cast<milliseconds>(start_.time_since_epoch()).count());
    const auto header = tagHeader(startTick, clock_.utcNow());
    if (!tags_->write(header.data(), header.size())) {
        fail(tag, tags_->error());
        return failure_;
    }
    return std::nullopt;
}

bool ReceiverLog::append(const std::uint8_t* bytes, std::size_t count) {
    if (!failure_.empty() || !data_ || !tags_) return false;
    if (count == 0) return true;
    if (size_ > 0 && size_ + count > maxBytes_ && !rotate()) return false;
    // The block's tag holds the size before it: a reader sends the data up to the position of the
    // first tag still ahead of its clock, so each block goes out at its own tick.
    std::array<std::uint8_t, 8> tag{};
    const auto tick = duration_cast<milliseconds>(clock_.steadyNow() - start_).count();
    putLittleEndian(tag.data(), static_cast<std::uint64_t>(tick), 4);
    putLittleEndian(tag.data() + 4, size_, 4);
    if (!tags_->write(tag.data(), tag.size())) return fail(tagPath(path_), tags_->error());
    if (!data_->write(bytes, count)) return fail(path_, data_->error());
    size_ += count;
    return true;
}

bool ReceiverLog::rotate() {
    if (!data_->close()) return fail(path_, data_->error());
    if (!tags_->close()) return fail(tagPath(path_), tags_->error());
    std::filesystem::path older = path_;
    older += ".1";
    // rename() moves a link planted under the older names away instead of writing through it.
    std::error_code error;
    std::filesystem::rename(path_, older, error);
    if (error) return fail(older, error.value());
    std::filesystem::rename(tagPath(path_), tagPath(older), error);
    if (error) return fail(tagPath(older), error.value());
    return !open().has_value();
}

bool ReceiverLog::fail(const std::filesystem::path& path, int error) {
    if (failure_.empty()) failure_ = "cannot write " + path.string() + ": " + std::strerror(error);
    return false;
}

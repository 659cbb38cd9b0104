/*
 * Opens a descriptor, checks what it got and owns it until close(), a move or the destructor. A
 * failed open leaves fd_ at -1 and its errno in error_. write() turns the errno left by the static
 * WriteAll() into error_; the descriptor stays open after a failed write.
 */
#include "platform/PrivateFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace {

int openFlags(PrivateFile::Mode mode) {
    const int always = O_WRONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;
    switch (mode) {
        case PrivateFile::Mode::CreateNew:
            return always | O_CREAT | O_EXCL | O_APPEND;
        case PrivateFile::Mode::Append:
            return always | O_CREAT | O_APPEND;
        case PrivateFile::Mode::Replace:
            return always | O_CREAT | O_TRUNC;
    }
    return always;
}

constexpr mode_t kGroupAndOthers = S_IRWXG | S_IRWXO;

}  // namespace

// O_NONBLOCK keeps a FIFO put under the name from holding the window until a reader comes; it
// is dropped again once the file is open, so writes to a regular file behave as always.
PrivateFile::PrivateFile(const std::filesystem::path& path, Mode mode) {
    // The permissions apply only to a file created here; an existing one keeps its own.
    fd_ = ::open(path.c_str(), openFlags(mode), S_IRUSR | S_IWUSR);
    if (fd_ < 0) {
        error_ = errno;
        return;
    }
    // Only regular files: a device or a FIFO under a capture or log name is not a place to write.
    struct stat info {};
    if (::fstat(fd_, &info) != 0) {
        error_ = errno;
    } else if (!S_ISREG(info.st_mode)) {
        error_ = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
    } else {
        const int flags = ::fcntl(fd_, F_GETFL);
        if (flags < 0 || ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK) != 0) error_ = errno;
    }
    // Shared exit for failed checks, so an object with an open error never holds a descriptor.
    if (error_ != 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

PrivateFile::~PrivateFile() {
    if (fd_ >= 0) ::close(fd_);
}

// The source is left with -1, so its destructor cannot close the descriptor taken over here.
PrivateFile::PrivateFile(PrivateFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), error_(std::exchange(other.error_, 0)) {}

PrivateFile& PrivateFile::operator=(PrivateFile&& other) noexcept {
    // Without this test a self-move would close its own file.
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        error_ = std::exchange(other.error_, 0);
    }
    return *this;
}

bool PrivateFile::write(const void* bytes, std::size_t count) {
    if (fd_ < 0) return false;
    if (WriteAll(fd_, bytes, count)) return true;
    // A write that returns 0 sets no errno; EIO then keeps error() from reading as success.
    error_ = errno != 0 ? errno : EIO;
    return false;
}

bool PrivateFile::close() {
    if (fd_ < 0) return false;
    // Given up before the call, so even after a failed close the destructor does not close that
    // number again, which may by then belong to another file.
    const int fd = std::exchange(fd_, -1);
    if (::close(fd) == 0) return true;
    error_ = errno;
    return false;
}

bool PrivateFile::WriteAll(int fd, const void* bytes, std::size_t count) {
    const auto* at = static_cast<const char*>(bytes);
    std::size_t done = 0;
    // Cleared so that an older error is not taken for one of this write.
    errno = 0;
    while (done < count) {
        const ssize_t n = ::write(fd, at + done, count - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

void PrivateFile::KeepPrivate(const std::filesystem::path& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || info.st_uid != ::geteuid()) return;
    if (!S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode)) return;
    // Only the owner's bits remain: 0644 becomes 0600, and 0440 becomes 0400.
    if (info.st_mode & kGroupAndOthers) ::chmod(path.c_str(), info.st_mode & S_IRWXU);
}

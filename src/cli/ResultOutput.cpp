#include "cli/ResultOutput.h"

#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace {

constexpr std::size_t kBufferSize = 64 * 1024;

}  // namespace

std::variant<std::unique_ptr<ResultOutput>, std::string> ResultOutput::open(const std::optional<std::string>& path) {
    if (!path || *path == "-") return std::unique_ptr<ResultOutput>(new ResultOutput("stdout", std::nullopt));
    if (path->empty()) return std::string("--out needs a FILE, or - for stdout");
    PrivateFile file(*path, PrivateFile::Mode::Replace);
    if (!file.isOpen()) return "cannot write " + *path + ": " + std::strerror(file.error());
    // A file the run replaces may have been left open to others by an earlier tool.
    PrivateFile::KeepPrivate(*path);
    return std::unique_ptr<ResultOutput>(new ResultOutput(*path, std::move(file)));
}

ResultOutput::ResultOutput(std::string name, std::optional<PrivateFile> file)
    : name_(std::move(name)), buffer_(std::move(file)), stream_(&buffer_) {}

ResultOutput::~ResultOutput() { stream_.flush(); }

std::string ResultOutput::failure() const {
    if (buffer_.state != State::Failed) return {};
    return "cannot write " + name_ + ": " + std::strerror(buffer_.error);
}

ResultOutput::Buffer::Buffer(std::optional<PrivateFile> privateFile)
    : file(std::move(privateFile)), bytes_(kBufferSize) {
    setp(bytes_.data(), bytes_.data() + bytes_.size());
}

ResultOutput::Buffer::~Buffer() {
    drain();
    if (file) file->close();
}

ResultOutput::Buffer::int_type ResultOutput::Buffer::overflow(int_type c) {
    if (!drain()) return traits_type::eof();
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    return c;
}

int ResultOutput::Buffer::sync() { return drain() ? 0 : -1; }

bool ResultOutput::Buffer::drain() {
    const std::size_t count = static_cast<std::size_t>(pptr() - pbase());
    setp(bytes_.data(), bytes_.data() + bytes_.size());
    if (state != State::Open) return false;
    if (count == 0) return true;
    const bool written =
        file ? file->write(bytes_.data(), count) : PrivateFile::WriteAll(STDOUT_FILENO, bytes_.data(), count);
    if (written) return true;
    error = file ? file->error() : (errno != 0 ? errno : EIO);
    // A pipe whose reader has closed it: what is written no longer has anyone to read it. The
    // process ignores SIGPIPE, so the write tells of it as EPIPE.
    state = error == EPIPE ? State::ReaderGone : State::Failed;
    return false;
}

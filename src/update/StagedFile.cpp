#include "update/StagedFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace {

constexpr int kNameAttempts = 16;

// ".<final name>.<random>.part" beside the final name: hidden, and never a name the bench reads.
QString temporaryName(const QString& finalPath) {
    const QFileInfo target(finalPath);
    return target.absolutePath() + QStringLiteral("/.") + target.fileName() + QLatin1Char('.') +
           QString::number(QRandomGenerator::system()->generate64(), 36) + QStringLiteral(".part");
}

// Flushes what was written to the disk, so that a crash after the rename cannot leave the final
// name on a file whose bytes never reached it.
bool flushToDisk(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    const bool flushed = ::fsync(fd) == 0;
    ::close(fd);
    return flushed;
}

}  // namespace

StagedFile::StagedFile(QString finalPath) : finalPath_(std::move(finalPath)) {
    QDir().mkpath(QFileInfo(finalPath_).absolutePath());
    // A name taken already (by chance, or planted) is never opened: another name is drawn.
    for (int attempt = 0; attempt < kNameAttempts && !isOpen(); ++attempt) {
        temporaryPath_ = temporaryName(finalPath_);
        file_.emplace(QFile::encodeName(temporaryPath_).toStdString(), PrivateFile::Mode::CreateNew);
        if (!isOpen() && file_->error() != EEXIST) break;
    }
    if (!isOpen()) {
        file_.reset();
        temporaryPath_.clear();
    }
}

StagedFile::~StagedFile() { discard(); }

bool StagedFile::write(const char* bytes, qint64 count) {
    if (failed_ || !isOpen() || !file_->write(bytes, static_cast<std::size_t>(count))) {
        failed_ = true;
        return false;
    }
    hash_.add({reinterpret_cast<const std::uint8_t*>(bytes), static_cast<std::size_t>(count)});
    size_ += static_cast<std::uint64_t>(count);
    return true;
}

bool StagedFile::commit() {
    const bool stored =
        !failed_ && isOpen() && file_->close() && flushToDisk(temporaryPath_) &&
        std::rename(QFile::encodeName(temporaryPath_).constData(), QFile::encodeName(finalPath_).constData()) == 0;
    if (!stored) {
        discard();
        return false;
    }
    temporaryPath_.clear();
    return true;
}

void StagedFile::discard() {
    if (isOpen()) file_->close();
    file_.reset();
    if (!temporaryPath_.isEmpty()) ::unlink(QFile::encodeName(temporaryPath_).constData());
    temporaryPath_.clear();
}

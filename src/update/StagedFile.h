// A file that gets its final name only once it is verified. Its bytes go to a temporary file in
// the final name's folder, private to the user (0600), created new and never through a symbolic
// link; their size and SHA-256 are counted as they are written. commit() gives it the final name
// in one rename, which replaces an earlier file of that name at once or not at all; until then
// nothing sits under the final name, and an earlier file there stays as it was. A staged file
// that is not committed is removed.
#pragma once

#include "platform/PrivateFile.h"
#include "update/Sha256.h"

#include <QString>

#include <cstdint>
#include <optional>

class StagedFile {
public:
    // Creates the temporary file for `finalPath`; see isOpen().
    explicit StagedFile(QString finalPath);
    ~StagedFile();
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    bool isOpen() const { return file_ && file_->isOpen(); }
    // False when the bytes could not all be written (a full disk); the file is then of no use.
    bool write(const char* bytes, qint64 count);
    std::uint64_t size() const { return size_; }
    Sha256::Digest sha256() const { return hash_.digest(); }
    // Closes, flushes to the disk and renames into place; false, with the temporary file removed,
    // when any of that fails.
    bool commit();
    // Removes the temporary file.
    void discard();
    const QString& temporaryPath() const { return temporaryPath_; }

private:
    QString finalPath_;
    QString temporaryPath_;
    std::optional<PrivateFile> file_;
    Sha256 hash_;
    std::uint64_t size_ = 0;
    bool failed_ = false;
};

// A file only its owner may read or write: created 0600 whatever the umask, and never opened
// through a symbolic link, so a link planted under its name cannot redirect what the bench
// writes to another file. Used for everything the bench writes on its own: capture files, log
// files, the settings file.
#pragma once

#include <cstddef>
#include <filesystem>

class PrivateFile {
public:
    enum class Mode {
        CreateNew,  // only when the name is free in any form (a link pointing nowhere included)
        Append,     // at the end, created when missing
        Replace,    // emptied, created when missing
    };

    // Opens for writing; see isOpen() and error().
    PrivateFile(const std::filesystem::path& path, Mode mode);
    ~PrivateFile();
    PrivateFile(PrivateFile&& other) noexcept;
    PrivateFile& operator=(PrivateFile&& other) noexcept;
    PrivateFile(const PrivateFile&) = delete;
    PrivateFile& operator=(const PrivateFile&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    // The errno of the open, write or close that failed; 0 while nothing has failed.
    int error() const { return error_; }

    // Writes all bytes; false (with error() set) when they could not all be written.
    bool write(const void* bytes, std::size_t count);
    // Closes and reports what the close found (a full disk on some file systems shows only here).
    bool close();

    // Writes all bytes to an open descriptor, going on after interruptions and short writes.
    static bool WriteAll(int fd, const void* bytes, std::size_t count);
    // An existing regular file or folder of the user's (not a link) that group or others may use
    // loses those rights; what its owner may do stays, so one the operator made stricter stays
    // as it is. For files kept from releases that created them open to everyone.
    static void KeepPrivate(const std::filesystem::path& path);

private:
    int fd_ = -1;
    int error_ = 0;
};

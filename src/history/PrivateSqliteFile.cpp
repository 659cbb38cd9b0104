#include "history/PrivateSqliteFile.h"

#include "platform/PrivateFile.h"
#include "platform/PrivateFolder.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

std::optional<HistoryError> preparePrivateSqliteFile(const std::string& file) {
    const std::filesystem::path path(file);
    if (const std::error_code error = makePrivateFolder(path.parent_path()))
        return HistoryError{HistoryError::Kind::CannotOpen, path.parent_path().string() + ": " + error.message()};
    std::error_code error;
    if (!std::filesystem::exists(std::filesystem::symlink_status(path, error))) {
        PrivateFile created(path, PrivateFile::Mode::CreateNew);
        // Another bench may have made it meanwhile; that one is used as found.
        if (!created.isOpen() && created.error() != EEXIST)
            return HistoryError{HistoryError::Kind::CannotOpen,
                                file + ": " + std::generic_category().message(created.error())};
    }
    // A link planted under its name, or a folder in its place, is never opened.
    if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(path, error)))
        return HistoryError{HistoryError::Kind::CannotOpen, file + ": не обычный файл"};
    PrivateFile::KeepPrivate(path);
    return std::nullopt;
}

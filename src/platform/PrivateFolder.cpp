#include "platform/PrivateFolder.h"

#include "platform/PrivateFile.h"

#include <sys/stat.h>

#include <cerrno>
#include <vector>

std::error_code makePrivateFolder(const std::filesystem::path& folder) {
    if (folder.empty()) return {};  // a file named without a folder lives in the working folder, not ours to change
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(folder, error);
    if (error) return error;
    // The missing folders, the deepest last; made from the top down.
    std::vector<std::filesystem::path> missing;
    for (std::filesystem::path at = absolute; !at.empty(); at = at.parent_path()) {
        if (std::filesystem::exists(std::filesystem::symlink_status(at, error))) break;
        missing.push_back(at);
        if (at == at.parent_path()) break;
    }
    for (auto at = missing.rbegin(); at != missing.rend(); ++at) {
        if (::mkdir(at->c_str(), S_IRWXU) != 0 && errno != EEXIST) return {errno, std::generic_category()};
    }
    if (!std::filesystem::is_directory(absolute, error))
        return error ? error : std::make_error_code(std::errc::not_a_directory);
    PrivateFile::KeepPrivate(absolute);
    return {};
}

// A folder only its owner may enter: the user's configuration folder of the bench, which holds
// the settings and the password key.
#pragma once

#include <filesystem>
#include <system_error>

// Creates `folder` and every missing folder above it as 0700, whatever the umask. An existing
// `folder` of the user's loses what group and others may do there; the folders above it that
// exist already are left as they are. Returns what went wrong, or no error.
std::error_code makePrivateFolder(const std::filesystem::path& folder);

// The text of "О программе": the version, the licence, the release key that update files are
// checked with (by its fingerprint, as `base64 -d key.pub | sha256sum` shows it), and where the
// settings and the history of TTFF series are kept, so an operator can say what runs and where
// its data lies.
#pragma once

#include "platform/SettingsStore.h"

#include <string>

// `stored` the update options as the settings hold them; `settings` where the settings are kept;
// `history` where the TTFF series go now (a file, or a server's URL without its password).
std::string aboutText(const UpdateOptions& stored, const std::string& settings, const std::string& history);

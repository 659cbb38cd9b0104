// How a satprobe command reaches its caster, read from the CASTER argument and the options
// --ntrip2, --gga LAT,LON,H, --gga-period S and --proxy [user:pass@]host:port. The password of a
// target that names a user without one comes from SATPROBE_PASSWORD, else from the bench's
// settings store when the login, host and port stored there are the target's.
#pragma once

#include "caster/CasterRequestFields.h"
#include "caster/ProxySettings.h"
#include "cli/CasterTarget.h"
#include "cli/OptionValues.h"

#include <functional>
#include <optional>
#include <string>
#include <variant>

struct CasterOptions {
    CasterTarget target;
    CasterRequestFields fields;  // the target and the NTRIP options as the window's fields hold them
    ProxySettings proxy;
};

// The password the bench's settings store holds for `target`'s user, host and port, if any.
using StoredPassword = std::function<std::optional<std::string>(const CasterTarget& target)>;

// The options, or one line saying what is wrong with them (never holding a password).
std::variant<CasterOptions, std::string> readCasterOptions(const std::string& casterArgument,
                                                           const OptionValues& options,
                                                           std::optional<std::string> environmentPassword,
                                                           const StoredPassword& storedPassword);

// The store's password for the target, read from the bench's per-user settings store.
std::optional<std::string> settingsStorePassword(const CasterTarget& target);

// How a satprobe command reaches its caster, read from the CASTER argument and the options
// --ntrip2, --tls, --tls-pin SHA256, --gga LAT,LON,H, --gga-period S and --proxy
// [user:pass@]host:port. The password of a target that names a user without one comes from
// SATPROBE_PASSWORD, else from the bench's settings store when the login, host and port stored
// there are the target's, else from the person at the terminal.
#pragma once

#include "caster/CasterRequestFields.h"
#include "cli/CasterTarget.h"
#include "cli/OptionValues.h"
#include "platform/ProxySettings.h"

#include <functional>
#include <optional>
#include <string>
#include <variant>

struct CasterOptions {
    CasterTarget target;
    CasterRequestFields fields;  // the target and the NTRIP options as the window's fields hold them
    ProxySettings proxy;
    bool passwordInArgument = false;  // written in CASTER, where other users see it (ps)
};

// The password the bench's settings store holds for `target`'s user, host and port, if any.
using StoredPassword = std::function<std::optional<std::string>(const CasterTarget& target)>;
// The password asked for when no other source had one, or one line saying why there is none.
using AskedPassword = std::function<std::variant<std::string, std::string>(const CasterTarget& target)>;

// The options, or one line saying what is wrong with them (never holding a password). `ask` is
// asked last, when it is given.
std::variant<CasterOptions, std::string> readCasterOptions(const std::string& casterArgument,
                                                           const OptionValues& options,
                                                           std::optional<std::string> environmentPassword,
                                                           const StoredPassword& storedPassword,
                                                           const AskedPassword& ask = {});

// readCasterOptions as the commands use it: SATPROBE_PASSWORD, the bench's settings store, then
// a prompt on the terminal without echo (a run without a terminal is refused with one line).
std::variant<CasterOptions, std::string> readCommandCasterOptions(const std::string& casterArgument,
                                                                  const OptionValues& options);

// The store's password for the target, read from the bench's per-user settings store.
std::optional<std::string> settingsStorePassword(const CasterTarget& target);

// The warning a run prints once when the password was written in CASTER.
inline constexpr const char* kPasswordInArgumentWarning =
    "warning: the password in CASTER can be seen by other users of this machine (ps); give it in SATPROBE_PASSWORD "
    "or at the prompt instead";

// The caster a command talks to, written on the command line as
// [user[:password]@]host[:port]/MOUNT. Parsing is strict: a spec that is not plainly one of
// these forms is refused with a reason, and neither the reason nor the display form ever holds
// the password.
#pragma once

#include <optional>
#include <string>
#include <string_view>

struct CasterSpec {
    static constexpr int kDefaultPort = 2101;

    std::string user;      // empty: no credentials
    std::string password;  // from the spec, else from the environment when a user is given
    std::string host;      // a name, IPv4 address or IPv6 address (without its brackets)
    int port = kDefaultPort;
    std::string mountpoint;

    // "user@host:port/MOUNT", without the password, for messages and logs.
    std::string display() const;
};

struct CasterSpecParse {
    std::optional<CasterSpec> spec;
    std::string error;  // one line, set when spec is empty
};

// `environmentPassword` is the password to use when the spec names a user but gives none
// (satprobe passes SATPROBE_PASSWORD).
CasterSpecParse parseCasterSpec(std::string_view text, std::optional<std::string_view> environmentPassword);

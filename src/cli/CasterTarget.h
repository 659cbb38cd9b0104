// The caster a command talks to, written on the command line as
// [ntrips://][user[:password]@]host[:port]/MOUNT, where ntrips:// asks for NTRIP 2.0 over TLS. Parsing is strict: a
// target that is not plainly one of these forms is refused with a reason, and neither the reason nor the display form
// ever holds the password.
#pragma once

#include <optional>
#include <string>
#include <string_view>

struct CasterTarget {
    static constexpr int kDefaultPort = 2101;
    // A caster spoken to over TLS listens where HTTPS does unless it is told otherwise.
    static constexpr int kDefaultTlsPort = 443;

    std::string user;      // empty: no credentials
    std::string password;  // from the target, else from the environment when a user is given
    std::string host;      // a name, IPv4 address or IPv6 address (without its brackets)
    int port = kDefaultPort;
    std::string mountpoint;
    bool tls = false;  // written ntrips://

    // "user@host:port/MOUNT", without the password, for messages and logs.
    std::string display() const;
};

struct CasterTargetParse {
    std::optional<CasterTarget> target;
    std::string error;                // one line, set when target is empty
    bool passwordInArgument = false;  // the password was written in the text, where `ps` shows it
};

// `environmentPassword` is the password to use when the target names a user but gives none
// (satprobe passes SATPROBE_PASSWORD).
CasterTargetParse parseCasterTarget(std::string_view text, std::optional<std::string_view> environmentPassword);

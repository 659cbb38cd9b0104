// What the request to the caster is built from: the caster's host text and the operator's
// login, password and mountpoint, and the longest texts each may be. The limits are those real
// casters and accounts need (an e-mail address as login, a long host name), checked where a
// connect is planned.
#pragma once

#include <cstddef>
#include <string>

struct CasterParams {
    std::string host;  // address or host name ":" port, e.g. 192.168.1.10:2101
    std::string login;
    std::string password;
    std::string mountpoint;  // without a leading slash
};

inline constexpr std::size_t kMaxLoginLength = 255;
inline constexpr std::size_t kMaxPasswordLength = 255;
inline constexpr std::size_t kMaxMountpointLength = 100;
// A host name as DNS takes it; the port follows behind a colon.
inline constexpr std::size_t kMaxHostNameLength = 253;

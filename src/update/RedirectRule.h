// Which HTTP redirects the update check and download follow. Whoever answers for the update
// server's name must not be able to send the bench elsewhere over a channel anyone on the way
// can rewrite: at most 3 redirects, never from https down to http, to another host only over
// https, and only to http or https addresses.
#pragma once

#include <optional>
#include <string>
#include <string_view>

inline constexpr int kRedirectLimit = 3;

// The parts of an address the rule looks at.
struct RedirectEnd {
    std::string_view scheme;
    std::string_view host;
};

// Why redirect number `count` (1 for the first of a request) from `from` to `to` is refused;
// empty when it may be followed. Schemes and host names compare without regard to case.
std::optional<std::string> redirectRefusal(const RedirectEnd& from, const RedirectEnd& to, int count);

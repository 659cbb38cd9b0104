/*
 * Tests a redirect against the rules in turn and returns the first refusal as text.
 */
#include "update/RedirectRule.h"

#include <algorithm>

namespace {

bool sameText(std::string_view a, std::string_view b) {
    // Folds ASCII letters only, so the result does not depend on the locale.
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return std::ranges::equal(a, b, [&](char x, char y) { return lower(x) == lower(y); });
}

}  // namespace

std::optional<std::string> redirectRefusal(const RedirectEnd& from, const RedirectEnd& to, int count) {
    // With a limit of 3, count 3 passes and count 4 is refused.
    if (count > kRedirectLimit) return "more than " + std::to_string(kRedirectLimit) + " redirects";
    const bool toHttps = sameText(to.scheme, "https");
    if (!toHttps && !sameText(to.scheme, "http")) return std::string("to a scheme other than http or https");
    if (sameText(from.scheme, "https") && !toHttps) return std::string("from https to http");
    // Past the checks above, a target that is not https is http.
    if (!toHttps && !sameText(from.host, to.host)) return std::string("to another host over http");
    return std::nullopt;
}

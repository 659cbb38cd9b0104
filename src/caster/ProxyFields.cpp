/*
 * Checks the proxy fields in turn and returns either a Proxy or the first problem found; with the
 * proxy switched off it returns neither.
 */
#include "caster/ProxyFields.h"

#include "caster/CasterAddress.h"
#include "caster/CasterHost.h"
#include "caster/CasterParams.h"

#include <string_view>

namespace {

ProxySettings problem(std::string text) { return {std::nullopt, std::move(text)}; }

bool longerThan(std::string_view text, std::size_t limit) { return text.size() > limit; }

}  // namespace

ProxySettings readProxyFields(const ProxyFields& fields) {
    if (!fields.use) return {};
    const CheckedText address = readCasterHost(fields.address, "proxy address");
    if (!address.usable()) return problem(address.problem);
    const CheckedText port = readPortText(fields.port, "proxy port");
    if (!port.usable()) return problem(port.problem);
    // HTTP Basic credentials join name and password with a colon, so a colon in the name would
    // move the split.
    if (fields.user.find(':') != std::string::npos) return problem("proxy user name holds a colon");
    if (longerThan(fields.user, kMaxLoginLength))
        return problem("proxy user name is longer than " + std::to_string(kMaxLoginLength) + " bytes");
    if (longerThan(fields.password, kMaxPasswordLength))
        return problem("proxy password is longer than " + std::to_string(kMaxPasswordLength) + " bytes");
    // The conversion and the narrowing to 16 bits rely on readPortText having accepted the text.
    return {Proxy{address.text, static_cast<std::uint16_t>(std::stoul(port.text)), fields.user, fields.password}, {}};
}

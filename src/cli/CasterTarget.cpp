/*
 * Takes a CASTER argument apart from the outside in: scheme, credentials, mountpoint, then host
 * and port. Each step narrows a view of the text, checks its part and copies it into the target.
 * The first problem ends the parse with a fixed message that quotes none of the input, so no
 * password can get into it. The display form puts the parts together again without the password
 * and the scheme.
 */
#include "cli/CasterTarget.h"

#include <algorithm>
#include <charconv>

namespace {

// Compares ASCII ranges, so the result does not depend on the locale and the bytes of an accented
// letter are refused.
bool isLetterOrDigit(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

bool isHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Letters, digits, dots and hyphens, no empty label, no label starting or ending with a hyphen.
bool validHostName(std::string_view host) {
    // 253 characters for a name and 63 for a label are the limits of DNS.
    if (host.empty() || host.size() > 253) return false;
    std::size_t labelStart = 0;
    // Runs one step past the last character so that the end closes a label as a dot does: "a.b"
    // closes labels at 1 and 3. A trailing dot leaves an empty label and is refused.
    for (std::size_t i = 0; i <= host.size(); ++i) {
        if (i < host.size() && host[i] != '.') {
            if (!isLetterOrDigit(host[i]) && host[i] != '-') return false;
            continue;
        }
        const std::string_view label = host.substr(labelStart, i - labelStart);
        if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-') return false;
        labelStart = i + 1;
    }
    return true;
}

bool validIpv6(std::string_view address) {
    // Checks the characters, not their grouping. A colon is required, and dots are let in for
    // forms such as ::ffff:10.0.0.1.
    return address.find(':') != std::string_view::npos &&
           std::all_of(address.begin(), address.end(), [](char c) { return isHex(c) || c == ':' || c == '.'; });
}

std::optional<int> portNumber(std::string_view text) {
    // At most five digits cannot overflow an int, so from_chars needs no error check; "99999"
    // converts and then fails the range. Signs are refused here, while leading zeros pass: "02101"
    // gives 2101.
    if (text.empty() || text.size() > 5 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    int port = 0;
    std::from_chars(text.data(), text.data() + text.size(), port);
    if (port < 1 || port > 65535) return std::nullopt;
    return port;
}

bool validMountpoint(std::string_view mount) {
    return !mount.empty() && std::all_of(mount.begin(), mount.end(),
                                         [](char c) { return isLetterOrDigit(c) || c == '.' || c == '_' || c == '-'; });
}

CasterTargetParse refused(std::string reason) { return {std::nullopt, std::move(reason)}; }

}  // namespace

std::string CasterTarget::display() const {
    std::string text = user.empty() ? std::string() : user + "@";
    // An IPv6 host gets its brackets back, because its colons would otherwise run into the port:
    // ::1 shows as [::1]:2101.
    text += host.find(':') != std::string::npos ? "[" + host + "]" : host;
    return text + ":" + std::to_string(port) + "/" + mountpoint;
}

CasterTargetParse parseCasterTarget(std::string_view text, std::optional<std::string_view> environmentPassword) {
    if (text.empty()) return refused("CASTER is empty: expected [user[:password]@]host[:port]/MOUNT");
    // The cast matters where char is signed: bytes above 0x7F would be negative there and count as
    // control characters.
    if (std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) <= ' ' || c == 0x7F; }))
        return refused("CASTER holds a space or a control character");

    CasterTarget target;
    if (static constexpr std::string_view kTlsScheme = "ntrips://"; text.starts_with(kTlsScheme)) {
        target.tls = true;
        target.port = CasterTarget::kDefaultTlsPort;
        text.remove_prefix(kTlsScheme.size());
        if (text.empty())
            return refused("CASTER is empty after ntrips://: expected [user[:password]@]host[:port]/MOUNT");
    }
    bool passwordInArgument = false;
    std::string_view rest = text;
    // The credentials end at the last '@', so a password may hold one.
    if (const std::size_t at = text.rfind('@'); at != std::string_view::npos) {
        const std::string_view credentials = text.substr(0, at);
        rest = text.substr(at + 1);
        // The user name ends at the first ':', so the password may hold more of them:
        // "ann:p:q@host/M" gives user "ann" and password "p:q".
        const std::size_t colon = credentials.find(':');
        target.user = std::string(credentials.substr(0, colon));
        if (target.user.empty()) return refused("CASTER has an empty user name before '@'");
        if (colon != std::string_view::npos) {
            target.password = std::string(credentials.substr(colon + 1));
            // "ann:@host/M" is refused rather than read as a request for the environment's
            // password.
            if (target.password.empty()) return refused("CASTER has an empty password after the user name");
            passwordInArgument = true;
        } else if (environmentPassword) {
            // The flag stays false here, since this password was not written on the command line.
            target.password = std::string(*environmentPassword);
        }
    }

    // Searched only behind the credentials, so a '/' in the password does no harm. A second '/'
    // falls into the mountpoint and is refused there.
    const std::size_t slash = rest.find('/');
    if (slash == std::string_view::npos) return refused("CASTER has no mountpoint: expected host[:port]/MOUNT");
    const std::string_view address = rest.substr(0, slash);
    const std::string_view mount = rest.substr(slash + 1);
    if (mount.empty()) return refused("CASTER has no mountpoint after '/'");
    if (!validMountpoint(mount)) return refused("CASTER mountpoint may hold only letters, digits, '.', '_' and '-'");
    target.mountpoint = std::string(mount);

    std::string_view portText;
    bool hasPort = false;
    if (!address.empty() && address.front() == '[') {
        const std::size_t close = address.find(']');
        if (close == std::string_view::npos) return refused("CASTER has an IPv6 address without its closing ']'");
        // The ']' is at index 1 or later, so close - 1 cannot wrap: "[::1]" has it at 4 and gives
        // the three characters between.
        const std::string_view ipv6 = address.substr(1, close - 1);
        if (!validIpv6(ipv6)) return refused("CASTER has a malformed IPv6 address");
        target.host = std::string(ipv6);
        const std::string_view after = address.substr(close + 1);
        if (!after.empty()) {
            if (after.front() != ':') return refused("CASTER has text after the IPv6 address's ']'");
            portText = after.substr(1);
            hasPort = true;
        }
    } else {
        // An IPv6 address without brackets does not get through: "::1" has an empty host, and
        // "fe80::1" leaves ":1" as its port.
        const std::size_t colon = address.find(':');
        const std::string_view host = address.substr(0, colon);
        if (host.empty()) return refused("CASTER has no host");
        if (!validHostName(host)) return refused("CASTER host may hold only letters, digits, '.' and '-'");
        target.host = std::string(host);
        if (colon != std::string_view::npos) {
            portText = address.substr(colon + 1);
            hasPort = true;
        }
    }
    // The flag tells "host:" from "host": the first has an empty port and is refused, the second
    // keeps the default.
    if (hasPort) {
        const auto port = portNumber(portText);
        if (!port) return refused("CASTER port must be a number from 1 to 65535");
        target.port = *port;
    }
    return {std::move(target), {}, passwordInArgument};
}

#include "caster/ConnectPlan.h"

#include "caster/CasterAddress.h"
#include "caster/CasterHost.h"
#include "caster/ProxyTunnel.h"

#include <algorithm>
#include <string_view>

namespace {

// The caster reads "user:password" up to the first colon as the user name.
std::string checkUser(std::string_view user, std::string_view what) {
    return user.find(':') == std::string_view::npos ? std::string() : std::string(what) + " holds a colon";
}

// The mountpoint goes into the request line as typed: a blank or a control character there
// would change what the request says.
std::string checkMountpoint(std::string_view mountpoint) {
    const bool clean = std::all_of(mountpoint.begin(), mountpoint.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte > 0x20 && byte != 0x7F;
    });
    return clean ? std::string() : "mountpoint holds a blank or a control character";
}

// A text longer than `limit` bytes is refused rather than cut, so the caster never sees a
// shortened account.
std::string checkLength(std::string_view text, std::size_t limit, std::string_view what) {
    if (text.size() <= limit) return {};
    return std::string(what) + " is longer than " + std::to_string(limit) + " bytes";
}

}  // namespace

std::string planConnect(const CasterRequestFields& fields, const ProxySettings& proxy, ConnectPurpose purpose,
                        ConnectPlan& plan) {
    CasterParams& params = plan.params;
    params.login = fields.login;
    params.password = fields.password;
    params.mountpoint = purpose == ConnectPurpose::Stream ? fields.mountpoint : std::string();
    if (std::string problem = checkLength(params.login, kMaxLoginLength, "login"); !problem.empty()) return problem;
    if (std::string problem = checkUser(params.login, "login"); !problem.empty()) return problem;
    if (std::string problem = checkLength(params.password, kMaxPasswordLength, "password"); !problem.empty())
        return problem;
    if (std::string problem = checkLength(params.mountpoint, kMaxMountpointLength, "mountpoint"); !problem.empty())
        return problem;
    if (std::string problem = checkMountpoint(params.mountpoint); !problem.empty()) return problem;

    const CheckedText address = readCasterHost(fields.address, "address");
    if (!address.usable()) return address.problem;
    const CheckedText port = readPortText(fields.port, "port");
    if (!port.usable()) return port.problem;
    params.host = address.text + ":" + port.text;

    // A sourcetable request sends no GGA, so only the choices it shares with the stream are judged.
    NtripOptionsText optionsText = fields.options;
    if (purpose == ConnectPurpose::Sourcetable) optionsText.sendGga = false;
    if (std::string problem = readNtripOptions(optionsText, plan.options); !problem.empty()) return problem;

    CasterRoute& route = plan.route;
    if (!proxy.problem.empty()) return proxy.problem;
    route.throughProxy = proxy.proxy.has_value();
    route.tls = {plan.options.tls, address.text, plan.options.tlsPin};
    if (proxy.proxy) {
        route.address = proxy.proxy->host;
        route.port = proxy.proxy->port;
        route.tunnelRequest = buildProxyConnectRequest(params.host, proxy.proxy->user, proxy.proxy->password);
    } else {
        route.address = address.text;
        route.port = static_cast<std::uint16_t>(std::stoul(port.text));
    }

    plan.request = buildCasterRequest(params, plan.options.ntrip2 ? NtripVersion::V2 : NtripVersion::V1);
    return {};
}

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

}  // namespace

std::string planConnect(const CasterRequestFields& fields, const ProxySettings& proxy, ConnectPurpose purpose,
                        ConnectPlan& plan) {
    const std::string& login = fields.login;
    const std::string& password = fields.password;
    const std::string mountpoint = purpose == ConnectPurpose::Stream ? fields.mountpoint : std::string();
    if (!setCasterField(plan.params.login, login)) return "login is longer than 15 bytes";
    if (std::string problem = checkUser(login, "login"); !problem.empty()) return problem;
    if (!setCasterField(plan.params.password, password)) return "password is longer than 15 bytes";
    if (!setCasterField(plan.params.mountpoint, mountpoint)) return "mountpoint is longer than 15 bytes";
    if (std::string problem = checkMountpoint(mountpoint); !problem.empty()) return problem;

    const CheckedText address = readCasterHost(fields.address, "address");
    if (!address.usable()) return address.problem;
    const CheckedText port = readPortText(fields.port, "port");
    if (!port.usable()) return port.problem;
    const std::string host = address.text + ":" + port.text;
    if (!setCasterField(plan.params.host, host)) return "address and port are longer than 31 bytes";

    CasterRoute& route = plan.route;
    route.throughProxy = proxy.use;
    if (proxy.use) {
        const CheckedText proxyAddress = readDottedAddress(proxy.address, "proxy address");
        if (!proxyAddress.usable()) return proxyAddress.problem;
        const CheckedText proxyPort = readPortText(proxy.port, "proxy port");
        if (!proxyPort.usable()) return proxyPort.problem;
        if (std::string problem = checkUser(proxy.user, "proxy user name"); !problem.empty()) return problem;
        route.address = proxyAddress.text;
        route.port = static_cast<std::uint16_t>(std::stoul(proxyPort.text));
        route.tunnelRequestLength = buildProxyConnectRequest(route.tunnelRequest.data(), route.tunnelRequest.size(),
                                                             host, proxy.user, proxy.password);
        if (route.tunnelRequestLength == 0) return "proxy user name and password do not fit in the proxy request";
    } else {
        route.address = address.text;
        route.port = static_cast<std::uint16_t>(std::stoul(port.text));
    }

    if (std::string problem = readNtripOptions(fields.options, plan.options); !problem.empty()) {
        if (purpose == ConnectPurpose::Stream) return problem;
    }
    if (purpose == ConnectPurpose::Sourcetable) plan.options.gga.reset();
    plan.requestLength = buildCasterRequest(plan.request.data(), plan.request.size(), plan.params,
                                            plan.options.ntrip2 ? NtripVersion::V2 : NtripVersion::V1);
    if (plan.requestLength == 0) return "the request does not fit in 256 bytes";
    return {};
}

#include "caster/CasterRequest.h"

#include "caster/RequestWriter.h"

std::uint16_t buildCasterRequest(char* buffer, std::size_t capacity, const CasterParams& params, NtripVersion version) {
    RequestWriter out(buffer, capacity);
    out.put("GET /");
    out.put(params.mountpoint);
    out.put(" HTTP/1.1\r\nHost: ");
    out.put(params.host);
    out.put(version == NtripVersion::V1 ? "\r\nNtrip-Version: Ntrip/1.0" : "\r\nNtrip-Version: Ntrip/2.0");
    out.put("\r\nUser-Agent: Ntrip ExampleClient/2.0\r\nAuthorization: Basic ");
    out.putCredentials(params.login, params.password);
    out.put("\r\nConnection: close\r\n\r\n");
    return out.finish();
}

std::string requestTextForLog(std::string_view request) {
    static constexpr std::string_view kBasic = "Authorization: Basic ";
    std::string text;
    std::size_t from = 0;
    for (std::size_t at = request.find(kBasic); at != std::string_view::npos; at = request.find(kBasic, from)) {
        const std::size_t valueStart = at + kBasic.size();
        std::size_t valueEnd = request.find("\r\n", valueStart);
        if (valueEnd == std::string_view::npos) valueEnd = request.size();
        text.append(request.substr(from, valueStart - from));
        from = valueEnd;
    }
    text.append(request.substr(from));
    return text;
}

/*
 * Builds the GET request for a stream or a sourcetable and a copy of it for the log. The fields go
 * in exactly as given, so they must have been checked before.
 */
#include "caster/CasterRequest.h"

#include "caster/EncodeCredentials.h"
#include "platform/BenchVersion.h"

std::string ntrip2UserAgent() { return "NTRIP OrvixSatProbe/" + std::string(kBenchVersion); }

std::string buildCasterRequest(const CasterParams& params, NtripVersion version) {
    std::string request = "GET /" + params.mountpoint + " HTTP/1.1\r\nHost: " + params.host;
    if (version == NtripVersion::V1)
        request += "\r\nNtrip-Version: Ntrip/1.0\r\nUser-Agent: Ntrip ExampleClient/2.0";
    else
        request += "\r\nNtrip-Version: Ntrip/2.0\r\nUser-Agent: " + ntrip2UserAgent();
    request += "\r\nAuthorization: Basic " + basicCredentials(params.login, params.password);
    request += "\r\nConnection: close\r\n\r\n";
    return request;
}

std::string requestTextForLog(std::string_view request) {
    static constexpr std::string_view kBasic = "Authorization: Basic ";
    std::string text;
    std::size_t from = 0;
    // Copies up to the end of the header name, then skips to the line end: "Authorization: Basic
    // abc" is logged as "Authorization: Basic ". A value without a line end is dropped up to the
    // end of the text.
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

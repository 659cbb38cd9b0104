// The NTRIP request sent to the caster once per connection, and its form for the log.
#pragma once

#include "caster/CasterParams.h"

#include <string>
#include <string_view>

// NTRIP 1.0 is the bench's own request; NTRIP 2.0 differs in its "Ntrip-Version" line and names
// the bench and its version as User-Agent, and a 2.0 caster answers as an HTTP/1.1 server.
enum class NtripVersion { V1, V2 };

// The GET request for `params`, up to and including its closing empty line. An empty mountpoint
// asks for the caster's sourcetable ("GET /").
std::string buildCasterRequest(const CasterParams& params, NtripVersion version = NtripVersion::V1);

// The User-Agent an NTRIP 2.0 request carries: "NTRIP OrvixSatProbe/" and the bench's version.
std::string ntrip2UserAgent();

// The request as the operator may see it: the value of every "Authorization: Basic " line
// (including "Proxy-Authorization: Basic ") left out, the header names kept.
std::string requestTextForLog(std::string_view request);

// The NTRIP request sent to the caster once per connection, and its form for the log.
#pragma once

#include "caster/CasterParams.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

inline constexpr std::size_t kRequestCapacity = 256;
using RequestBuffer = std::array<char, kRequestCapacity>;

// NTRIP 1.0 is the bench's own request; NTRIP 2.0 differs only in its "Ntrip-Version" line, and
// a 2.0 caster answers as an HTTP/1.1 server.
enum class NtripVersion { V1, V2 };

// Writes the GET request for `params` into `buffer` and returns its length, up to and including
// its closing empty line. Returns 0 when the request does not fit in `capacity`; nothing is
// ever written beyond it. An empty mountpoint asks for the caster's sourcetable ("GET /").
std::uint16_t buildCasterRequest(char* buffer, std::size_t capacity, const CasterParams& params,
                                 NtripVersion version = NtripVersion::V1);

// The request as the operator may see it: the value of every "Authorization: Basic " line
// (including "Proxy-Authorization: Basic ") left out, the header names kept.
std::string requestTextForLog(std::string_view request);

// The NTRIP 1.0 request sent to the caster once per connection, and its form for the log.
#pragma once

#include "caster/CasterParams.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

inline constexpr std::size_t kRequestCapacity = 256;
using RequestBuffer = std::array<char, kRequestCapacity>;

// Writes the GET request for `params` into `buffer` and returns its length, up to and including
// its closing empty line. Returns 0 when the request does not fit in `capacity`; nothing is
// ever written beyond it.
std::uint16_t BuildCasterRequest(char* buffer, std::size_t capacity, const CasterParams& params);

// The request as the operator may see it: the value of every "Authorization: Basic " line
// (including "Proxy-Authorization: Basic ") left out, the header names kept.
std::string RequestTextForLog(std::string_view request);

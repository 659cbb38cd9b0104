// Basic credentials as NTRIP casters and HTTP proxies expect them: Base64 of user ":" password.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Writes the Base64 form of user + ":" + password into `out`: at most `room - 1` characters,
// then a zero byte when there is room. Returns the length of the whole encoding (a multiple of
// 4), also when `room` cut it short.
int encodeCredentials(char* out, std::size_t room, std::string_view user, std::string_view password);

// Length of the Base64 form of user + ":" + password.
int encodedCredentialsLength(std::string_view user, std::string_view password);

// The whole Base64 form of user + ":" + password, as a "Basic " header value.
std::string basicCredentials(std::string_view user, std::string_view password);

// What the release key and signature code needs of libsodium besides the signatures: its
// one-time start and the base64 form that keys are written in.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Starts libsodium once; false when it cannot run (no random source), and then nothing of it
// may be used.
bool sodiumReady();

// Standard base64 with padding.
std::string toBase64(std::span<const std::uint8_t> bytes);
// The bytes of a base64 text, blanks around it allowed; empty when the text is not base64.
std::optional<std::vector<std::uint8_t>> fromBase64(std::string_view text);

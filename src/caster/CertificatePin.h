// A caster certificate pinned by its SHA-256 fingerprint: how the operator writes one (64
// hexadecimal digits, in pairs separated by colons or blanks or not at all, as openssl and
// browsers show them) and how the bench shows one back.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// Reads a typed fingerprint into 64 lower-case hexadecimal digits in `pin`; returns what is
// wrong with it, empty when usable. An empty text is no pin and is usable.
std::string readCertificatePin(std::string_view typed, std::string& pin);

// The 32 digest bytes as 64 lower-case hexadecimal digits, the pin's form.
std::string pinOfDigest(std::span<const std::uint8_t> digest);

// The digest as the operator sees and types it: "SHA256 AB:CD:...".
std::string fingerprintText(std::span<const std::uint8_t> digest);

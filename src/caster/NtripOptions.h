// The caster group's choices beyond the plain NTRIP 1.0 reception, checked at every connect from
// the texts the operator typed: the NTRIP 2.0 request, NTRIP 2.0 over TLS (with a lab caster's
// certificate pinned by its fingerprint), and the GGA sentence that tells a network
// RTK caster where the rover is (the Assisted page's reference position, or a position typed
// beside the check box). The windows read the texts; this only judges them.
#pragma once

#include "caster/GgaSentence.h"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

struct GgaReport {
    GgaPosition position;
    std::chrono::seconds period{10};
};

struct NtripOptions {
    bool ntrip2 = false;  // also set by tls: TLS carries NTRIP 2.0 only
    bool tls = false;
    std::string tlsPin;            // 64 lower-case hexadecimal digits, or empty
    std::optional<GgaReport> gga;  // nothing: no GGA is sent
};

// The Assisted page's reference position as typed: masked latitude and longitude, and a height
// (empty counts as 0).
struct ReferencePositionText {
    std::string latitude;
    std::string longitude;
    std::string height;
};

// The GGA report's typed fields.
enum class GgaField { Period, Latitude, Longitude, Height };

// The options as the operator left them, before they are judged.
struct NtripOptionsText {
    bool ntrip2 = false;
    bool tls = false;
    std::string tlsPin;  // as typed
    bool sendGga = false;
    bool ggaFromReference = false;
    std::string period;
    std::string latitude;
    std::string longitude;
    std::string height;
    ReferencePositionText reference;
};

// Longest GGA period the operator may choose, in seconds.
inline constexpr int kMaxGgaPeriod = 3600;

// Reads the options; returns what is wrong with them for the log, empty when usable.
std::string readNtripOptions(const NtripOptionsText& text, NtripOptions& options);

// What is wrong with the text of one of the GGA report's typed fields, empty when it is usable.
// The same rules hold at the connect, in the options window and for the values read back from
// the settings store: NaN, infinities and values out of range are refused.
std::string ggaTextProblem(GgaField field, std::string_view text);

// The problem of the first typed field (the GGA report's, then the pinned certificate
// fingerprint) whose text cannot be used, empty when there is none. An empty field is one not
// filled in yet and passes: the connect asks for what it needs.
std::string typedOptionsProblem(const NtripOptionsText& text);

// The reference position, or nothing when latitude or longitude is not usable.
std::optional<GgaPosition> referencePosition(const ReferencePositionText& text);

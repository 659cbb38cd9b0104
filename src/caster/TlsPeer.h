// What a TLS connection to a caster must prove before the request goes out: a certificate for
// the caster's host name that the system's trusted authorities vouch for, or, for a lab caster
// with a certificate of its own, the certificate whose SHA-256 fingerprint the operator pinned.
// Nothing turns the check off.
#pragma once

#include <string>

struct TlsPeer {
    bool use = false;
    std::string verifyName;  // the caster's host as the operator gave it, also behind a proxy
    std::string pin;         // 64 lower-case hexadecimal digits, or empty: the system's trust only
};

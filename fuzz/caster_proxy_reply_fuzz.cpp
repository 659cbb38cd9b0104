// A proxy's reply head to the tunnel request, as the caster link judges it (opened or not, and
// which authentication schemes it asks for), and a typed certificate fingerprint: a scheme list
// names only what the head holds, and an accepted fingerprint is always 64 hexadecimal digits.
#include "caster/CertificatePin.h"
#include "caster/ProxyTunnel.h"

#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (const auto schemes = unsupportedProxySchemes(text)) {
        if (schemes->empty() || schemes->size() > text.size() * 2) std::abort();
        if (tunnelOpened(text.substr(0, text.find('\n')))) std::abort();  // a 407 never opens the tunnel
    }
    std::string pin;
    if (readCertificatePin(text, pin).empty()) {
        if (!pin.empty() && pin.size() != 64) std::abort();
        for (const char c : pin)
            if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) std::abort();
    } else if (!pin.empty()) {
        std::abort();
    }
    return 0;
}

// The operator's address and port texts: a text that is accepted rebuilds to four numbers of
// 0..255, or a port of 0..65535, and reads back to itself.
#include "caster/CasterAddress.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view typed(reinterpret_cast<const char*>(data), size);
    const CheckedText address = readDottedAddress(typed, "address");
    if (address.usable()) {
        int numbers = 0;
        std::size_t at = 0;
        while (at <= address.text.size()) {
            const std::size_t dot = std::min(address.text.find('.', at), address.text.size());
            const std::string part = address.text.substr(at, dot - at);
            if (part.empty() || part.size() > 3 || std::stoi(part) > 255) std::abort();
            ++numbers;
            at = dot + 1;
        }
        if (numbers != 4 || readDottedAddress(address.text, "address").text != address.text) std::abort();
    }
    const CheckedText port = readPortText(typed, "port");
    if (port.usable() && (port.text.empty() || port.text.size() > 5 || std::stol(port.text) > 65535)) std::abort();
    return 0;
}

// The stored password: any stored text opens or is refused without harm; a protected secret
// opens to itself, and one with any byte of its sealed part changed does not open.
#include "platform/PasswordProtector.h"

#include <cstdlib>
#include <filesystem>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const PasswordProtector protector = [] {
        const auto folder = std::filesystem::temp_directory_path() / "bench-fuzz-password";
        std::filesystem::create_directories(folder);
        return PasswordProtector(folder / "password.key");
    }();
    const std::string text(reinterpret_cast<const char*>(data), size);
    (void)protector.unprotect(text);
    (void)protector.unprotect(PasswordProtector::kPrefix + text);

    const std::optional<std::string> stored = protector.protect(text);
    if (!stored || protector.unprotect(*stored) != text) std::abort();
    if (size > 0) {
        std::string tampered = *stored;
        const std::size_t prefix = std::string(PasswordProtector::kPrefix).size();
        const std::size_t at = prefix + data[0] % (tampered.size() - prefix);
        tampered[at] = tampered[at] == 'A' ? 'B' : 'A';
        const std::optional<std::string> opened = protector.unprotect(tampered);
        if (opened && *opened == text && tampered != *stored) {
            // Base64 may spell the same bytes two ways only in the padding bits of its last
            // character; any other change must not open.
            if (at + 1 < tampered.size() && tampered[at + 1] != '=') std::abort();
        }
    }
    return 0;
}

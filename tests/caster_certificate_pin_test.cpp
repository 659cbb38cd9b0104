// A certificate fingerprint as operators copy it (from openssl, a browser, or as bare digits) is
// read into the one form the TLS check compares; anything else is refused, and a digest is shown
// back as the operator types it.
#include "caster/CertificatePin.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

// The form the reader yields: 64 lowercase digits, two for each of the digest's 32 bytes, without
// separators.
constexpr const char* kDigits = "ac731fd3a0aebb691fefddb55a4954a982bc66e200e2ad8ed499316e55a40cdc";
constexpr const char* kColons =
    "AC:73:1F:D3:A0:AE:BB:69:1F:EF:DD:B5:5A:49:54:A9:82:BC:66:E2:00:E2:AD:8E:D4:99:31:6E:55:A4:0C:DC";

}  // namespace

TEST(CertificatePin, TypedFingerprintsAreReadOrRefused) {
    struct Case {
        std::string typed;
        const char* pin;  // nullptr: refused
    };
    // A SHA256 label in front is skipped in either letter case, while the same colon text after
    // "SHA1 " is refused. Blank input is accepted and gives an empty pin, so its rows hold "" and
    // not nullptr.
    const Case cases[] = {
        {kColons, kDigits},
        {kDigits, kDigits},
        {std::string("sha256 Fingerprint=") + kColons, kDigits},
        {std::string("SHA256 Fingerprint=") + kColons, kDigits},
        {std::string("SHA256 ") + kColons, kDigits},
        {"  " + std::string(kColons) + " ", kDigits},
        {"AC 73 1F D3 A0 AE BB 69 1F EF DD B5 5A 49 54 A9 82 BC 66 E2 00 E2 AD 8E D4 99 31 6E 55 A4 0C DC", kDigits},
        {"", ""},
        {"   ", ""},
        {std::string(kDigits).substr(2), nullptr},
        {std::string(kDigits) + "00", nullptr},
        {std::string(kDigits).replace(10, 1, "g"), nullptr},
        {"SHA1 " + std::string(kColons), nullptr},
        {"AC:73:1F", nullptr},
    };
    for (const Case& c : cases) {
        // Filled beforehand so that blank and refused input must both be seen to clear it: a pin
        // from an earlier reading may not outlive a failed one.
        std::string pin = "left over";
        const std::string problem = readCertificatePin(c.typed, pin);
        if (c.pin) {
            EXPECT_EQ(problem, "") << c.typed;
            EXPECT_EQ(pin, c.pin) << c.typed;
        } else {
            EXPECT_EQ(problem, "certificate fingerprint is not 64 hexadecimal digits of a SHA-256 digest") << c.typed;
            EXPECT_EQ(pin, "") << c.typed;
        }
    }
}

TEST(CertificatePin, DigestIsShownAsTypedAndReadsBackToItsPin) {
    std::array<std::uint8_t, 32> digest{};
    // The cast keeps the low eight bits, so the bytes wrap: i = 6 gives 227, shown as E3, and i =
    // 7 gives 264, shown as 08.
    for (std::size_t i = 0; i < digest.size(); ++i) digest[i] = static_cast<std::uint8_t>(i * 37 + 5);
    const std::string shown = fingerprintText(digest);
    EXPECT_EQ(shown,
              "SHA256 05:2A:4F:74:99:BE:E3:08:2D:52:77:9C:C1:E6:0B:30:55:7A:9F:C4:E9:0E:33:58:7D:A2:C7:EC:11:36:5B:80");
    std::string pin;
    // The reader has to take back the label and colons that fingerprintText adds, and arrive at
    // the same pin as pinOfDigest does straight from the bytes.
    EXPECT_EQ(readCertificatePin(shown, pin), "");
    EXPECT_EQ(pin, pinOfDigest(digest));
    EXPECT_EQ(pin, "052a4f7499bee3082d52779cc1e60b30557a9fc4e90e33587da2c7ec11365b80");
}

// Release keys and detached signatures without any network: known answers from RFC 8032, every
// changed bit refused, signatures of the wrong size or key refused, and keys in their text form.
#include "update/ReleaseSignature.h"

#include <gtest/gtest.h>

#include <QByteArray>

#include <string>
#include <vector>

namespace {

std::vector<std::uint8_t> fromHex(const char* hex) {
    const QByteArray bytes = QByteArray::fromHex(hex);
    return {bytes.begin(), bytes.end()};
}

ReleaseKey keyFromHex(const char* hex) {
    ReleaseKey key;
    const std::vector<std::uint8_t> bytes = fromHex(hex);
    std::copy(bytes.begin(), bytes.end(), key.bytes.begin());
    return key;
}

std::vector<std::uint8_t> toVector(const std::array<std::uint8_t, kSignatureSize>& signature) {
    return {signature.begin(), signature.end()};
}

}  // namespace

TEST(ReleaseSignature, KnownAnswersOfRfc8032) {
    struct Case {
        const char* publicKey;
        const char* message;
        const char* signature;
    };
    const Case cases[] = {
        {"d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a", "",
         "e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e065224901555fb8821590a33bacc61e39701cf9b46bd25bf5f0595bb"
         "e24655141438e7a100b"},
        {"3d4017c3e843895a92b70aa74d1b7ebc9c982ccf2ec4968cc0cd55f12af4660c", "72",
         "92a009a9f0d4cab8720e820b5f642540a2b27b5416503f8fb3762223ebdb69da085ac1e43e15996e458f3613d0f11d8c387b2eaeb4302"
         "aeeb00d291612bb0c00"},
    };
    for (const Case& c : cases) {
        const ReleaseKey key = keyFromHex(c.publicKey);
        const std::vector<std::uint8_t> message = fromHex(c.message);
        std::vector<std::uint8_t> signature = fromHex(c.signature);
        EXPECT_EQ(checkSignature(message, signature, key), SignatureCheck::Valid) << c.message;
        signature[10] ^= 0x20;
        EXPECT_EQ(checkSignature(message, signature, key), SignatureCheck::Mismatch) << c.message;
    }
}

TEST(ReleaseSignature, EveryChangedBitIsRefused) {
    const ReleaseKeyPair pair = *generateReleaseKeyPair();
    std::vector<std::uint8_t> file(97);
    for (std::size_t n = 0; n < file.size(); ++n) file[n] = static_cast<std::uint8_t>(n * 31 + 7);
    const std::vector<std::uint8_t> signature = toVector(*signFile(file, pair.secretKey));
    ASSERT_EQ(checkSignature(file, signature, pair.publicKey), SignatureCheck::Valid);
    for (std::size_t byte = 0; byte < file.size(); ++byte) {
        for (int bit = 0; bit < 8; ++bit) {
            std::vector<std::uint8_t> changed = file;
            changed[byte] ^= static_cast<std::uint8_t>(1 << bit);
            EXPECT_EQ(checkSignature(changed, signature, pair.publicKey), SignatureCheck::Mismatch)
                << byte << ":" << bit;
        }
    }
    // One byte more or less.
    std::vector<std::uint8_t> longer = file;
    longer.push_back(0);
    EXPECT_EQ(checkSignature(longer, signature, pair.publicKey), SignatureCheck::Mismatch);
    EXPECT_EQ(checkSignature(std::span(file).first(file.size() - 1), signature, pair.publicKey),
              SignatureCheck::Mismatch);
}

TEST(ReleaseSignature, SignaturesOfTheWrongSizeOrKeyAreRefused) {
    const ReleaseKeyPair pair = *generateReleaseKeyPair();
    const ReleaseKeyPair other = *generateReleaseKeyPair();
    const std::vector<std::uint8_t> file = {'P', 'K', 3, 4};
    const std::vector<std::uint8_t> signature = toVector(*signFile(file, pair.secretKey));
    EXPECT_EQ(checkSignature(file, toVector(*signFile(file, other.secretKey)), pair.publicKey),
              SignatureCheck::Mismatch);
    EXPECT_EQ(checkSignature(file, signature, other.publicKey), SignatureCheck::Mismatch);
    for (const std::size_t size : {std::size_t{0}, std::size_t{63}, std::size_t{65}, std::size_t{128}}) {
        std::vector<std::uint8_t> resized = signature;
        resized.resize(size);
        EXPECT_EQ(checkSignature(file, resized, pair.publicKey), SignatureCheck::Malformed) << size;
    }
    // An empty file can be signed too.
    EXPECT_EQ(checkSignature({}, toVector(*signFile({}, pair.secretKey)), pair.publicKey), SignatureCheck::Valid);
    EXPECT_EQ(signatureProblem(SignatureCheck::Mismatch, pair.publicKey),
              "signature does not match key " + releaseKeyFingerprint(pair.publicKey));
    EXPECT_EQ(signatureProblem(SignatureCheck::Valid, pair.publicKey), "");
}

TEST(ReleaseSignature, KeysInTheirTextForm) {
    const ReleaseKeyPair pair = *generateReleaseKeyPair();
    const std::string text = releaseKeyText(pair.publicKey);
    EXPECT_EQ(text.size(), 44u);
    EXPECT_EQ(parseReleaseKey(text), pair.publicKey);
    EXPECT_EQ(parseReleaseKey(" \t" + text + "\r\n"), pair.publicKey);
    const ReleaseSecretKey secret = *ReleaseSecretKey::Parse(pair.secretKey.text() + "\n");
    EXPECT_EQ(secret.publicKey(), pair.publicKey);

    const std::vector<std::string> notKeys = {
        "",
        "   ",
        "not a key",
        text.substr(0, 43),
        text + "A",
        QByteArray(31, 'x').toBase64().toStdString(),
        QByteArray(33, 'x').toBase64().toStdString(),
        text.substr(0, 20) + " " + text.substr(20),
    };
    for (const std::string& t : notKeys) EXPECT_FALSE(parseReleaseKey(t)) << t;
    EXPECT_FALSE(ReleaseSecretKey::Parse(text));

    // An empty setting names the built-in key, whose fingerprint `sha256sum` gives as well.
    EXPECT_EQ(releaseKeyFromSetting(""), builtInReleaseKey());
    EXPECT_EQ(releaseKeyFromSetting("  "), builtInReleaseKey());
    EXPECT_EQ(releaseKeyFromSetting(text), pair.publicKey);
    EXPECT_FALSE(releaseKeyFromSetting("AAAA"));
    EXPECT_EQ(releaseKeyFingerprint(builtInReleaseKey()), "3518e5c0df6c8664");
    EXPECT_EQ(releaseKeyFingerprint(keyFromHex("d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a")),
              "21fe31dfa154a261");
}

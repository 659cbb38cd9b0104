// Release keys and detached signatures without any network: a manifest's signature as openssl
// checks Ed25519 (over the manifest's context and the file, never the bare file), every changed
// bit refused, signatures of the wrong size or key refused, and keys in their text form.
#include "update/ReleaseSignature.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <sodium.h>

#include <optional>

#include <string>
#include <vector>

namespace {

// QByteArray::fromHex turns two digits into one byte and skips characters that are not hex digits,
// so a typing slip in a test key gives a shorter result, not an error.
std::vector<std::uint8_t> fromHex(const char* hex) {
    const QByteArray bytes = QByteArray::fromHex(hex);
    return {bytes.begin(), bytes.end()};
}

// The text must give no more than ReleaseKey::kSize bytes, which is 64 hex digits, because the
// copy goes straight into the key's fixed array.
ReleaseKey keyFromHex(const char* hex) {
    ReleaseKey key;
    const std::vector<std::uint8_t> bytes = fromHex(hex);
    std::copy(bytes.begin(), bytes.end(), key.bytes.begin());
    return key;
}

// signFile gives a fixed-size array; as a vector the signature can be resized, which the
// wrong-size test needs.
std::vector<std::uint8_t> toVector(const std::array<std::uint8_t, kSignatureSize>& signature) {
    return {signature.begin(), signature.end()};
}

}  // namespace

namespace {

// Whether openssl, as an Ed25519 implementation of its own, finds `signature` good over `message`
// for `key`; empty when openssl cannot be run.
std::optional<bool> opensslVerifies(const ReleaseKey& key, const QByteArray& message, const QByteArray& signature) {
    // The folder and its files go when this function returns, so openssl has to be waited for
    // before then.
    QTemporaryDir folder;
    // The key as a SubjectPublicKeyInfo: the fixed DER head of an Ed25519 key, then its 32 bytes.
    const QByteArray der = QByteArray::fromHex("302a300506032b6570032100") +
                           QByteArray(reinterpret_cast<const char*>(key.bytes.data()), ReleaseKey::kSize);
    // False when the file cannot be opened or takes fewer bytes than given. The file closes as the
    // lambda returns, so its contents are on disk before openssl starts.
    const auto write = [&](const char* name, const QByteArray& bytes) {
        QFile file(folder.filePath(QLatin1String(name)));
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    };
    // The 12-byte head and the 32-byte key make 44 bytes, or 60 base64 characters, which fit on
    // one PEM line of at most 64.
    if (!write("key.pem", "-----BEGIN PUBLIC KEY-----\n" + der.toBase64() + "\n-----END PUBLIC KEY-----\n") ||
        !write("message", message) || !write("signature", signature))
        return std::nullopt;
    QProcess openssl;
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    // With -rawin openssl takes the message itself, not a digest of it; Ed25519 does its own
    // hashing.
    openssl.start(QStringLiteral("openssl"),
                  {"pkeyutl", "-verify", "-pubin", "-inkey", folder.filePath("key.pem"), "-rawin", "-in",
                   folder.filePath("message"), "-sigfile", folder.filePath("signature")});
    if (!openssl.waitForFinished(30000) || openssl.exitStatus() != QProcess::NormalExit) return std::nullopt;
    // Any status other than 0 counts as not verified, even one that openssl gives for a complaint
    // about its input. Only a failed start, a crash or a timeout gives the empty result.
    return openssl.exitCode() == 0;
}

QByteArray asBytes(const std::array<std::uint8_t, kSignatureSize>& signature) {
    return QByteArray(reinterpret_cast<const char*>(signature.data()), kSignatureSize);
}

}  // namespace

TEST(ReleaseSignature, AManifestSignatureIsEd25519OverItsContextAndTheFile) {
    const ReleaseKeyPair pair = *generateReleaseKeyPair();
    const QByteArray manifest = "version: 3.10\n";
    const std::vector<std::uint8_t> file(manifest.begin(), manifest.end());
    const QByteArray signature = asBytes(*signFile(SignedKind::ReleaseManifest, file, pair.secretKey));
    const QByteArray context = "OrvixSatProbe release manifest";
    // The signed message is the context, one zero byte and the file: here 30 + 1 + 14 = 45 bytes.
    // The zero has to be added as a char, since an empty C string would add nothing.
    const std::optional<bool> withContext = opensslVerifies(pair.publicKey, context + '\0' + manifest, signature);
    if (!withContext) GTEST_SKIP() << "openssl (Debian package openssl) cannot be run";
    EXPECT_TRUE(*withContext);
    // Not a bare signature over the file: no check of a bare signature takes it, and the
    // manifest check takes no bare signature.
    EXPECT_EQ(opensslVerifies(pair.publicKey, manifest, signature), false);
    EXPECT_EQ(std::string(signingContext(SignedKind::ReleaseManifest)), context.toStdString());
    QByteArray bare(kSignatureSize, '\0');
    // The same key pair signs the bare file through libsodium directly, without signFile and its
    // context. The null pointer means that the signature's length is not wanted.
    crypto_sign_detached(reinterpret_cast<unsigned char*>(bare.data()), nullptr, file.data(), file.size(),
                         pair.secretKey.bytes.data());
    // This must hold first: it shows that the bare signature is good in itself, so the mismatch
    // below can only come from the absent context.
    ASSERT_EQ(opensslVerifies(pair.publicKey, manifest, bare), true);
    EXPECT_EQ(checkSignature(SignedKind::ReleaseManifest, file,
                             {reinterpret_cast<const std::uint8_t*>(bare.constData()), kSignatureSize}, pair.publicKey),
              SignatureCheck::Mismatch);
}

TEST(ReleaseSignature, EveryChangedBitIsRefused) {
    const ReleaseKeyPair pair = *generateReleaseKeyPair();
    std::vector<std::uint8_t> file(97);
    // A repeatable pattern that wraps at 256: byte 0 is 7, byte 1 is 38, and byte 9 is 286 - 256 =
    // 30.
    for (std::size_t n = 0; n < file.size(); ++n) file[n] = static_cast<std::uint8_t>(n * 31 + 7);
    const std::vector<std::uint8_t> signature = toVector(*signFile(SignedKind::ReleaseManifest, file, pair.secretKey));
    // Without this, a check that refused everything would pass the rest of the test.
    ASSERT_EQ(checkSignature(SignedKind::ReleaseManifest, file, signature, pair.publicKey), SignatureCheck::Valid);
    for (std::size_t byte = 0; byte < file.size(); ++byte) {
        for (int bit = 0; bit < 8; ++bit) {
            // A fresh copy each time, so that exactly one bit differs from the signed file; 97
            // bytes of 8 bits make 776 cases.
            std::vector<std::uint8_t> changed = file;
            changed[byte] ^= static_cast<std::uint8_t>(1 << bit);
            EXPECT_EQ(checkSignature(SignedKind::ReleaseManifest, changed, signature, pair.publicKey),
                      SignatureCheck::Mismatch)
                << byte << ":" << bit;
        }
    }
    // One byte more or less.
    std::vector<std::uint8_t> longer = file;
    // The added byte is zero, so a check that padded or ignored the length would be caught.
    longer.push_back(0);
    EXPECT_EQ(checkSignature(SignedKind::ReleaseManifest, longer, signature, pair.publicKey), SignatureCheck::Mismatch);
    EXPECT_EQ(
        checkSignature(SignedKind::ReleaseManifest, std::span(file).first(file.size() - 1), signature, pair.publicKey),
        SignatureCheck::Mismatch);
}

TEST(ReleaseSignature, SignaturesOfTheWrongSizeOrKeyAreRefused) {
    const ReleaseKeyPair pair = *generateReleaseKeyPair();
    const ReleaseKeyPair other = *generateReleaseKeyPair();
    const std::vector<std::uint8_t> file = {'P', 'K', 3, 4};
    const std::vector<std::uint8_t> signature = toVector(*signFile(SignedKind::ReleaseManifest, file, pair.secretKey));
    // The keys are crossed both ways: another key's signature against this public key, then this
    // key's signature against the other public key.
    EXPECT_EQ(checkSignature(SignedKind::ReleaseManifest, file,
                             toVector(*signFile(SignedKind::ReleaseManifest, file, other.secretKey)), pair.publicKey),
              SignatureCheck::Mismatch);
    EXPECT_EQ(checkSignature(SignedKind::ReleaseManifest, file, signature, other.publicKey), SignatureCheck::Mismatch);
    // The sizes lie just beside the valid 64, at nothing and at double. The longer ones still
    // begin with the good signature, so only their size can refuse them, and the answer is
    // Malformed, not Mismatch.
    for (const std::size_t size : {std::size_t{0}, std::size_t{63}, std::size_t{65}, std::size_t{128}}) {
        std::vector<std::uint8_t> resized = signature;
        resized.resize(size);
        EXPECT_EQ(checkSignature(SignedKind::ReleaseManifest, file, resized, pair.publicKey), SignatureCheck::Malformed)
            << size;
    }
    // An empty file can be signed too.
    EXPECT_EQ(checkSignature(SignedKind::ReleaseManifest, {},
                             toVector(*signFile(SignedKind::ReleaseManifest, {}, pair.secretKey)), pair.publicKey),
              SignatureCheck::Valid);
    EXPECT_EQ(signatureProblem(SignatureCheck::Mismatch, pair.publicKey),
              "signature does not match key " + releaseKeyFingerprint(pair.publicKey));
    EXPECT_EQ(signatureProblem(SignatureCheck::Valid, pair.publicKey), "");
}

TEST(ReleaseSignature, KeysInTheirTextForm) {
    const ReleaseKeyPair pair = *generateReleaseKeyPair();
    const std::string text = releaseKeyText(pair.publicKey);
    // 32 bytes in base64: eleven groups of four characters, the last one ending in a padding sign.
    EXPECT_EQ(text.size(), 44u);
    EXPECT_EQ(parseReleaseKey(text), pair.publicKey);
    EXPECT_EQ(parseReleaseKey(" \t" + text + "\r\n"), pair.publicKey);
    const ReleaseSecretKey secret = *ReleaseSecretKey::Parse(pair.secretKey.text() + "\n");
    EXPECT_EQ(secret.publicKey(), pair.publicKey);

    // The texts of 31 and 33 bytes are also 44 characters long, so the length of the text cannot
    // refuse them; the decoded size must be 32. Blanks are accepted around a key but not inside
    // it.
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
    // Text that is not a key gives nothing; it does not fall back to the built-in key as a blank
    // setting does.
    EXPECT_FALSE(releaseKeyFromSetting("AAAA"));
    // This value belongs to the built-in key and has to change whenever that key does.
    EXPECT_EQ(releaseKeyFingerprint(builtInReleaseKey()), "3518e5c0df6c8664");
    EXPECT_EQ(releaseKeyFingerprint(keyFromHex("d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a")),
              "21fe31dfa154a261");
}

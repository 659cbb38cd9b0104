// release-sign: makes the release key pair and signs and checks update files with it, for
// publishing an update. Signatures are detached Ed25519 signatures, 64 raw bytes in "<file>.sig";
// keys are one base64 line each, the secret one in a file only its owner may read.
//
//   release-sign keygen <secret key file> <public key file>
//   release-sign sign <secret key file> <file>...
//   release-sign verify <public key file> <file>...
//   release-sign public <secret key file>      (prints the public half)
//
// Exit status: 0 done (every signature good), 1 a signature refused, 2 wrong use or a file that
// cannot be read or written.
#include "platform/PrivateFile.h"
#include "update/ReleaseSignature.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

std::optional<std::vector<std::uint8_t>> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return bytes;
}

std::optional<std::string> readLine(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    if (!in || !std::getline(in, line)) return std::nullopt;
    return line;
}

bool writePublic(const std::string& path, const void* bytes, std::size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(bytes), static_cast<std::streamsize>(size));
    out.close();
    return static_cast<bool>(out);
}

int fail(const std::string& text) {
    std::cerr << "release-sign: " << text << '\n';
    return 2;
}

int keygen(const std::string& secretPath, const std::string& publicPath) {
    const std::optional<ReleaseKeyPair> pair = generateReleaseKeyPair();
    if (!pair) return fail("libsodium cannot run here");
    // Never over an existing key: a lost secret key cannot be made again.
    PrivateFile secret(secretPath, PrivateFile::Mode::CreateNew);
    if (!secret.isOpen()) return fail("cannot create " + secretPath + " (does it exist already?)");
    const std::string secretLine = pair->secretKey.text() + '\n';
    if (!secret.write(secretLine.data(), secretLine.size()) || !secret.close())
        return fail("cannot write " + secretPath);
    const std::string publicLine = releaseKeyText(pair->publicKey) + '\n';
    if (!writePublic(publicPath, publicLine.data(), publicLine.size())) return fail("cannot write " + publicPath);
    std::cout << "public key " << releaseKeyText(pair->publicKey) << "\nfingerprint "
              << releaseKeyFingerprint(pair->publicKey) << '\n';
    return 0;
}

int sign(const std::string& secretPath, const std::vector<std::string>& files) {
    const std::optional<std::string> line = readLine(secretPath);
    if (!line) return fail("cannot read " + secretPath);
    const std::optional<ReleaseSecretKey> key = ReleaseSecretKey::Parse(*line);
    if (!key) return fail(secretPath + " holds no secret key");
    for (const std::string& path : files) {
        const std::optional<std::vector<std::uint8_t>> bytes = readFile(path);
        if (!bytes) return fail("cannot read " + path);
        const auto signature = signFile(*bytes, *key);
        if (!signature) return fail("libsodium cannot run here");
        if (!writePublic(path + kSignatureSuffix, signature->data(), signature->size()))
            return fail("cannot write " + path + kSignatureSuffix);
        std::cout << path << kSignatureSuffix << '\n';
    }
    return 0;
}

int showPublic(const std::string& secretPath) {
    const std::optional<std::string> line = readLine(secretPath);
    if (!line) return fail("cannot read " + secretPath);
    const std::optional<ReleaseSecretKey> key = ReleaseSecretKey::Parse(*line);
    if (!key) return fail(secretPath + " holds no secret key");
    std::cout << releaseKeyText(key->publicKey()) << '\n';
    return 0;
}

int verify(const std::string& publicPath, const std::vector<std::string>& files) {
    const std::optional<std::string> line = readLine(publicPath);
    if (!line) return fail("cannot read " + publicPath);
    const std::optional<ReleaseKey> key = parseReleaseKey(*line);
    if (!key) return fail(publicPath + " holds no public key");
    int status = 0;
    for (const std::string& path : files) {
        const std::optional<std::vector<std::uint8_t>> bytes = readFile(path);
        if (!bytes) return fail("cannot read " + path);
        const std::optional<std::vector<std::uint8_t>> signature = readFile(path + kSignatureSuffix);
        const SignatureCheck check = signature ? checkSignature(*bytes, *signature, *key) : SignatureCheck::Missing;
        if (check == SignatureCheck::Valid) {
            std::cout << path << ": good signature by key " << releaseKeyFingerprint(*key) << '\n';
        } else {
            std::cout << path << ": refused, " << signatureProblem(check, *key) << '\n';
            status = 1;
        }
    }
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 3 && args[0] == "keygen") return keygen(args[1], args[2]);
    if (args.size() >= 3 && args[0] == "sign") return sign(args[1], {args.begin() + 2, args.end()});
    if (args.size() >= 3 && args[0] == "verify") return verify(args[1], {args.begin() + 2, args.end()});
    if (args.size() == 2 && args[0] == "public") return showPublic(args[1]);
    std::cerr << "usage: release-sign keygen <secret key file> <public key file>\n"
                 "       release-sign sign <secret key file> <file>...\n"
                 "       release-sign verify <public key file> <file>...\n"
                 "       release-sign public <secret key file>\n";
    return 2;
}

// release-sign: makes the release key pair, and makes and checks the signed release manifest
// that publishes an update. The manifest binds the version to the archive by its file name, size
// and SHA-256, with the date it was made and the date until which it is valid; its signature is
// the 64 raw bytes of a detached Ed25519 signature made as a manifest, in "<manifest>.sig". Keys
// are one base64 line each. Every file it writes is private to its owner (0600) and never written
// through a symbolic link; copy the published ones to the server with the rights it needs.
//
//   release-sign keygen <secret key file> <public key file>
//   release-sign manifest <secret key file> <archive> <version> <manifest> [days valid, default 90]
//   release-sign verify <public key file> <manifest> [<archive>]
//   release-sign public <secret key file>      (prints the public half)
//
// Exit status: 0 done (the manifest good, and the archive its own), 1 refused, 2 wrong use or a
// file that cannot be read or written.
#include "platform/PrivateFile.h"
#include "update/ManifestCheck.h"
#include "update/ReleaseManifest.h"
#include "update/ReleaseSignature.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int kDefaultDaysValid = 90;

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

// As the bench writes its own files: created 0600, an existing one made private, never through a
// symbolic link.
bool writePrivate(const std::string& path, const void* bytes, std::size_t size, PrivateFile::Mode mode) {
    PrivateFile file(path, mode);
    if (!file.isOpen()) return false;
    PrivateFile::KeepPrivate(path);
    return file.write(bytes, size) && file.close();
}

int fail(const std::string& text) {
    std::cerr << "release-sign: " << text << '\n';
    return 2;
}

std::optional<ReleaseSecretKey> readSecretKey(const std::string& path, std::string& problem) {
    const std::optional<std::string> line = readLine(path);
    if (!line) {
        problem = "cannot read " + path;
        return std::nullopt;
    }
    std::optional<ReleaseSecretKey> key = ReleaseSecretKey::Parse(*line);
    if (!key) problem = path + " holds no secret key";
    return key;
}

int keygen(const std::string& secretPath, const std::string& publicPath) {
    const std::optional<ReleaseKeyPair> pair = generateReleaseKeyPair();
    if (!pair) return fail("libsodium cannot run here");
    // Never over an existing key: a lost secret key cannot be made again.
    const std::string secretLine = pair->secretKey.text() + '\n';
    if (!writePrivate(secretPath, secretLine.data(), secretLine.size(), PrivateFile::Mode::CreateNew))
        return fail("cannot create " + secretPath + " (does it exist already?)");
    const std::string publicLine = releaseKeyText(pair->publicKey) + '\n';
    if (!writePrivate(publicPath, publicLine.data(), publicLine.size(), PrivateFile::Mode::Replace))
        return fail("cannot write " + publicPath);
    std::cout << "public key " << releaseKeyText(pair->publicKey) << "\nfingerprint "
              << releaseKeyFingerprint(pair->publicKey) << '\n';
    return 0;
}

int makeManifest(const std::string& secretPath, const std::string& archivePath, const std::string& versionText,
                 const std::string& manifestPath, const std::string& daysText) {
    std::string problem;
    const std::optional<ReleaseSecretKey> key = readSecretKey(secretPath, problem);
    if (!key) return fail(problem);
    ReleaseManifest manifest;
    const std::optional<ReleaseVersion> version = parseReleaseVersion(versionText);
    if (!version) return fail("'" + versionText + "' is not a version (numbers joined by points)");
    manifest.version = *version;
    int days = 0;
    try {
        days = std::stoi(daysText);
    } catch (const std::exception&) {
        days = 0;
    }
    if (days <= 0 || std::to_string(days) != daysText) return fail("'" + daysText + "' is not a number of days");
    const std::optional<std::vector<std::uint8_t>> archive = readFile(archivePath);
    if (!archive) return fail("cannot read " + archivePath);
    manifest.archive = std::filesystem::path(archivePath).filename().string();
    manifest.size = archive->size();
    manifest.sha256 = Sha256::of(*archive);
    manifest.made = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
    manifest.validUntil = manifest.made + std::chrono::days(days);
    const std::string text = formatReleaseManifest(manifest);
    // What the bench reads is what was meant: a file name it would refuse is refused here.
    if (!parseReleaseManifest(text).manifest) return fail("'" + manifest.archive + "' is not a plain file name");
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    const auto signature = signFile(SignedKind::ReleaseManifest, bytes, *key);
    if (!signature) return fail("libsodium cannot run here");
    if (!writePrivate(manifestPath, text.data(), text.size(), PrivateFile::Mode::Replace))
        return fail("cannot write " + manifestPath);
    const std::string signaturePath = manifestPath + kSignatureSuffix;
    if (!writePrivate(signaturePath, signature->data(), signature->size(), PrivateFile::Mode::Replace))
        return fail("cannot write " + signaturePath);
    std::cout << manifestPath << '\n' << signaturePath << '\n';
    return 0;
}

int showPublic(const std::string& secretPath) {
    std::string problem;
    const std::optional<ReleaseSecretKey> key = readSecretKey(secretPath, problem);
    if (!key) return fail(problem);
    std::cout << releaseKeyText(key->publicKey()) << '\n';
    return 0;
}

int verify(const std::string& publicPath, const std::string& manifestPath,
           const std::optional<std::string>& archivePath) {
    const std::optional<std::string> line = readLine(publicPath);
    if (!line) return fail("cannot read " + publicPath);
    const std::optional<ReleaseKey> key = parseReleaseKey(*line);
    if (!key) return fail(publicPath + " holds no public key");
    const std::optional<std::vector<std::uint8_t>> text = readFile(manifestPath);
    if (!text) return fail("cannot read " + manifestPath);
    const std::optional<std::vector<std::uint8_t>> signature = readFile(manifestPath + kSignatureSuffix);
    if (!signature) return fail("cannot read " + manifestPath + kSignatureSuffix);
    const ManifestJudgement judged = judgeManifest(*text, *signature, *key, std::chrono::system_clock::now(), {});
    if (judged.verdict != ManifestVerdict::Current) {
        std::cout << manifestPath << ": refused, " << judged.problem << '\n';
        return 1;
    }
    const ReleaseManifest& manifest = *judged.manifest;
    std::cout << manifestPath << ": good signature by key " << releaseKeyFingerprint(*key) << ", version "
              << manifest.version.text() << ", " << manifest.archive << " of " << manifest.size
              << " bytes, valid until " << formatUtcSeconds(manifest.validUntil) << '\n';
    if (!archivePath) return 0;
    const std::optional<std::vector<std::uint8_t>> archive = readFile(*archivePath);
    if (!archive) return fail("cannot read " + *archivePath);
    if (archive->size() != manifest.size || Sha256::of(*archive) != manifest.sha256) {
        std::cout << *archivePath << ": refused, not the manifest's archive (size or SHA-256 differs)\n";
        return 1;
    }
    std::cout << *archivePath << ": the manifest's archive\n";
    return 0;
}

const char* const kUsage =
    "Usage: release-sign keygen <secret key file> <public key file>\n"
    "   or: release-sign manifest <secret key file> <archive> <version> <manifest> [days valid]\n"
    "   or: release-sign verify <public key file> <manifest> [<archive>]\n"
    "   or: release-sign public <secret key file>\n";
const char* const kHelp =
    "\nMakes the release key pair, and makes and checks the signed release manifest that publishes an\n"
    "update of Orvix Sat Probe.\n\n"
    "Commands:\n"
    "  keygen    make a new key pair; the secret key file must not exist yet\n"
    "  manifest  write the manifest of the archive and its signature (<manifest>.sig), valid for the\n"
    "            days given (default 90)\n"
    "  verify    check a manifest's signature and dates, and that the archive is the one it names\n"
    "  public    print the public half of a secret key\n\n"
    "Keys are one base64 line each. Every file written is private to its owner (0600) and never\n"
    "written through a symbolic link.\n\n"
    "Exit status: 0 done, 1 refused, 2 wrong use or a file that cannot be read or written.\n";

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 3 && args[0] == "keygen") return keygen(args[1], args[2]);
    if ((args.size() == 5 || args.size() == 6) && args[0] == "manifest")
        return makeManifest(args[1], args[2], args[3], args[4],
                            args.size() == 6 ? args[5] : std::to_string(kDefaultDaysValid));
    if ((args.size() == 3 || args.size() == 4) && args[0] == "verify")
        return verify(args[1], args[2], args.size() == 4 ? std::optional(args[3]) : std::nullopt);
    if (args.size() == 2 && args[0] == "public") return showPublic(args[1]);
    if (args.size() == 1 && args[0] == "--help") {
        std::cout << kUsage << kHelp;
        return 0;
    }
    std::cerr << kUsage;
    return 2;
}

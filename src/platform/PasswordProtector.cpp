#include "platform/PasswordProtector.h"

#include <sodium.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <vector>

namespace {

bool sodiumReady() {
    static const bool ready = sodium_init() >= 0;
    return ready;
}

std::string toBase64(const std::vector<unsigned char>& bytes) {
    std::string text(sodium_base64_encoded_len(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(text.data(), text.size(), bytes.data(), bytes.size(), sodium_base64_VARIANT_ORIGINAL);
    text.resize(text.find('\0'));
    return text;
}

std::optional<std::vector<unsigned char>> fromBase64(const std::string& text) {
    std::vector<unsigned char> bytes(text.size());
    std::size_t length = 0;
    if (sodium_base642bin(bytes.data(), bytes.size(), text.data(), text.size(), nullptr, &length, nullptr,
                          sodium_base64_VARIANT_ORIGINAL) != 0)
        return std::nullopt;
    bytes.resize(length);
    return bytes;
}

}  // namespace

std::optional<std::string> PasswordProtector::loadOrCreateKey(bool create) const {
    {
        std::ifstream in(keyFile_, std::ios::binary);
        std::string key((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (key.size() == crypto_secretbox_KEYBYTES) return key;
        if (in.is_open() || !create) return std::nullopt;
    }
    std::error_code error;
    std::filesystem::create_directories(keyFile_.parent_path(), error);
    // Created with owner-only permissions from the start, so the key is never readable by others.
    const int fd = ::open(keyFile_.c_str(), O_WRONLY | O_CREAT | O_EXCL, S_IRUSR | S_IWUSR);
    if (fd < 0) return std::nullopt;
    std::string key(crypto_secretbox_KEYBYTES, '\0');
    randombytes_buf(key.data(), key.size());
    const bool written = ::write(fd, key.data(), key.size()) == static_cast<ssize_t>(key.size());
    ::close(fd);
    if (!written) return std::nullopt;
    return key;
}

std::optional<std::string> PasswordProtector::protect(const std::string& secret) const {
    if (!sodiumReady()) return std::nullopt;
    const auto key = loadOrCreateKey(true);
    if (!key) return std::nullopt;
    std::vector<unsigned char> box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + secret.size());
    randombytes_buf(box.data(), crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(box.data() + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(secret.data()), secret.size(), box.data(),
                          reinterpret_cast<const unsigned char*>(key->data()));
    return kPrefix + toBase64(box);
}

std::optional<std::string> PasswordProtector::unprotect(const std::string& stored) const {
    if (stored.rfind(kPrefix, 0) != 0) return stored;
    if (!sodiumReady()) return std::nullopt;
    const auto box = fromBase64(stored.substr(std::char_traits<char>::length(kPrefix)));
    if (!box || box->size() < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) return std::nullopt;
    const auto key = loadOrCreateKey(false);
    if (!key) return std::nullopt;
    std::string secret(box->size() - crypto_secretbox_NONCEBYTES - crypto_secretbox_MACBYTES, '\0');
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(secret.data()),
                                   box->data() + crypto_secretbox_NONCEBYTES,
                                   box->size() - crypto_secretbox_NONCEBYTES, box->data(),
                                   reinterpret_cast<const unsigned char*>(key->data())) != 0)
        return std::nullopt;
    return secret;
}

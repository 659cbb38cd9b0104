/*
 * Stores a secret as the prefix followed by base64 of nonce, authentication tag and encrypted
 * bytes. protect() and unprotect() both get the key from readKey(), which checks the key file anew
 * on each call. When that fails, protect() makes a new key through renewKey(), while unprotect()
 * gives nothing. Values sealed under a replaced key can no longer be opened.
 */
#include "platform/PasswordProtector.h"

#include "platform/PrivateFile.h"
#include "platform/PrivateFolder.h"

#include <sodium.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>
#include <vector>

namespace {

bool sodiumReady() {
    // The static local runs sodium_init() once, even with several threads; it returns 1 when the
    // library was already initialised, hence the test for >= 0.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

std::string toBase64(const std::vector<unsigned char>& bytes) {
    // The encoded length includes the terminating null, which the resize below cuts off: 3 bytes
    // ask for 5 characters and leave 4.
    std::string text(sodium_base64_encoded_len(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(text.data(), text.size(), bytes.data(), bytes.size(), sodium_base64_VARIANT_ORIGINAL);
    text.resize(text.find('\0'));
    return text;
}

std::optional<std::vector<unsigned char>> fromBase64(const std::string& text) {
    // sodium_base642bin takes no null buffers, and an empty vector may have none.
    if (text.empty()) return std::nullopt;
    // Decoded data is shorter than its base64 text, so the text's size is room enough. With no end
    // pointer given, trailing characters that are not base64 make the call fail.
    std::vector<unsigned char> bytes(text.size());
    std::size_t length = 0;
    if (sodium_base642bin(bytes.data(), bytes.size(), text.data(), text.size(), nullptr, &length, nullptr,
                          sodium_base64_VARIANT_ORIGINAL) != 0)
        return std::nullopt;
    bytes.resize(length);
    return bytes;
}

std::string errnoText(int error) { return std::generic_category().message(error); }

// What makes a file's status unfit to hold the key, or nothing.
std::optional<std::string> unfit(const struct stat& info) {
    if (S_ISDIR(info.st_mode)) return "a directory";
    if (!S_ISREG(info.st_mode)) return "not a regular file";
    if (info.st_uid != ::geteuid()) return "owned by another user";
    // One bit for group or others is enough to refuse: 0600 and 0400 pass, 0640 does not.
    if (info.st_mode & (S_IRWXG | S_IRWXO)) return "open to other users";
    if (info.st_size != static_cast<off_t>(crypto_secretbox_KEYBYTES))
        return std::to_string(info.st_size) + " bytes instead of " + std::to_string(crypto_secretbox_KEYBYTES);
    return std::nullopt;
}

}  // namespace

bool PasswordProtector::isProtected(const std::string& stored) { return stored.rfind(kPrefix, 0) == 0; }

// Checks the file's status before opening it (a FIFO is never opened, so it cannot block), then
// again on the opened descriptor, so what is read is the file that was checked.
std::optional<std::string> PasswordProtector::readKey(std::string* problem) const {
    auto fail = [problem](std::string why) -> std::optional<std::string> {
        if (problem) *problem = std::move(why);
        return std::nullopt;
    };
    struct stat info {};
    if (::lstat(keyFile_.c_str(), &info) != 0) return fail(errno == ENOENT ? "missing" : errnoText(errno));
    if (auto why = unfit(info)) return fail(*why);
    // O_NOFOLLOW refuses a link put there since the lstat(), and O_NONBLOCK keeps a FIFO swapped
    // in meanwhile from blocking the open.
    const int fd = ::open(keyFile_.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return fail(errnoText(errno));
    struct stat opened {};
    std::optional<std::string> why;
    // Device and inode together identify the file; unfit() runs again because owner, mode or size
    // may have changed between the two calls.
    if (::fstat(fd, &opened) != 0)
        why = errnoText(errno);
    else if (opened.st_dev != info.st_dev || opened.st_ino != info.st_ino)
        why = "replaced while being read";
    else
        why = unfit(opened);
    std::string key(crypto_secretbox_KEYBYTES, '\0');
    if (!why) {
        std::size_t got = 0;
        while (got < key.size()) {
            const ssize_t n = ::read(fd, key.data() + got, key.size() - got);
            if (n < 0 && errno == EINTR) continue;
            // A short read just continues the loop; 0 means the file ended early, so it shrank
            // after the size check.
            if (n <= 0) {
                why = n < 0 ? errnoText(errno) : "shorter than its size";
                break;
            }
            got += static_cast<std::size_t>(n);
        }
    }
    ::close(fd);
    if (why) return fail(*why);
    return key;
}

std::optional<std::string> PasswordProtector::keyProblem() const {
    std::string problem;
    // The two results have opposite senses: a value from readKey() is success, a value returned
    // from here is a failure.
    if (readKey(&problem)) return std::nullopt;
    return problem;
}

std::optional<std::string> PasswordProtector::renewKey() const {
    if (!sodiumReady()) return "no random source";
    std::error_code error = makePrivateFolder(keyFile_.parent_path());
    if (error) return error.message();
    // A directory cannot be renamed over; an empty one is removed, one with content is left alone.
    if (std::filesystem::is_directory(std::filesystem::symlink_status(keyFile_, error)) &&
        !std::filesystem::remove(keyFile_, error))
        return "a directory that is not empty";
    // Written beside its place with owner-only permissions (mkstemp creates it 0600), then
    // renamed over it: the key file is either the old one or the whole new one.
    std::string temporary = keyFile_.string() + ".XXXXXX";
    // The six X are replaced in place, so temporary then holds the real name for the rename or
    // unlink. It lies in the key file's folder because rename() cannot cross file systems.
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return errnoText(errno);
    std::string key(crypto_secretbox_KEYBYTES, '\0');
    randombytes_buf(key.data(), key.size());
    // Synced before the rename, or a crash could leave the key file's name on incomplete content.
    bool written = PrivateFile::WriteAll(fd, key.data(), key.size()) && ::fsync(fd) == 0;
    // Saved at once, since close() may overwrite errno; an error of close() counts only if the
    // write had succeeded.
    int writeError = written ? 0 : errno;
    if (::close(fd) != 0 && written) {
        written = false;
        writeError = errno;
    }
    // A symbolic link under the key file's name is itself replaced; its target stays untouched.
    if (written && ::rename(temporary.c_str(), keyFile_.c_str()) != 0) {
        written = false;
        writeError = errno;
    }
    if (!written) {
        ::unlink(temporary.c_str());
        return errnoText(writeError);
    }
    return std::nullopt;
}

std::optional<std::string> PasswordProtector::protect(const std::string& secret) const {
    if (!sodiumReady()) return std::nullopt;
    auto key = readKey(nullptr);
    if (!key) {
        // A value here is the reason of a failure. After success the key is read back, so the new
        // file passes the same checks as an old one.
        if (renewKey()) return std::nullopt;
        key = readKey(nullptr);
        if (!key) return std::nullopt;
    }
    // Nonce, tag and ciphertext follow one another: a secret of 5 bytes takes 24 + 16 + 5 = 45.
    std::vector<unsigned char> box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + secret.size());
    // Each call needs a fresh nonce, as repeating one under the same key would expose the secrets.
    // It is not secret itself and is stored in front for unprotect().
    randombytes_buf(box.data(), crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(box.data() + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(secret.data()), secret.size(), box.data(),
                          reinterpret_cast<const unsigned char*>(key->data()));
    return kPrefix + toBase64(box);
}

std::optional<std::string> PasswordProtector::unprotect(const std::string& stored) const {
    if (!isProtected(stored)) return stored;
    if (!sodiumReady()) return std::nullopt;
    const auto box = fromBase64(stored.substr(std::char_traits<char>::length(kPrefix)));
    // An empty secret gives exactly nonce and tag, 40 bytes. Anything shorter is refused, which
    // also keeps the subtraction for the secret's size from wrapping.
    if (!box || box->size() < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) return std::nullopt;
    const auto key = readKey(nullptr);
    if (!key) return std::nullopt;
    std::string secret(box->size() - crypto_secretbox_NONCEBYTES - crypto_secretbox_MACBYTES, '\0');
    // The tag is verified here, so a different key or a changed byte gives nothing instead of
    // garbled text.
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(secret.data()),
                                   box->data() + crypto_secretbox_NONCEBYTES, box->size() - crypto_secretbox_NONCEBYTES,
                                   box->data(), reinterpret_cast<const unsigned char*>(key->data())) != 0)
        return std::nullopt;
    return secret;
}

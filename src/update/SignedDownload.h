// One update file with its detached signature: the file as HttpDownload fetches it, then
// "<address>.sig" beside it, and the file stands only when that is the release key's signature
// over its bytes. A file whose signature is missing, malformed or another's is deleted before
// anyone can use it, and the log says why. A redirect refused on the way is logged too.
#pragma once

#include "update/HttpDownload.h"
#include "update/ReleaseSignature.h"

#include <functional>
#include <string_view>

class SignedDownload {
public:
    enum class Outcome { Done, Failed, TooLarge, SignatureRefused };
    using Done = std::function<void(Outcome outcome)>;
    using Log = std::function<void(std::string_view line)>;
    // What the operator reads when a file is refused for its signature.
    static constexpr const char* kRefusedMessage = "Подпись обновления не прошла проверку: файл удален";

    // `log` is read at each use, so it may be set after this is made.
    SignedDownload(const HttpProxy& proxy, const Log& log);

    // Starts the file's transfer, checked with `key`; `done` is called once, later. The progress
    // follows the file, not its signature. False, with nothing started, while a transfer runs.
    bool start(const HttpDownload::Request& request, const ReleaseKey& key, HttpDownload::Progress progress, Done done);
    bool busy() const { return transfer_.busy(); }
    // Ends a running transfer as failed; the file is not kept.
    void abort();

private:
    void fetchSignature();
    void check(HttpDownload::Outcome signatureOutcome);
    void finish(Outcome outcome);
    void logRedirectRefusal() const;

    const Log& log_;
    HttpDownload transfer_;
    HttpDownload::Request request_;
    ReleaseKey key_;
    Done done_;
    bool aborted_ = false;
};

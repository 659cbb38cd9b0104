/*
 * Runs two transfers in turn through one HttpDownload: start() fetches the file, its callback
 * calls fetchSignature(), and check() judges the result. request_, key_ and done_ carry the
 * operation across both transfers, while aborted_ tells check() that the caller gave up. Each
 * ending goes through finish(). The file already lies at request_.file while its signature is
 * being fetched, so it must not be used before Done is reported.
 */
#include "update/SignedDownload.h"

#include <QFile>

#include <span>

namespace {

// The signature as the server sent it, at most one byte beyond its size (more makes it
// malformed all the same).
QByteArray readSignature(const QString& path) {
    QFile file(path);
    // An unreadable signature file yields no bytes, which counts as malformed because exactly 64
    // are wanted.
    return file.open(QIODevice::ReadOnly) ? file.read(kSignatureSize + 1) : QByteArray();
}

// Checks the file on disk without copying it: a release is mapped, not read into memory.
SignatureCheck checkFile(const QString& path, const QByteArray& signature, const ReleaseKey& key) {
    const std::span<const std::uint8_t> sig(reinterpret_cast<const std::uint8_t*>(signature.constData()),
                                            static_cast<std::size_t>(signature.size()));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return SignatureCheck::Mismatch;
    const qint64 size = file.size();
    // A range of zero bytes cannot be mapped, so an empty file gets an empty span instead.
    if (size == 0) return checkSignature({}, sig, key);
    const uchar* bytes = file.map(0, size);
    if (!bytes) return SignatureCheck::Mismatch;
    return checkSignature({bytes, static_cast<std::size_t>(size)}, sig, key);
}

}  // namespace

SignedDownload::SignedDownload(const HttpProxy& proxy, const Log& log) : log_(log), transfer_(proxy) {}

bool SignedDownload::start(const HttpDownload::Request& request, const ReleaseKey& key, HttpDownload::Progress progress,
                           Done done) {
    if (busy()) return false;
    request_ = request;
    key_ = key;
    done_ = std::move(done);
    aborted_ = false;
    return transfer_.start(request, std::move(progress), [this](HttpDownload::Outcome outcome) {
        switch (outcome) {
            case HttpDownload::Outcome::Done:
                return fetchSignature();
            case HttpDownload::Outcome::Failed:
                logRedirectRefusal();
                return finish(Outcome::Failed);
            case HttpDownload::Outcome::TooLarge:
                return finish(Outcome::TooLarge);
        }
    });
}

void SignedDownload::abort() {
    // Taken before transfer_.abort(), after which busy() may no longer be true; with nothing
    // running the flag stays false.
    aborted_ = busy();
    transfer_.abort();
}

void SignedDownload::fetchSignature() {
    HttpDownload::Request signature = request_;
    // Only the path gets the suffix, so a query stays behind it: /a.zip?x=1 becomes
    // /a.zip.sig?x=1.
    signature.url.setPath(request_.url.path() + QLatin1String(kSignatureSuffix));
    signature.file = request_.file + QLatin1String(kSignatureSuffix);
    signature.limit = kSignatureSize;
    signature.beyond = HttpDownload::Request::Beyond::Refuse;
    transfer_.start(signature, {}, [this](HttpDownload::Outcome outcome) { check(outcome); });
}

void SignedDownload::check(HttpDownload::Outcome signatureOutcome) {
    const QString signatureFile = request_.file + QLatin1String(kSignatureSuffix);
    // An abort during the signature's transfer finds the file complete on disk, so it is deleted
    // here, and the outcome is Failed, not a refused signature.
    if (aborted_) {
        QFile::remove(request_.file);
        return finish(Outcome::Failed);
    }
    SignatureCheck result = SignatureCheck::Missing;
    if (signatureOutcome == HttpDownload::Outcome::TooLarge) {
        result = SignatureCheck::Malformed;
    } else if (signatureOutcome == HttpDownload::Outcome::Done) {
        result = checkFile(request_.file, readSignature(signatureFile), key_);
        QFile::remove(signatureFile);
    } else {
        logRedirectRefusal();
    }
    if (result == SignatureCheck::Valid) return finish(Outcome::Done);
    QFile::remove(request_.file);
    if (log_) {
        const QString address = request_.url.toString(QUrl::RemoveUserInfo | QUrl::FullyEncoded);
        log_("Update: " + address.toStdString() + " refused, file deleted: " + signatureProblem(result, key_));
    }
    finish(Outcome::SignatureRefused);
}

void SignedDownload::finish(Outcome outcome) {
    // Moved out before the call, so that a callback that starts the next download does not have
    // its new done_ cleared afterwards.
    const Done done = std::move(done_);
    done_ = nullptr;
    if (done) done(outcome);
}

void SignedDownload::logRedirectRefusal() const {
    if (log_ && !transfer_.redirectRefusal().empty()) log_("Update: " + transfer_.redirectRefusal());
}

/*
 * Judges a manifest in stages, each relying on the one before: signature, text form, expiry, then
 * age. The first two failures return at once without a manifest; the last two still carry it, with
 * the verdict changed from Current.
 */
#include "update/ManifestCheck.h"

ManifestJudgement judgeManifest(std::span<const std::uint8_t> text, std::span<const std::uint8_t> signature,
                                const ReleaseKey& key, std::chrono::system_clock::time_point now,
                                const std::optional<ReleaseVersion>& newestAccepted) {
    // Nothing of an unsigned text is read: the signature comes first.
    const SignatureCheck check = checkSignature(SignedKind::ReleaseManifest, text, signature, key);
    if (check != SignatureCheck::Valid)
        return {ManifestVerdict::SignatureRefused, std::nullopt, signatureProblem(check, key)};
    ManifestParse parsed =
        parseReleaseManifest(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()));
    if (!parsed.manifest) return {ManifestVerdict::NotRecognised, std::nullopt, "not a manifest: " + parsed.problem};
    const ReleaseManifest& manifest = *parsed.manifest;
    ManifestJudgement judged{ManifestVerdict::Current, std::nullopt, {}};
    // The end moment itself counts as expired. Expiry is tested first, so a manifest both expired
    // and older is reported as Expired.
    if (now >= manifest.validUntil) {
        judged.verdict = ManifestVerdict::Expired;
        judged.problem = "valid until " + formatUtcSeconds(manifest.validUntil) + ", expired";
    } else if (newestAccepted && manifest.version < *newestAccepted) {
        // Strictly lower versions land here; a repeat of the accepted one stays Current.
        judged.verdict = ManifestVerdict::Older;
        judged.problem = "version " + manifest.version.text() + " is older than " + newestAccepted->text() +
                         ", accepted before: an earlier manifest replayed";
    }
    // Moved last, since manifest refers into parsed.
    judged.manifest = std::move(parsed.manifest);
    return judged;
}

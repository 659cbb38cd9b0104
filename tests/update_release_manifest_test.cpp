// The release manifest without any network: its one text form read and written, every other
// form refused with the reason, UTC dates, and the judgement of a fetched manifest (signature,
// validity, no version older than one accepted before).
#include "update/ManifestCheck.h"

#include "support/ManualClock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// SHA-256 of "abc", from FIPS 180-2.
constexpr char kAbcDigest[] = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";

// A well-formed manifest of six lines, each ended by a newline. Size and digest both belong to the
// three bytes "abc"; only the version and the end of validity vary. The tests compare and sign
// this text byte for byte, so a change to its layout reaches all of them.
std::string manifestOf(const std::string& version, const std::string& validUntil = "2026-06-04T00:00:00Z") {
    return "version: " + version + "\narchive: OrvixSatProbe.zip\nsize: 3\nsha256: " + kAbcDigest +
           "\nmade: 2026-03-06T00:00:00Z\nvalid-until: " + validUntil + "\n";
}

// A view without a copy: the string has to outlive the span.
std::span<const std::uint8_t> bytesOf(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace

TEST(ReleaseManifestText, TheOneFormIsReadAndWrittenBack) {
    const std::string text = manifestOf("3.10");
    const ManifestParse parsed = parseReleaseManifest(text);
    ASSERT_TRUE(parsed.manifest) << parsed.problem;
    EXPECT_EQ(parsed.problem, "");
    EXPECT_EQ(parsed.manifest->version.text(), "3.10");
    EXPECT_EQ(parsed.manifest->archive, "OrvixSatProbe.zip");
    EXPECT_EQ(parsed.manifest->size, 3u);
    const std::string abc = "abc";
    EXPECT_EQ(parsed.manifest->sha256, Sha256::of(bytesOf(abc)));
    EXPECT_EQ(parsed.manifest->made.time_since_epoch().count(), 1772755200);  // date -u -d 2026-03-06 +%s
    // From 6 March to 4 June: 25 + 30 + 31 + 4 = 90 days.
    EXPECT_EQ(parsed.manifest->validUntil - parsed.manifest->made, std::chrono::days(90));
    // Writing the parsed manifest gives back the same bytes, so parser and formatter agree on the
    // one form.
    EXPECT_EQ(formatReleaseManifest(*parsed.manifest), text);
}

TEST(ReleaseManifestText, EveryOtherFormIsRefusedWithItsReason) {
    const std::string good = manifestOf("3.9");
    const auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    struct Case {
        std::string text;
        const char* problem;
    };
    // Each text departs from the good form, and the reason tells which rule caught it. The 5000
    // added spaces have to be reported as length, not as an extra line. "03" is refused although
    // it equals 3, so a size has one spelling only. Dropping the first digit of the digest leaves
    // 63. 2026 is no leap year, so 29 February does not exist, and 24:00:00 is not taken for the
    // next midnight. A valid-until equal to made is refused: the period may not be empty.
    const Case cases[] = {
        {"", "line 1 missing or unended"},
        {good.substr(0, good.size() - 1), "line 6 missing or unended"},
        {good + "extra: 1\n", "more than 6 lines"},
        {good + std::string(5000, ' '), "longer than 4096 bytes"},
        {replaced("version: ", "Version: "), "line 1 is not \"version: \""},
        {replaced("size: 3\n", "sha256: x\n"), "line 3 is not \"size: \""},
        {replaced("\n", "\r\n"), "version is not a version number"},
        {replaced("version: 3.9", "version: 3.9beta"), "version is not a version number"},
        {replaced("OrvixSatProbe.zip", "../OrvixSatProbe.zip"), "archive is not a plain file name"},
        {replaced("OrvixSatProbe.zip", "a/b.zip"), "archive is not a plain file name"},
        {replaced("OrvixSatProbe.zip", ".hidden.zip"), "archive is not a plain file name"},
        {replaced("OrvixSatProbe.zip", "Orvix SatProbe.zip"), "archive is not a plain file name"},
        {replaced("size: 3", "size: -3"), "size is not a byte count"},
        {replaced("size: 3", "size: 03"), "size is not a byte count"},
        {replaced("size: 3", "size: 1234567890123456"), "size is not a byte count"},
        {replaced(kAbcDigest, std::string(kAbcDigest).substr(1)), "sha256 is not 64 lower-case hex digits"},
        {replaced("ba7816", "BA7816"), "sha256 is not 64 lower-case hex digits"},
        {replaced("2026-03-06T00:00:00Z", "2026-02-29T00:00:00Z"), "a date is not of the form"},
        {replaced("2026-03-06T00:00:00Z", "2026-03-06T24:00:00Z"), "a date is not of the form"},
        {replaced("2026-03-06T00:00:00Z", "2026-03-06 00:00:00Z"), "a date is not of the form"},
        {replaced("2026-06-04T00:00:00Z", "2026-06-04T00:00:00"), "a date is not of the form"},
        {replaced("2026-06-04T00:00:00Z", "2026-03-06T00:00:00Z"), "valid-until is not after made"},
    };
    for (const Case& c : cases) {
        const ManifestParse parsed = parseReleaseManifest(c.text);
        EXPECT_FALSE(parsed.manifest) << c.text;
        // Only the start is compared, so a reason may go on with details that the table does not
        // list.
        EXPECT_TRUE(parsed.problem.starts_with(c.problem)) << parsed.problem << " for " << c.text;
    }
}

TEST(ReleaseManifestText, UtcDates) {
    struct Case {
        const char* text;
        long long seconds;  // from `date -u -d <text> +%s`
    };
    // The epoch itself, the day after the leap day of 2000, and a time within a leap day:
    // 2024-02-29 starts at 1709164800, and 12:34:56 adds 45296 seconds.
    const Case cases[] = {
        {"1970-01-01T00:00:00Z", 0},
        {"2000-03-01T00:00:00Z", 951868800},
        {"2024-02-29T12:34:56Z", 1709210096},
    };
    for (const Case& c : cases) {
        const auto parsed = parseUtcSeconds(c.text);
        ASSERT_TRUE(parsed) << c.text;
        EXPECT_EQ(parsed->time_since_epoch().count(), c.seconds) << c.text;
        EXPECT_EQ(formatUtcSeconds(*parsed), c.text);
    }
    // Values out of range are refused, not carried over: month 13, minute 60 and second 60 do not
    // roll into the next unit. "+00:00" names the same instant as "Z" but is not the accepted
    // form.
    for (const char* text : {"2023-02-29T00:00:00Z", "2024-13-01T00:00:00Z", "2024-01-01T00:60:00Z",
                             "2024-01-01T00:00:60Z", "24-01-01T00:00:00Z", "2024-01-01T00:00:00+00:00"})
        EXPECT_FALSE(parseUtcSeconds(text)) << text;
}

TEST(ReleaseManifestCheck, WhatIsBelievedAndWhyNot) {
    // Every case is judged with the public half of this pair; the other pair only makes a
    // signature that must not match.
    const ReleaseKeyPair keys = *generateReleaseKeyPair();
    const ReleaseKeyPair other = *generateReleaseKeyPair();
    // Signs the exact bytes of the text as a release manifest. The copy into a vector lets the
    // table also hold an empty signature.
    const auto signedBy = [](const ReleaseKeyPair& pair, const std::string& text) {
        const auto signature = *signFile(SignedKind::ReleaseManifest, bytesOf(text), pair.secretKey);
        return std::vector<std::uint8_t>(signature.begin(), signature.end());
    };
    // A fixed time on the day after made, well before valid-until, so the results do not depend on
    // the day the test runs.
    const auto now = ManualClock::at(2026, 3, 7, 12);
    const auto version = [](const char* text) { return parseReleaseVersion(text); };
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::uint8_t> signature;
        std::chrono::system_clock::time_point now;
        // The version accepted earlier; nullopt when there was none, and then nothing can be
        // Older.
        std::optional<ReleaseVersion> accepted;
        ManifestVerdict verdict;
        const char* problem;
    };
    const std::string manifest = manifestOf("3.10");
    // The order of the checks shows here. A text signed by the right key but not in manifest form
    // gets past the signature and ends as NotRecognised. A manifest both expired and older is
    // reported as Expired. The end of validity is exclusive: at 2026-06-04T00:00:00Z exactly it
    // has already expired. Versions compare by number, so 3.10 comes after 3.9 although it sorts
    // before it as text, and the same version again is still Current.
    const Case cases[] = {
        {"current", manifest, signedBy(keys, manifest), now, std::nullopt, ManifestVerdict::Current, ""},
        {"3.10 after an accepted 3.9", manifest, signedBy(keys, manifest), now, version("3.9"),
         ManifestVerdict::Current, ""},
        {"the version accepted before", manifest, signedBy(keys, manifest), now, version("3.10"),
         ManifestVerdict::Current, ""},
        {"older than accepted", manifest, signedBy(keys, manifest), now, version("3.10.1"), ManifestVerdict::Older,
         "version 3.10 is older than 3.10.1, accepted before"},
        {"expired at its end", manifest, signedBy(keys, manifest), ManualClock::at(2026, 6, 4), std::nullopt,
         ManifestVerdict::Expired, "valid until 2026-06-04T00:00:00Z, expired"},
        {"expired and older", manifest, signedBy(keys, manifest), ManualClock::at(2027, 1, 1), version("4.0"),
         ManifestVerdict::Expired, "valid until"},
        {"another key", manifest, signedBy(other, manifest), now, std::nullopt, ManifestVerdict::SignatureRefused,
         "signature does not match key"},
        {"changed after signing", manifestOf("3.11"), signedBy(keys, manifest), now, std::nullopt,
         ManifestVerdict::SignatureRefused, "signature does not match key"},
        {"no signature", manifest, {}, now, std::nullopt, ManifestVerdict::SignatureRefused, "signature malformed"},
        {"signed, but not a manifest", "3.9\r\n", signedBy(keys, "3.9\r\n"), now, std::nullopt,
         ManifestVerdict::NotRecognised, "not a manifest: "},
    };
    for (const Case& c : cases) {
        const ManifestJudgement judged = judgeManifest(bytesOf(c.text), c.signature, keys.publicKey, c.now, c.accepted);
        EXPECT_EQ(judged.verdict, c.verdict) << c.name;
        EXPECT_TRUE(judged.problem.starts_with(c.problem)) << judged.problem << " for " << c.name;
        // The manifest is handed back for Expired and Older as well, so a caller has to go by the
        // verdict; a manifest being present does not mean that it is accepted.
        const bool read = c.verdict != ManifestVerdict::SignatureRefused && c.verdict != ManifestVerdict::NotRecognised;
        EXPECT_EQ(judged.manifest.has_value(), read) << c.name;
    }
}

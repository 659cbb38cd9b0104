/*
 * Writes and reads the manifest text. Parsing first splits the whole text into values by their
 * fixed position, then converts these one after another, so the reported problem is the first one
 * met. The readers for size, digest and dates take a single spelling per value, the one
 * formatReleaseManifest writes.
 */
#include "update/ReleaseManifest.h"

#include <array>
#include <charconv>
#include <cstdio>

namespace {

constexpr std::size_t kArchiveNameLimit = 100;
// The order here is the order of the lines, and the positions index values in
// parseReleaseManifest. formatReleaseManifest spells the same names itself, so a change has to be
// made in both.
constexpr std::array<std::string_view, 6> kFields = {"version", "archive", "size", "sha256", "made", "valid-until"};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool plainFileName(std::string_view name) {
    // Refusing a leading dot rules out "..", and a slash or backslash fails the character test
    // below, so the name cannot point outside its folder.
    if (name.empty() || name.size() > kArchiveNameLimit || name.front() == '.') return false;
    for (const char c : name)
        if (!isDigit(c) && !(c >= 'a' && c <= 'z') && !(c >= 'A' && c <= 'Z') && c != '.' && c != '_' && c != '-')
            return false;
    return true;
}

std::optional<std::uint64_t> readCount(std::string_view text) {
    // No sign, no leading zero, at most 15 digits: sizes far beyond any archive, far below overflow.
    if (text.empty() || text.size() > 15 || (text.size() > 1 && text.front() == '0')) return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : text) {
        if (!isDigit(c)) return std::nullopt;
        // "305" goes 3, 30, 305.
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return value;
}

std::optional<Sha256::Digest> readDigest(std::string_view text) {
    // Two digits per byte; past this check each substr below is sure to find both of them.
    if (text.size() != 2 * Sha256::kSize) return std::nullopt;
    Sha256::Digest digest{};
    for (std::size_t n = 0; n < digest.size(); ++n) {
        unsigned value = 0;
        for (const char c : text.substr(2 * n, 2)) {
            // Upper-case digits get -1 and are refused, otherwise one digest could be written in
            // several ways.
            const int nibble = isDigit(c) ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : -1;
            if (nibble < 0) return std::nullopt;
            // The first digit ends up in the high half: "a3" gives 10, then 10 * 16 + 3 = 163.
            value = value * 16 + static_cast<unsigned>(nibble);
        }
        digest[n] = static_cast<std::uint8_t>(value);
    }
    return digest;
}

std::string digestText(const Sha256::Digest& digest) {
    std::string hex(2 * digest.size(), '\0');
    for (std::size_t n = 0; n < digest.size(); ++n) std::snprintf(&hex[2 * n], 3, "%02x", digest[n]);
    return hex;
}

// A fixed number of digits at `at` in `text`.
std::optional<int> digitsAt(std::string_view text, std::size_t at, std::size_t count) {
    int value = 0;
    // substr cuts its range short at the end of the text without complaint, so the caller has to
    // check the length first.
    for (const char c : text.substr(at, count)) {
        if (!isDigit(c)) return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

}  // namespace

std::string formatUtcSeconds(std::chrono::sys_seconds time) {
    using namespace std::chrono;
    // floor rounds towards the past, so a time before 1970 also gets its right day and a clock
    // reading that is not negative.
    const sys_days day = floor<days>(time);
    const year_month_day date(day);
    const hh_mm_ss clock(time - day);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
                  static_cast<int>(clock.seconds().count()));
    return text;
}

std::optional<std::chrono::sys_seconds> parseUtcSeconds(std::string_view text) {
    using namespace std::chrono;
    // The length is tested first, as the fixed indexes here and below rely on it.
    if (text.size() != 20 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
        text[16] != ':' || text[19] != 'Z')
        return std::nullopt;
    const auto y = digitsAt(text, 0, 4), mo = digitsAt(text, 5, 2), d = digitsAt(text, 8, 2);
    const auto h = digitsAt(text, 11, 2), mi = digitsAt(text, 14, 2), s = digitsAt(text, 17, 2);
    // A leap second, written as 60, is refused.
    if (!y || !mo || !d || !h || !mi || !s || *h > 23 || *mi > 59 || *s > 59) return std::nullopt;
    const year_month_day date{year{*y}, month{static_cast<unsigned>(*mo)}, day{static_cast<unsigned>(*d)}};
    // Catches what the digits alone let through, such as month 13 or 30 February, before the date
    // is turned into days.
    if (!date.ok()) return std::nullopt;
    return sys_days(date) + hours{*h} + minutes{*mi} + seconds{*s};
}

std::string formatReleaseManifest(const ReleaseManifest& manifest) {
    return "version: " + manifest.version.text() + "\narchive: " + manifest.archive +
           "\nsize: " + std::to_string(manifest.size) + "\nsha256: " + digestText(manifest.sha256) +
           "\nmade: " + formatUtcSeconds(manifest.made) + "\nvalid-until: " + formatUtcSeconds(manifest.validUntil) +
           "\n";
}

ManifestParse parseReleaseManifest(std::string_view text) {
    if (text.size() > kManifestLimit) return {std::nullopt, "longer than " + std::to_string(kManifestLimit) + " bytes"};
    std::array<std::string_view, kFields.size()> values;
    for (std::size_t n = 0; n < kFields.size(); ++n) {
        const std::size_t end = text.find('\n');
        if (end == std::string_view::npos)
            return {std::nullopt, "line " + std::to_string(n + 1) + " missing or unended"};
        const std::string_view line = text.substr(0, end);
        // What remains starts at the next line, so the next round finds that line's own line feed.
        text.remove_prefix(end + 1);
        const std::string head = std::string(kFields[n]) + ": ";
        // The head includes the space after the colon; a second space would become part of the
        // value.
        if (!line.starts_with(head))
            return {std::nullopt, "line " + std::to_string(n + 1) + " is not \"" + head + "\""};
        values[n] = line.substr(head.size());
    }
    // The last field's line feed must be the final byte; even an extra blank line is refused.
    if (!text.empty()) return {std::nullopt, "more than " + std::to_string(kFields.size()) + " lines"};

    ReleaseManifest manifest;
    const auto version = parseReleaseVersion(values[0]);
    if (!version) return {std::nullopt, "version is not a version number"};
    manifest.version = *version;
    if (!plainFileName(values[1])) return {std::nullopt, "archive is not a plain file name"};
    manifest.archive = std::string(values[1]);
    const auto size = readCount(values[2]);
    if (!size) return {std::nullopt, "size is not a byte count"};
    manifest.size = *size;
    const auto digest = readDigest(values[3]);
    if (!digest) return {std::nullopt, "sha256 is not 64 lower-case hex digits"};
    manifest.sha256 = *digest;
    const auto made = parseUtcSeconds(values[4]);
    const auto validUntil = parseUtcSeconds(values[5]);
    if (!made || !validUntil) return {std::nullopt, "a date is not of the form 2026-12-17T22:00:00Z"};
    // Equal times are refused as well, since such a manifest would have no period of validity.
    if (*validUntil <= *made) return {std::nullopt, "valid-until is not after made"};
    manifest.made = *made;
    manifest.validUntil = *validUntil;
    return {manifest, {}};
}

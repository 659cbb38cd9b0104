/*
 * Turns a sourcetable's text into entries and answers questions about them. readSourcetable skips
 * the reply head, takes one line after another and sorts each by its first field, leaving STR
 * lines to readStreamEntry, which can also be called for a single line. sourcetableComplete walks
 * the same lines but looks for the closing one alone. The distance and mode functions work on
 * values already read and keep no state.
 */
#include "caster/Sourcetable.h"

#include "caster/SourcetableText.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace {

std::string text(const EntryFields& f, std::size_t index) { return std::string(f.text(index)); }

// Field 5 of a CAS line is passed over, so the country comes from field 6.
void readCaster(const EntryFields& f, Sourcetable& table) {
    table.casters.push_back({text(f, 1), f.integer(2), text(f, 3), text(f, 4), text(f, 6)});
}

void readNetwork(const EntryFields& f, Sourcetable& table) {
    table.networks.push_back({text(f, 1), text(f, 2), text(f, 3)});
}

}  // namespace

std::optional<SourcetableStream> readStreamEntry(std::string_view line) {
    const EntryFields f(line);
    // The mountpoint is the one field a stream cannot do without; the others are taken as they
    // come.
    if (f.text(0) != "STR" || f.text(1).empty()) return std::nullopt;
    SourcetableStream s;
    s.mountpoint = text(f, 1);
    s.identifier = text(f, 2);
    s.format = text(f, 3);
    s.formatDetails = text(f, 4);
    s.carrier = f.integer(5);
    s.navSystems = text(f, 6);
    s.network = text(f, 7);
    s.country = text(f, 8);
    s.latitude = f.coordinate(9, 90);
    s.longitude = f.coordinate(10, 360);
    // Longitudes may be written from 0 to 360 and are brought to the range up to 180: 350 becomes
    // -10.
    if (s.longitude && *s.longitude > 180) *s.longitude -= 360;
    s.nmea = f.flag(11);
    s.networkSolution = f.flag(12);
    s.generator = text(f, 13);
    s.compression = text(f, 14);
    s.authentication = text(f, 15);
    s.fee = f.flag(16);
    s.bitrate = f.integer(17);
    s.misc = text(f, 18);
    return s;
}

Sourcetable readSourcetable(std::string_view text) {
    Sourcetable table;
    std::string_view rest = skipSourcetableHead(text);
    while (const std::optional<std::string_view> line = nextSourcetableLine(rest)) {
        // Blank lines are passed over before the kind is looked at, so they do not add to
        // unreadLines.
        if (trimmedField(*line).empty()) continue;
        if (isSourcetableEnd(*line)) {
            // Set here alone: a text that runs out before its closing line keeps the entries read
            // so far, with complete still false.
            table.complete = true;
            break;
        }
        const EntryFields fields(*line);
        const std::string_view kind = fields.text(0);
        if (kind == "STR") {
            if (std::optional<SourcetableStream> stream = readStreamEntry(*line))
                table.streams.push_back(std::move(*stream));
            else
                ++table.unreadLines;
        } else if (kind == "CAS") {
            readCaster(fields, table);
        } else if (kind == "NET") {
            readNetwork(fields, table);
        } else {
            ++table.unreadLines;
        }
    }
    return table;
}

bool sourcetableComplete(std::string_view text) {
    std::string_view rest = skipSourcetableHead(text);
    while (const std::optional<std::string_view> line = nextSourcetableLine(rest))
        if (isSourcetableEnd(*line)) return true;
    return false;
}

double greatCircleKm(double latitude1, double longitude1, double latitude2, double longitude2) {
    constexpr double kEarthRadiusKm = 6371.0;
    constexpr double kRadians = 3.14159265358979323846 / 180.0;
    const double phi1 = latitude1 * kRadians;
    const double phi2 = latitude2 * kRadians;
    const double dPhi = phi2 - phi1;
    const double dLambda = (longitude2 - longitude1) * kRadians;
    // The haversine formula: `a` is the squared half chord between the two points on a unit
    // sphere. One degree along a meridian gives about 0.0000762, which comes to about 111.2 km.
    const double a = std::sin(dPhi / 2) * std::sin(dPhi / 2) +
                     std::cos(phi1) * std::cos(phi2) * std::sin(dLambda / 2) * std::sin(dLambda / 2);
    // Rounding can lift the root slightly above 1 for points on opposite sides of the globe, where
    // asin would return NaN; the minimum prevents that.
    return 2 * kEarthRadiusKm * std::asin(std::min(1.0, std::sqrt(a)));
}

std::optional<double> distanceKm(const SourcetableStream& stream, double latitude, double longitude) {
    if (!stream.latitude || !stream.longitude) return std::nullopt;
    return greatCircleKm(latitude, longitude, *stream.latitude, *stream.longitude);
}

std::optional<StreamMode> suggestedMode(std::string_view format) {
    // Spaces, underscores and hyphens are left out and letters raised, so "RTCM 3.2", "rtcm_3" and
    // "RTCM-3" all begin with "RTCM3".
    std::string upper;
    for (const char c : format)
        if (c != ' ' && c != '_' && c != '-')
            upper.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    if (upper.starts_with("RTCM2")) return StreamMode::DIFF;
    if (upper.starts_with("RTCM3")) return StreamMode::RTK;
    return std::nullopt;
}

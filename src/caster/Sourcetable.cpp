#include "caster/Sourcetable.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace {

std::vector<std::string_view> splitFields(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = line.find(';', from);
        fields.push_back(line.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from));
        if (at == std::string_view::npos) return fields;
        from = at + 1;
    }
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

// A missing field reads as empty.
std::string field(const std::vector<std::string_view>& fields, std::size_t index) {
    return index < fields.size() ? std::string(trimmed(fields[index])) : std::string();
}

int integer(const std::vector<std::string_view>& fields, std::size_t index) {
    const std::string text = field(fields, index);
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() ? value : 0;
}

// A coordinate written with a dot or, by some casters, a comma; nothing when it is no number
// or out of its range.
std::optional<double> coordinate(const std::vector<std::string_view>& fields, std::size_t index, double limit) {
    std::string text = field(fields, index);
    std::replace(text.begin(), text.end(), ',', '.');
    if (text.empty()) return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < -limit || value > limit)
        return std::nullopt;
    return value;
}

bool flag(const std::vector<std::string_view>& fields, std::size_t index) {
    const std::string text = field(fields, index);
    return text == "1" || text == "Y" || text == "y";
}

bool readStream(const std::vector<std::string_view>& f, Sourcetable& table) {
    SourcetableStream s;
    s.mountpoint = field(f, 1);
    if (s.mountpoint.empty()) return false;
    s.identifier = field(f, 2);
    s.format = field(f, 3);
    s.formatDetails = field(f, 4);
    s.carrier = integer(f, 5);
    s.navSystems = field(f, 6);
    s.network = field(f, 7);
    s.country = field(f, 8);
    s.latitude = coordinate(f, 9, 90);
    s.longitude = coordinate(f, 10, 360);
    if (s.longitude && *s.longitude > 180) *s.longitude -= 360;
    s.nmea = flag(f, 11);
    s.networkSolution = flag(f, 12);
    s.generator = field(f, 13);
    s.compression = field(f, 14);
    s.authentication = field(f, 15);
    s.fee = flag(f, 16);
    s.bitrate = integer(f, 17);
    s.misc = field(f, 18);
    table.streams.push_back(std::move(s));
    return true;
}

void readCaster(const std::vector<std::string_view>& f, Sourcetable& table) {
    table.casters.push_back({field(f, 1), integer(f, 2), field(f, 3), field(f, 4), field(f, 6)});
}

void readNetwork(const std::vector<std::string_view>& f, Sourcetable& table) {
    table.networks.push_back({field(f, 1), field(f, 2), field(f, 3)});
}

// The reply head ends at its first empty line; a text that starts with an entry has none.
std::string_view skipReplyHead(std::string_view text) {
    const bool hasHead = text.starts_with("SOURCETABLE") || text.starts_with("HTTP/") || text.starts_with("ICY");
    if (!hasHead) return text;
    for (std::size_t from = 0;;) {
        const std::size_t end = text.find('\n', from);
        if (end == std::string_view::npos) return {};
        const std::string_view line = trimmed(text.substr(from, end - from));
        from = end + 1;
        if (line.empty()) return text.substr(from);
    }
}

}  // namespace

Sourcetable ReadSourcetable(std::string_view text) {
    Sourcetable table;
    std::string_view rest = skipReplyHead(text);
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (trimmed(line).empty()) continue;
        if (trimmed(line) == "ENDSOURCETABLE") {
            table.complete = true;
            break;
        }
        const std::vector<std::string_view> fields = splitFields(line);
        const std::string kind = field(fields, 0);
        if (kind == "STR") {
            if (!readStream(fields, table)) ++table.unreadLines;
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

std::optional<double> DistanceKm(const SourcetableStream& stream, double latitude, double longitude) {
    if (!stream.latitude || !stream.longitude) return std::nullopt;
    constexpr double kEarthRadiusKm = 6371.0;
    constexpr double kRadians = 3.14159265358979323846 / 180.0;
    const double phi1 = latitude * kRadians;
    const double phi2 = *stream.latitude * kRadians;
    const double dPhi = phi2 - phi1;
    const double dLambda = (*stream.longitude - longitude) * kRadians;
    const double a = std::sin(dPhi / 2) * std::sin(dPhi / 2) +
                     std::cos(phi1) * std::cos(phi2) * std::sin(dLambda / 2) * std::sin(dLambda / 2);
    return 2 * kEarthRadiusKm * std::asin(std::min(1.0, std::sqrt(a)));
}

std::optional<StreamMode> SuggestedMode(std::string_view format) {
    std::string upper;
    for (const char c : format)
        if (c != ' ' && c != '_' && c != '-') upper.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    if (upper.starts_with("RTCM2")) return StreamMode::DIFF;
    if (upper.starts_with("RTCM3")) return StreamMode::RTK;
    return std::nullopt;
}

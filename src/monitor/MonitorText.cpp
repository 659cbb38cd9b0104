/*
 * Turns the stream model's figures into display text: messageCell gives one table cell,
 * stationLines and healthLines give whole lines, and fixed writes the decimals for them and for
 * MonitorCheck. An optional value that is absent shows as "-" or its line is left out, so callers
 * need no case of their own for it.
 */
#include "monitor/MonitorText.h"

#include "monitor/Wgs84.h"
#include "platform/PeerText.h"

#include <charconv>
#include <cmath>
#include <initializer_list>
#include <utility>

namespace {

std::string degrees(double value, char positive, char negative) {
    // The letter carries the sign: -33.5 with 'N' and 'S' ends in S, and zero takes the positive
    // letter. The two escaped bytes are the degree sign in UTF-8. Eight decimals of latitude
    // resolve about a millimetre.
    return fixed(std::abs(value), 8) + "\xC2\xB0 " + (value >= 0 ? positive : negative);
}

// "Receiver NAME, firmware F, serial S" with the fields the station left empty left out.
std::string descriptorLine(const char* what, std::initializer_list<std::pair<const char*, std::string>> fields) {
    std::string line = what;
    // A space follows the heading and a comma each field written, so skipped fields leave no stray
    // comma.
    const char* separator = " ";
    for (const auto& [label, text] : fields) {
        if (text.empty()) continue;
        line += separator + std::string(label) + printableText(text);
        separator = ", ";
    }
    return line;
}

}  // namespace

std::string fixed(double value, int decimals) {
    char text[64];
    // to_chars ignores the locale, so the decimal mark is a point, which numberText in
    // MonitorCheck relies on. A text longer than the buffer, as for 1e80, gives "-".
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    return result.ec == std::errc{} ? std::string(text, result.ptr) : std::string("-");
}

std::string messageCell(const StreamModel& model, const StreamModel::MessageRow& row, MessageColumn column,
                        StreamModel::TimePoint now) {
    switch (column) {
        case MessageColumn::Number:
            // The same spelling that MonitorConditions reads, so a type can be typed as the table
            // shows it. Any protocol other than 3 is written as RTCM 2.
            return row.protocol == 3 ? std::to_string(row.type) : "2/" + std::to_string(row.type);
        case MessageColumn::Name:
            return row.name;
        case MessageColumn::Count:
            return std::to_string(row.count);
        case MessageColumn::Rate:
            return fixed(model.rateHz(row, now), 1);
        case MessageColumn::SinceLast:
            return fixed(model.secondsSinceLast(row, now), 1);
        case MessageColumn::Length:
            return std::to_string(row.lastLength);
        case MessageColumn::Failures:
            return std::to_string(row.failures);
    }
    // Reached only by a column value that has no case above.
    return {};
}

std::vector<std::string> stationLines(const StreamModel::Station& s) {
    std::vector<std::string> lines;
    lines.push_back(s.id ? "ID " + std::to_string(*s.id) : "ID -");
    if (s.position) {
        const Geodetic g = geodeticFromEcef(*s.position);
        lines.push_back("Latitude " + degrees(g.latitude, 'N', 'S'));
        lines.push_back("Longitude " + degrees(g.longitude, 'E', 'W'));
        lines.push_back("Height " + fixed(g.height, 4) + " m (WGS 84)");
        lines.push_back("X " + fixed(s.position->x, 4) + " m");
        lines.push_back("Y " + fixed(s.position->y, 4) + " m");
        lines.push_back("Z " + fixed(s.position->z, 4) + " m");
        // Inside the position block, so a height without a position is not shown.
        if (s.antennaHeight) lines.push_back("Antenna height " + fixed(*s.antennaHeight, 4) + " m");
    }
    // The descriptors are the station's own text: shown printable, so a crafted one can neither
    // drive the terminal or label that shows it nor pass for a line of ours.
    if (!s.antenna.empty() || !s.antennaSerial.empty())
        lines.push_back(descriptorLine(
            "Antenna", {{"", s.antenna}, {"setup ", std::to_string(s.antennaSetupId)}, {"serial ", s.antennaSerial}}));
    // Any one of the three is enough for a line: firmware 1.2 alone reads "Receiver firmware 1.2".
    if (!s.receiver.empty() || !s.firmware.empty() || !s.receiverSerial.empty())
        lines.push_back(
            descriptorLine("Receiver", {{"", s.receiver}, {"firmware ", s.firmware}, {"serial ", s.receiverSerial}}));
    return lines;
}

// Gives three lines whatever is known, so each figure keeps its place. Latency is held in
// milliseconds: 1340 reads "1.3 s".
std::vector<std::string> healthLines(const StreamModel::Health& h) {
    return {
        fixed(h.bytesPerSecond, 0) + " bytes/s, " + std::to_string(h.bytes) + " bytes",
        h.latency ? "Latency " + fixed(static_cast<double>(h.latency->count()) / 1000.0, 1) + " s" : "Latency -",
        "CRC failures " + std::to_string(h.checkFailures) + ", parity failures " + std::to_string(h.parityFailures)};
}

#include "cli/MessageJson.h"

#include "cli/SkyTable.h"
#include "monitor/MonitorText.h"
#include "rtcm/BitReader.h"
#include "rtcm/EphemerisMessage.h"
#include "rtcm/MessageCatalogue.h"
#include "rtcm/MsmMessage.h"
#include "rtcm/MsmSignalCodes.h"
#include "rtcm/StationMessages.h"
#include "rtcm/TextMessage.h"

#include <QString>

#include <cstdio>

namespace {

void field(std::string& line, const char* name, const std::string& value) {
    line += ",\"";
    line += name;
    line += "\":";
    line += value;
}

void field(std::string& line, const char* name, long long value) { field(line, name, std::to_string(value)); }

const char* boolean(bool value) { return value ? "true" : "false"; }

// RTCM 2 type 3's station: the model's, when the message just read is what set it.
void rtcm2StationPosition(std::string& line, const StreamModel::Station& station) {
    if (station.positionMessage != 3 || !station.position) return;
    field(line, "x", fixed(station.position->x, 2));
    field(line, "y", fixed(station.position->y, 2));
    field(line, "z", fixed(station.position->z, 2));
}

void stationPosition(std::string& line, const StationPosition& station) {
    std::string systems;
    for (const auto& [served, name] : {std::pair{station.gps, "\"GPS\""}, std::pair{station.glonass, "\"GLONASS\""},
                                       std::pair{station.galileo, "\"GALILEO\""}}) {
        if (!served) continue;
        if (!systems.empty()) systems += ',';
        systems += name;
    }
    field(line, "system", "[" + systems + "]");
    field(line, "refstation", boolean(station.referenceStation));
    field(line, "sro", boolean(station.singleOscillator));
    field(line, "x", fixed(station.x, 4));
    field(line, "y", fixed(station.y, 4));
    field(line, "z", fixed(station.z, 4));
    if (station.antennaHeight) field(line, "h", fixed(*station.antennaHeight, 4));
}

void stationDescriptors(std::string& line, const StationDescriptors& station) {
    field(line, "desc", jsonString(station.antenna));
    field(line, "setup_id", station.antennaSetupId);
    if (station.type == 1007) return;
    field(line, "serial", jsonString(station.antennaSerial));
    if (station.type != 1033) return;
    field(line, "receiver", jsonString(station.receiver));
    field(line, "firmware", jsonString(station.firmware));
    field(line, "receiver_serial", jsonString(station.receiverSerial));
}

void text(std::string& line, const TextMessage& message) {
    field(line, "mjd", message.modifiedJulianDay);
    field(line, "sec", message.secondsOfDay);
    field(line, "len", message.characters);
    field(line, "units", static_cast<long long>(message.text.size()));
    field(line, "msg", jsonString(message.text));
}

// The epoch as its constellation counts it, then per satellite its signals and their strengths.
void msm(std::string& line, const MsmMessage& message, Constellation constellation) {
    if (constellation == Constellation::GLONASS) {
        field(line, "dow", message.epoch >> 27);
        field(line, "tod", message.epoch & ((1u << 27) - 1));
    } else {
        field(line, "tow", message.epoch);
    }
    std::string satellites;
    for (int i = 0; i < message.count; ++i) {
        const MsmSatellite& satellite = message.satellites[static_cast<std::size_t>(i)];
        if (i) satellites += ',';
        satellites += "{\"ident\":" + std::to_string(satellite.id) + ",\"name\":\"" +
                      satelliteName(constellation, satellite.id) + "\",\"signals\":[";
        bool first = true;
        for (int signal = 1; signal <= 32; ++signal) {
            const std::uint32_t bit = 1u << (signal - 1);
            if (!(satellite.signalMask & bit)) continue;
            if (!first) satellites += ',';
            first = false;
            satellites +=
                "{\"id\":" + std::to_string(signal) + ",\"code\":" + jsonString(msmSignalCode(constellation, signal));
            if (satellite.strong & bit)
                satellites += ",\"CNR\":" + fixed(satellite.dbHz[static_cast<std::size_t>(signal - 1)], 4);
            satellites += '}';
        }
        satellites += "]}";
    }
    field(line, "satellites", "[" + satellites + "]");
}

void ephemeris(std::string& line, const EphemerisMessage& message) {
    field(line, "ident", message.satellite);
    if (message.constellation == Constellation::GLONASS) {
        field(line, "channel", message.glonassChannel);
        field(line, "tb", message.issue);
        field(line, "health", message.health);
        return;
    }
    field(line, "week", message.week);
    field(line, "iode", message.issue);
    field(line, "toe", message.toe);
    field(line, "toc", message.toc);
    field(line, "health", message.health);
    field(line, "sqrt_a", fixed(message.sqrtA, 6));
    field(line, "e", fixed(message.eccentricity, 12));
}

}  // namespace

std::string jsonString(const std::string& text) {
    // JSON is UTF-8: a byte that starts no valid sequence (a file name in another encoding) shows
    // as U+FFFD, so every reader still takes the line. Everything outside printable ASCII is
    // written as a \u escape (UTF-16, as JSON counts), so the line holds no byte a terminal acts on.
    const QString decoded = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    std::string out = "\"";
    out.reserve(text.size() + 2);
    for (const QChar c : decoded) {
        const char16_t unit = c.unicode();
        if (unit == '"' || unit == '\\') {
            out += '\\';
            out += static_cast<char>(unit);
        } else if (unit < 0x20 || unit >= 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(unit));
            out += escaped;
        } else {
            out += static_cast<char>(unit);
        }
    }
    return out + "\"";
}

std::string isoUtcText(std::chrono::system_clock::time_point time) {
    using namespace std::chrono;
    const auto milliseconds = floor<std::chrono::milliseconds>(time);
    const auto days = floor<std::chrono::days>(milliseconds);
    const year_month_day date{days};
    const hh_mm_ss clock{milliseconds - days};
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
                  static_cast<int>(clock.seconds().count()), static_cast<int>(clock.subseconds().count()));
    return text;
}

MessageJson::MessageJson(std::ostream& out, const std::string& device, const Clock* arrivalClock)
    : out_(out), device_(jsonString(device)), arrivalClock_(arrivalClock) {}

std::string MessageJson::head(const char* messageClass) const {
    std::string line = std::string("{\"class\":\"") + messageClass + "\"";
    field(line, "device", device_);
    if (arrivalClock_) field(line, "time", "\"" + isoUtcText(arrivalClock_->utcNow()) + "\"");
    return line;
}

void MessageJson::sky(const StreamModel& model, StreamModel::TimePoint now) {
    const std::string time = arrivalClock_ ? isoUtcText(arrivalClock_->utcNow()) : std::string();
    out_ << skyJson(skyRows(model, now), device_, time) << '\n' << std::flush;
}

void MessageJson::writeLine(std::string& line) {
    line += "}\n";
    out_ << line << std::flush;
}

void MessageJson::rtcm3Message(const std::uint8_t* message, std::size_t length, const StreamModel&) {
    BitReader bits(message, length);
    const int type = static_cast<int>(bits.unsignedBits(12));
    const int station = static_cast<int>(bits.unsignedBits(12));
    const MessageFacts& facts = rtcm3Facts(type);
    std::string line = head("RTCM3");
    field(line, "type", type);
    field(line, "length", static_cast<long long>(length));
    if (facts.stationId && !bits.overrun()) field(line, "station_id", station);
    switch (facts.kind) {
        case MessageKind::Station:
            if (const auto position = readStationPosition(message, length)) stationPosition(line, *position);
            if (const auto descriptors = readStationDescriptors(message, length))
                stationDescriptors(line, *descriptors);
            break;
        case MessageKind::Text:
            if (const auto words = readTextMessage(message, length)) text(line, *words);
            break;
        case MessageKind::Msm:
            if (facts.constellation && readMsmMessage(message, length, msm_)) msm(line, msm_, *facts.constellation);
            break;
        case MessageKind::Ephemeris:
            if (const auto orbit = readEphemerisMessage(message, length)) ephemeris(line, *orbit);
            break;
        default:
            break;
    }
    writeLine(line);
}

void MessageJson::rtcm2Message(const Rtcm2WordReader::Message& message, const StreamModel& model) {
    const Rtcm2Header header = message.header();
    std::string line = head("RTCM2");
    field(line, "type", std::to_string(header.type));
    field(line, "station_id", std::to_string(header.stationId));
    field(line, "zcount", fixed(header.zCount * 0.6, 1));
    field(line, "seqnum", std::to_string(header.sequence));
    field(line, "length", std::to_string(header.dataWords));
    field(line, "station_health", std::to_string(header.health));
    if (header.type == 3) rtcm2StationPosition(line, model.station());
    writeLine(line);
}

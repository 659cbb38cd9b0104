#include "cli/MessageJson.h"

#include "cli/SkyTable.h"
#include "rtcm/BitReader.h"
#include "rtcm/MessageCatalogue.h"
#include "monitor/MonitorText.h"

#include <QString>

#include <cstdio>

namespace {

void field(std::string& line, const char* name, const std::string& value) {
    line += ",\"";
    line += name;
    line += "\":";
    line += value;
}

// The model's station, when the message just read is what set it.
void stationPosition(std::string& line, const StreamModel::Station& station, int positionMessage, int decimals) {
    if (station.positionMessage != positionMessage || !station.position) return;
    field(line, "x", fixed(station.position->x, decimals));
    field(line, "y", fixed(station.position->y, decimals));
    field(line, "z", fixed(station.position->z, decimals));
    if (positionMessage == 1006 && station.antennaHeight) field(line, "h", fixed(*station.antennaHeight, 4));
}

}  // namespace

std::string jsonString(const std::string& text) {
    // JSON is UTF-8: a byte that starts no valid sequence (a file name in another encoding) shows
    // as U+FFFD, so every reader still takes the line.
    const QByteArray utf8 = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toUtf8();
    std::string out = "\"";
    for (const char c : utf8) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
            out += escaped;
        } else {
            out += c;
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

void MessageJson::rtcm3Message(const std::uint8_t* message, std::size_t length, const StreamModel& model) {
    BitReader bits(message, length);
    const int type = static_cast<int>(bits.unsignedBits(12));
    const int station = static_cast<int>(bits.unsignedBits(12));
    std::string line = head("RTCM3");
    field(line, "type", std::to_string(type));
    field(line, "length", std::to_string(length));
    if (rtcm3Facts(type).stationId && !bits.overrun()) field(line, "station_id", std::to_string(station));
    if (type == 1005 || type == 1006) stationPosition(line, model.station(), type, 4);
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
    if (header.type == 3) stationPosition(line, model.station(), 3, 2);
    writeLine(line);
}

// One JSON object per line for each message the stream monitor decodes, in the form gpsd's
// `gpsdecode -j` prints, so scripts written for it read ours: "class" ("RTCM3"/"RTCM2"),
// "device", "type", "length" (RTCM 3: bytes of the message; RTCM 2: data words), "station_id"
// where the message carries one, RTCM 2's "zcount", "seqnum" and "station_health"; the station
// position "x", "y", "z" of 1005, 1006 (with the antenna height "h") and RTCM 2 type 3, with 1005's
// and 1006's "system", "refstation" and "sro"; the descriptors "desc", "setup_id", "serial",
// "receiver", "firmware" of 1007, 1008 and 1033; 1029's "mjd", "sec", "len", "units" and "msg".
// What gpsd leaves undecoded is named in its manner: an MSM's epoch ("tow", GLONASS "dow" and
// "tod") and "satellites", each with "ident", "name" and "signals" ("id", "code", and "CNR" where
// the level carries it); an ephemeris's "ident", "week", "iode", "toe", "toc", "health", "sqrt_a"
// and "e" (GLONASS: "ident", "channel", "tb", "health"); 1033's "receiver_serial".
// Every string from the stream is escaped and valid UTF-8.
// With a clock, each line also says when its message arrived, as "time" after "device"; without,
// the lines are gpsdecode's own. Each line is flushed as it is written, so a pipeline reads every
// message as it is decoded.
#pragma once

#include "monitor/StreamMonitor.h"
#include "platform/Clock.h"
#include "rtcm/MsmMessage.h"

#include <chrono>

#include <ostream>
#include <string>

class MessageJson final : public StreamMonitor::Observer {
public:
    // `arrivalClock`, when given, stamps each line with its "time"; it must outlive this.
    MessageJson(std::ostream& out, const std::string& device, const Clock* arrivalClock);

    void rtcm3Message(const std::uint8_t* message, std::size_t length, const StreamModel& model) override;
    void rtcm2Message(const Rtcm2WordReader::Message& message, const StreamModel& model) override;
    // A {"class":"SKY"} line: the sky table as it stands at `now`.
    void sky(const StreamModel& model, StreamModel::TimePoint now);

private:
    // The line's opening: class, device and the time of arrival.
    std::string head(const char* messageClass) const;
    void writeLine(std::string& line);

    MsmMessage msm_;  // read in place: it is too large to make for each message
    std::ostream& out_;
    std::string device_;  // as a JSON string, made once
    const Clock* arrivalClock_;
};

// `text` as a JSON string, quotes included, in printable ASCII: every other character escaped,
// bytes that are not UTF-8 shown as U+FFFD.
std::string jsonString(const std::string& text);

// An instant in ISO 8601 UTC to the millisecond, as gpsd writes its times: "2026-12-18T02:10:00.123Z".
std::string isoUtcText(std::chrono::system_clock::time_point time);

// One JSON object per line for each message the stream monitor decodes, in the form gpsd's
// `gpsdecode -j` prints, so scripts written for it read ours: "class" ("RTCM3"/"RTCM2"),
// "device", "type", "length" (RTCM 3: bytes of the message; RTCM 2: data words), "station_id"
// where the message carries one, RTCM 2's "zcount", "seqnum" and "station_health", and the
// station position "x", "y", "z" (with 1006's antenna height "h") of 1005, 1006 and RTCM 2 type 3.
// With a clock, each line also says when its message arrived, as "time" after "device"; without,
// the lines are gpsdecode's own. Each line is flushed as it is written, so a pipeline reads every
// message as it is decoded.
#pragma once

#include "monitor/StreamMonitor.h"
#include "platform/Clock.h"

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

    std::ostream& out_;
    std::string device_;  // as a JSON string, made once
    const Clock* arrivalClock_;
};

// `text` as a JSON string, quotes included: control characters escaped, bytes that are not
// UTF-8 shown as U+FFFD.
std::string jsonString(const std::string& text);

// An instant in ISO 8601 UTC to the millisecond, as gpsd writes its times: "2026-12-18T02:10:00.123Z".
std::string isoUtcText(std::chrono::system_clock::time_point time);

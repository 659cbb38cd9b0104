// One JSON object per line for each message the stream monitor decodes, in the form gpsd's
// `gpsdecode -j` prints, so scripts written for it read ours: "class" ("RTCM3"/"RTCM2"),
// "device", "type", "length" (RTCM 3: bytes of the message; RTCM 2: data words), "station_id"
// where the message carries one, RTCM 2's "zcount", "seqnum" and "station_health", and the
// station position "x", "y", "z" (with 1006's antenna height "h") of 1005, 1006 and RTCM 2 type 3.
#pragma once

#include "monitor/StreamMonitor.h"

#include <ostream>
#include <string>

class MessageJson final : public StreamMonitor::Observer {
public:
    MessageJson(std::ostream& out, const std::string& device);

    void rtcm3Message(const std::uint8_t* message, std::size_t length, const StreamModel& model) override;
    void rtcm2Message(const Rtcm2WordReader::Message& message, const StreamModel& model) override;

private:
    std::ostream& out_;
    std::string device_;  // as a JSON string, made once
};

// `text` as a JSON string, quotes included: control characters escaped, bytes that are not
// UTF-8 shown as U+FFFD.
std::string jsonString(const std::string& text);

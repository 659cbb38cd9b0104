// A listener that writes down every reception event the session reports, in order, as short
// texts ("connecting", "started caster", "ended refused: <detail>", "reconnecting silence"), so a
// test compares the whole story at once.
#pragma once

#include "caster/ReceptionListener.h"

#include <string>
#include <vector>

struct ReceptionRecorder : ReceptionListener {
    std::vector<std::string> events;

    void connecting() override { events.emplace_back("connecting"); }
    void started(ReceptionSource source) override {
        events.emplace_back(source == ReceptionSource::Caster ? "started caster" : "started recording");
    }
    void ended(const ReceptionEnd& end) override {
        events.push_back("ended " + reasonName(end.reason) + ": " + end.detail);
    }
    void reconnecting(ReconnectCause cause) override {
        events.emplace_back(cause == ReconnectCause::Silence ? "reconnecting silence" : "reconnecting lost");
    }

    static std::string reasonName(ReceptionEndReason reason) {
        switch (reason) {
            case ReceptionEndReason::UnusableInput:
                return "unusable input";
            case ReceptionEndReason::ConnectFailed:
                return "connect failed";
            case ReceptionEndReason::Refused:
                return "refused";
            case ReceptionEndReason::NoMountpoint:
                return "no mountpoint";
            case ReceptionEndReason::Stopped:
                return "stopped";
            case ReceptionEndReason::AssistanceComplete:
                return "assistance complete";
            case ReceptionEndReason::PlaybackEnded:
                return "playback ended";
        }
        return "?";
    }
};

// What happened to the reception, as the NTRIP session tells the parts that listen: an operator's
// connect under way, the reception started (from the caster or a recording), ended with a reason
// and its detail, or the watchdog opening the connection anew, which goes on with the same
// reception. The window shows these as its controls; satprobe as its messages and exit codes.
#pragma once

#include <string>

// Where the stream of a reception comes from.
enum class ReceptionSource { Caster, Recording };

// Why a reception ended, or why an operator's connect never became one.
enum class ReceptionEndReason {
    UnusableInput,       // the connect found the caster fields or the proxy unusable; detail: its log line
    ConnectFailed,       // no connection to the caster; detail: the log line that says why
    Refused,             // the caster refused the request; detail: the caster's reply line
    NoMountpoint,        // the caster answered with its sourcetable; detail: the mountpoint asked for
    Stopped,             // the operator's "Остановить"
    AssistanceComplete,  // the assisted stream's set is complete
    PlaybackEnded,       // the recording has been played to its end; detail: its file name
};

struct ReceptionEnd {
    ReceptionEndReason reason;
    std::string detail;
};

// Why the watchdog opens the connection anew.
enum class ReconnectCause {
    Silence,         // the connection is up but nothing arrived for the watchdog's whole wait
    ConnectionLost,  // the caster closed or reset the connection, or the last attempt failed
};

class ReceptionListener {
public:
    virtual ~ReceptionListener() = default;
    // An operator's connect has begun; its outcome is started() or ended().
    virtual void connecting() {}
    virtual void started(ReceptionSource) {}
    virtual void ended(const ReceptionEnd&) {}
    virtual void reconnecting(ReconnectCause) {}
};

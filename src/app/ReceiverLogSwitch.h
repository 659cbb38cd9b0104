// The receiver group's "Записывать ответы приёмника": while it is checked and the port is open,
// every byte the receiver sends goes to "receiver-YYYYMMDD-HHMMSS.log" in the working directory,
// with RTKLIB's time tags beside it (".tag"), so that str2str replays it at the receiver's pace.
// Each opening of the port (or checking the box while it is open) starts a new pair; past 100 MB
// the pair moves to ".1" and goes on. A file that cannot be written is said in the log and the
// box unchecked.
#pragma once

#include "app/QtControls.h"
#include "platform/Clock.h"
#include "receiver/ReceiverLog.h"
#include "receiver/ReceiverPort.h"

#include <optional>
#include <string>

class ReceiverLogSwitch {
public:
    static constexpr std::uint64_t kBound = 100ull << 20;

    // `controls`, `port` and `clock` outlive the switch. The check box "RxLogCheckBox" is its
    // choice.
    ReceiverLogSwitch(QtControls& controls, ReceiverPort& port, const Clock& clock);
    ~ReceiverLogSwitch();

    // Follows the choice and the port: starts a log when both say so, ends it when either does not.
    void follow();

    // The file being written, or nothing.
    std::optional<std::string> file() const;

private:
    void stop();

    QtControls& controls_;
    ReceiverPort& port_;
    const Clock& clock_;
    std::optional<ReceiverLog> log_;
    std::string path_;
};

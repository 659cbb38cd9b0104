// The further receivers of the window's TTFF series, beside the main window's own: each a serial
// port with line settings of its own and a label, with the frame reader, fix monitor and assisted
// transfer of a receiver, sending the main window's assistance store with the Assisted page's
// choices. They join the series after the main window's receiver, in their order, and join it
// again whenever the list changes between series. The main window's receiver is in the series
// while its port is open, and always when there is no further receiver, so that a series over
// further receivers alone records no cycles of a port nobody opened.
//
// They have no controls of their own: the Assisted page is only read; the time to first fix goes
// to the series; what would be a message box (a port that does not open, a field of the page that
// does not parse) is written to the operator's log instead, so that one receiver never blocks the
// window. Of all they would log, only their ports' events and those messages reach the operator's
// log, each line beginning with the receiver's label: several receivers' transfers and polls would
// otherwise bury the main receiver's lines. Their timers are named as the main window's behind a
// prefix of their own ("TtffReceiver2Check88Timer"), so that each control name still finds one timer.
#pragma once

#include "assist/AssistStore.h"
#include "assist/AssistedPageView.h"
#include "assist/TtffCampaign.h"
#include "platform/Clock.h"
#include "platform/OperatorLogView.h"
#include "receiver/FixedLinePortView.h"
#include "receiver/ReceiverPort.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class AssistedReceiver;
class QObject;

// A further receiver's port, its line settings and its label.
struct TtffReceiverLine {
    std::string port;
    std::string baudRate = FixedLinePortView::kDefaultBaudRate;
    std::string parity = "None";  // "None" or "Odd"
    std::string label;            // empty: the port's name stands for it

    // The label the series, the reports and the history use.
    std::string shownLabel() const { return label.empty() ? port : label; }
    bool sameLineAs(const TtffReceiverLine& other) const {
        return port == other.port && baudRate == other.baudRate && parity == other.parity;
    }
};

class TtffReceivers {
public:
    // The receivers join `campaign` after `main`, the main window's receiver, which has joined it
    // already; their timers are children of `timerOwner`. Everything given outlives this.
    TtffReceivers(TtffCampaign& campaign, AssistedReceiver& main, const AssistedPageView& page,
                  const AssistStore& store, OperatorLogView& log, const Clock& clock, QObject& timerOwner);
    ~TtffReceivers();
    TtffReceivers(const TtffReceivers&) = delete;
    TtffReceivers& operator=(const TtffReceivers&) = delete;

    int count() const { return static_cast<int>(receivers_.size()); }
    const TtffReceiverLine& line(int index) const;
    bool isOpen(int index) const;
    // Why the receiver's port went away or did not open, the last time it did; empty once it
    // opens, and after the operator closed it.
    const std::string& loss(int index) const;
    bool anyOpen() const;

    // Adds a receiver, its port closed, at the end of the list; false while a series runs.
    bool add(TtffReceiverLine line);
    // Closes the receiver's port and removes it; false while a series runs.
    bool remove(int index);
    // Gives the receiver new line settings and label. The line changes only while its port is
    // closed, the label only between series; false when neither may change now.
    bool setLine(int index, TtffReceiverLine line);
    // Opens or closes the receiver's port, between series or during one: a port lost in a cycle
    // can be opened again for the next.
    void open(int index);
    void close(int index);

    // Runs after a receiver's port opened, closed or went away, and after the list changed.
    void onChange(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }

    // Lets the series hold the main window's receiver, when it takes part, and then these, in
    // their order; before a series starts, as the ports are open then. Nothing while one runs.
    void arrange();

private:
    class Receiver;
    std::unique_ptr<Receiver> make(TtffReceiverLine line);
    void notify();

    TtffCampaign& campaign_;
    AssistedReceiver& main_;
    bool mainJoined_ = true;  // the series' first receiver is the main window's
    const AssistedPageView& page_;
    const AssistStore& store_;
    OperatorLogView& log_;
    const Clock& clock_;
    QObject& timerOwner_;
    int made_ = 0;  // receivers made so far: each one's timers take the next number
    std::vector<std::unique_ptr<Receiver>> receivers_;
    std::vector<std::function<void()>> listeners_;
};

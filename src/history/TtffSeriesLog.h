// Keeps every TTFF series that ends: it watches the series and, each time one stops, stores each
// receiver's part that has at least one ended cycle as a series of its own, with the label of the
// receiver or firmware under test and the receiver's port, all under one run id, then tells its
// listeners what came of each. It also holds where the series go:
// the per-user SQLite file, or a lab's PostgreSQL server once one is set; series the server
// cannot take yet wait in the SQLite file's spool and are sent once it is back. The database work runs
// on the worker's thread, so a series ends at once and its listeners hear of it later, on the
// thread that made the log, through its event loop. A front end with or without a window wires
// it to the series it runs.
#pragma once

#include "assist/TtffCampaign.h"
#include "history/TtffHistoryWorker.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

class TtffSeriesLog {
public:
    // Called after each series that ended, with the stored record or why it could not be stored.
    using StoredListener = std::function<void(const TtffSeriesRecord&, const std::optional<HistoryError>&)>;

    // `port` names the port of a receiver that names none itself as the series ends, and the
    // label set here labels a receiver without a label of its own; `sqliteFile` is the store when no
    // server is set and the spool of series waiting for one; `log` hears of series still being
    // written when the log goes and of a connection in the clear.
    TtffSeriesLog(TtffCampaign& campaign, const Clock& clock, std::function<std::string()> port, std::string sqliteFile,
                  TtffHistoryWorker::Log log = {});

    void setLabel(std::string label) { label_ = std::move(label); }
    const std::string& label() const { return label_; }

    // A PostgreSQL URL, or empty for the SQLite file; a `password` given apart takes the place
    // of one in the URL. A URL that does not parse changes nothing.
    std::optional<HistoryError> setDatabase(const std::string& url, const std::string& password = {});
    // Where the series go now.
    const DatabaseTarget& target() const { return worker_.target(); }
    // The store the series go to, for reading them without waiting.
    TtffHistoryWorker& worker() { return worker_; }

    void onStored(StoredListener listener) { listeners_.push_back(std::move(listener)); }

private:
    void SeriesChanged();

    TtffCampaign& campaign_;
    const Clock& clock_;
    std::function<std::string()> port_;
    std::string sqliteFile_;
    std::string label_;
    std::vector<StoredListener> listeners_;
    bool wasRunning_ = false;
    // Last, so it goes first: no answer of it can reach a member already gone.
    TtffHistoryWorker worker_;
};

// The store of TTFF series driven from a thread of its own, so that a slow or unreachable
// database never holds up the window. Requests (store a series, read the labels, list the series
// of a label, load series or a run's series with their cycles, switch the database) are queued
// and done one after another, in the order they were made, by one TtffHistory that lives on that
// thread with its Qt SQL connection (a connection belongs to the thread that opens it). Each
// answer comes back as a queued call on the thread that made the worker, in the same order. A
// series stored while a read runs waits its turn behind it and is kept. With the per-user SQLite
// file as its spool, a series for a server that is down waits there and is sent once the server
// is back. When the worker goes, reads still waiting are dropped but every queued store, and
// every switch queued before it, is done; the wait for them is bounded, and when it runs out the
// stores not begun are kept in the spool for the next run (and the one under way is there
// already), with a line in the log. TtffHistory stays the synchronous way to the same store, for
// a front end that may block.
#pragma once

#include "history/DatabaseTarget.h"
#include "history/HistoryError.h"
#include "history/TtffHistory.h"
#include "history/TtffSeriesRecord.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QObject;
class QThread;

class TtffHistoryWorker {
public:
    using Log = std::function<void(const std::string&)>;
    using Stored = std::function<void(const TtffSeriesRecord&, const std::optional<HistoryError>&)>;
    template <class T>
    using Answer = std::function<void(const HistoryResult<T>&)>;

    // How long the worker's end waits for the stores still queued.
    static constexpr std::chrono::milliseconds kShutdownBound{15000};

    // `spoolFile` is the per-user SQLite file that keeps series waiting for a server (none when
    // empty); `log` hears the line of a shutdown wait that ran out and of a connection in the
    // clear (qWarning when not given).
    explicit TtffHistoryWorker(DatabaseTarget target, std::string spoolFile = {}, Log log = {},
                               std::chrono::milliseconds shutdownBound = kShutdownBound);
    ~TtffHistoryWorker();
    TtffHistoryWorker(const TtffHistoryWorker&) = delete;
    TtffHistoryWorker& operator=(const TtffHistoryWorker&) = delete;

    // The database of the latest switch: where the requests made from now on go.
    const DatabaseTarget& target() const { return target_; }
    void setTarget(DatabaseTarget target);

    // Stores the series whole or not at all; `done` gets it with its id set, or why not.
    void store(TtffSeriesRecord record, Stored done);
    // The labels in use, in order.
    void labels(Answer<std::vector<std::string>> done);
    // The stored series, the latest first, without cycles; only those with `label` when given.
    void list(std::optional<std::string> label, Answer<std::vector<TtffSeriesRecord>> done);
    // The series of these ids with their cycles, in the same order; the first failure ends it.
    void load(std::vector<std::string> ids, Answer<std::vector<TtffSeriesRecord>> done);
    // Every series of one run with its cycles, in the order they were stored.
    void loadRun(std::string runId, Answer<std::vector<TtffSeriesRecord>> done);
    // How many series wait in the spool for the database of the latest switch.
    void waiting(Answer<int> done);

private:
    struct State;
    // Work done on the worker's thread over its store (which a switch replaces); what it returns,
    // when anything, is called back on the worker's owner's thread.
    using Work = std::function<std::function<void()>(std::unique_ptr<TtffHistory>&)>;
    enum class Kind { Read, Write };

    void enqueue(Kind kind, Work work, std::optional<TtffSeriesRecord> series = std::nullopt);
    static void serve(const std::shared_ptr<State>& state);

    DatabaseTarget target_;
    Log log_;
    std::chrono::milliseconds shutdownBound_;
    std::unique_ptr<QObject> replies_;
    std::shared_ptr<State> state_;
    std::unique_ptr<QThread> thread_;
};

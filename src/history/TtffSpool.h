// The local spool of series that could not reach their server yet: a table in the per-user SQLite
// file, one row per series under the server it is meant for, in the order they were added. A
// series is added before it is first sent and removed once its server holds it, so it survives a
// dropped server, a bench that stops and a power cut; sending it twice stores it once, as the
// server keeps each series under its id. Like a TtffHistory, a spool belongs to the thread that
// made it; two spools on one file (two threads, two benches) take turns through SQLite's lock.
#pragma once

#include "history/HistoryError.h"
#include "history/TtffHistory.h"
#include "history/TtffSeriesRecord.h"

#include <QString>

#include <string>
#include <vector>

class TtffSpool {
public:
    explicit TtffSpool(std::string file);
    ~TtffSpool();
    TtffSpool(const TtffSpool&) = delete;
    TtffSpool& operator=(const TtffSpool&) = delete;

    const std::string& file() const { return file_; }

    // Keeps `record` for `server` (a target's shown()), giving it an id when it has none; adding
    // a series already waiting changes nothing.
    std::optional<HistoryError> add(TtffSeriesRecord& record, const std::string& server);
    // The series waiting for `server`, the first added first.
    HistoryResult<std::vector<TtffSeriesRecord>> waiting(const std::string& server);
    // How many series wait for `server`.
    HistoryResult<int> count(const std::string& server);
    // Forgets the series of `id`, once its server holds it.
    std::optional<HistoryError> remove(const std::string& id);

private:
    std::optional<HistoryError> open();

    std::string file_;
    QString connection_;
    bool open_ = false;
};

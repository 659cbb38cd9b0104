// The store of finished TTFF series over Qt SQL: an SQLite file by default, a PostgreSQL server
// for a lab whose benches all write to one database. The schema (a version table, the series,
// their cycles) is the same on both engines and is made on first use; each series is written in
// one transaction under a key made here, so benches that write at the same time lose nothing and
// never collide. Every value goes through bound parameters. A store belongs to the thread that
// made it, as its Qt SQL connection does.
#pragma once

#include "history/DatabaseTarget.h"
#include "history/HistoryError.h"
#include "history/TtffSeriesRecord.h"

#include <QString>

#include <optional>
#include <string>
#include <vector>

template <class T>
struct HistoryResult {
    T value{};
    std::optional<HistoryError> error;
    bool ok() const { return !error; }
};

class TtffHistory {
public:
    static constexpr int kSchemaVersion = 1;

    explicit TtffHistory(DatabaseTarget target);
    ~TtffHistory();
    TtffHistory(const TtffHistory&) = delete;
    TtffHistory& operator=(const TtffHistory&) = delete;

    // The per-user SQLite file: "ttff-history.sqlite" in the bench's data folder.
    static std::string DefaultFile();

    const DatabaseTarget& target() const { return target_; }

    // Connects and makes the schema when it is missing; an SQLite file and its folder are made
    // private to the user first. Done by the other calls when not done yet.
    std::optional<HistoryError> open();
    // Stores the series whole or not at all; sets its id.
    std::optional<HistoryError> store(TtffSeriesRecord& record);
    // The stored series, the latest first, with their statistics but without cycles; only those
    // with `label` when it is given.
    HistoryResult<std::vector<TtffSeriesRecord>> list(const std::optional<std::string>& label = std::nullopt);
    // The labels in use, in order.
    HistoryResult<std::vector<std::string>> labels();
    // One stored series with its cycles.
    HistoryResult<TtffSeriesRecord> load(const std::string& id);

private:
    std::optional<HistoryError> makeSchema();

    DatabaseTarget target_;
    QString connection_;
    bool open_ = false;
};

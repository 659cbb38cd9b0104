// The store of finished TTFF series over Qt SQL: an SQLite file by default, a PostgreSQL server
// for a lab whose benches all write to one database. The schema (a version table, the series,
// their cycles) is the same on both engines and is made on first use, after its version is read:
// a database of a later schema is never altered, and one already made is only read, so a
// read-only file can still be listed. Each series is written in one transaction under its id,
// made once, so benches that write at the same time never collide and a series sent twice is
// stored once. Every value goes through bound parameters. A statement that fails closes the
// connection and the next call opens it again (within the target's connect timeout); a call that
// finds the connection dropped since the last one tries once more on a new one. With a spool,
// every series for a server waits there until the server holds it and is sent, in order, before
// each later call. The series of receivers measured side by side in one run share its id and are
// read back together. A store belongs to the thread that made it, as its Qt SQL connection does.
#pragma once

#include "history/DatabaseTarget.h"
#include "history/HistoryError.h"
#include "history/TtffSeriesRecord.h"

#include <QString>

class QSqlError;

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

template <class T>
struct HistoryResult {
    T value{};
    std::optional<HistoryError> error;
    bool ok() const { return !error; }
};

class TtffSpool;

class TtffHistory {
public:
    static constexpr int kSchemaVersion = 3;
    // Hears the lines the operator should see although nothing failed (a connection in the clear).
    using Notice = std::function<void(const std::string&)>;

    // `spoolFile`, when given, is the per-user SQLite file whose spool keeps series for a server.
    explicit TtffHistory(DatabaseTarget target, std::string spoolFile = {}, Notice notice = {});
    ~TtffHistory();
    TtffHistory(const TtffHistory&) = delete;
    TtffHistory& operator=(const TtffHistory&) = delete;

    // The per-user SQLite file: "ttff-history.sqlite" in the bench's data folder.
    static std::string DefaultFile();
    // A new key for a series, unique across benches.
    static std::string NewSeriesId();

    const DatabaseTarget& target() const { return target_; }

    // Connects and makes the schema when it is missing; an SQLite file and its folder are made
    // private to the user first. Done by the other calls when not done yet.
    std::optional<HistoryError> open();
    // Stores the series whole or not at all; sets its id. With a spool, a series for a server is
    // kept there first (under the id it then has): one the server cannot take yet is the error
    // of kind Spooled.
    std::optional<HistoryError> store(TtffSeriesRecord& record);
    // Keeps a series for a server in the spool (giving it an id when it has none) ahead of its
    // store; nothing for an SQLite file or without a spool.
    std::optional<HistoryError> keep(TtffSeriesRecord& record);
    // Sends the series waiting in the spool for this server, in order; stops at the first that
    // cannot be sent.
    std::optional<HistoryError> sendWaiting();
    // How many series wait in the spool for this server (none without a spool).
    HistoryResult<int> waiting();
    // The stored series, the latest first (those of one run side by side, in the order stored),
    // with their run id and statistics but without cycles; only those with `label` when it is given.
    HistoryResult<std::vector<TtffSeriesRecord>> list(const std::optional<std::string>& label = std::nullopt);
    // The labels in use, in order.
    HistoryResult<std::vector<std::string>> labels();
    // One stored series with its cycles.
    HistoryResult<TtffSeriesRecord> load(const std::string& id);
    // Every series of one run with its cycles, in the order they were stored (one per receiver).
    HistoryResult<std::vector<TtffSeriesRecord>> loadRun(const std::string& runId);

private:
    std::optional<HistoryError> makeSchema();
    void reportPlainConnection();
    // The error of a failed statement, after the connection it failed on is closed.
    HistoryError fail(HistoryError::Kind kind, const QSqlError& error);
    void close();
    // `call`, and once more when it failed on a connection that was open before it began.
    template <class Call>
    auto reconnecting(Call call) -> decltype(call());
    std::optional<HistoryError> storeNow(TtffSeriesRecord& record);
    HistoryResult<std::vector<TtffSeriesRecord>> listNow(const std::optional<std::string>& label);
    HistoryResult<std::vector<std::string>> labelsNow();
    HistoryResult<TtffSeriesRecord> loadNow(const std::string& id);
    HistoryResult<std::vector<TtffSeriesRecord>> loadRunNow(const std::string& runId);
    // Reads the cycles of each of `series` into it; the error of the read that failed.
    std::optional<HistoryError> readCycles(std::vector<TtffSeriesRecord>& series);

    DatabaseTarget target_;
    std::unique_ptr<TtffSpool> spool_;
    Notice notice_;
    QString connection_;
    bool open_ = false;
};

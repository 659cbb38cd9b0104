/*
 * Keeps unsent series as JSON rows in an SQLite table, each tagged with the server it is meant
 * for. Every operation first goes through open(), which connects, checks the file's schema version
 * and creates the table once, then runs a single prepared statement. Errors are returned to the
 * caller, not thrown.
 */
#include "history/TtffSpool.h"

#include "history/PrivateSqliteFile.h"
#include "history/SchemaVersion.h"
#include "history/SqlFailure.h"
#include "history/TtffSeriesJson.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>

// Qt keeps connections in a process-wide table by name, so a random suffix keeps two spools on one
// file from sharing a connection. Nothing is opened yet.
TtffSpool::TtffSpool(std::string file)
    : file_(std::move(file)),
      connection_(QStringLiteral("ttff-spool-") + QUuid::createUuid().toString(QUuid::WithoutBraces)) {}

TtffSpool::~TtffSpool() {
    if (QSqlDatabase::contains(connection_)) {
        // The handle is a temporary that is gone by the end of this statement, since
        // removeDatabase() must not run while a handle to the connection is alive. The `false`
        // keeps database() from opening it just to close it.
        QSqlDatabase::database(connection_, false).close();
        QSqlDatabase::removeDatabase(connection_);
    }
}

// After a failure `open_` stays false, so the next operation tries again from the start.
std::optional<HistoryError> TtffSpool::open() {
    if (open_) return std::nullopt;
    if (auto error = preparePrivateSqliteFile(file_)) return error;
    // A retry finds the connection already registered with its file name and options and reuses
    // it.
    if (!QSqlDatabase::contains(connection_)) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection_);
        db.setDatabaseName(QString::fromStdString(file_));
        // Waits up to 30000 ms for another connection's lock before a statement fails as busy.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=30000"));
    }
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    if (!db.isValid()) return HistoryError{HistoryError::Kind::CannotOpen, "нет драйвера Qt SQL для SQLite"};
    if (!db.open()) return sqlFailure(HistoryError::Kind::CannotOpen, db.lastError());
    QSqlQuery q(db);
    // The file of a later release is left as it is, its spool included.
    const auto found = schemaVersion(q, true);
    std::optional<HistoryError> refused;
    if (const auto* error = std::get_if<QSqlError>(&found))
        refused = sqlFailure(HistoryError::Kind::CannotOpen, *error);
    else
        refused = newerSchema(std::get<std::optional<int>>(found));
    // The version is checked before CREATE TABLE, so a refused file gets no new table. Closing it
    // lets a later call look at the version afresh.
    if (refused) {
        db.close();
        return refused;
    }
    // AUTOINCREMENT never hands out a used `seq` again, so ordering by it stays the order of
    // adding even after rows are deleted. The UNIQUE id is what lets add() ignore a repeat.
    if (!q.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS ttff_spool (seq INTEGER PRIMARY KEY AUTOINCREMENT,"
                               " server TEXT NOT NULL, series_id TEXT NOT NULL UNIQUE, series TEXT NOT NULL)"))) {
        const HistoryError error = sqlFailure(HistoryError::Kind::CannotOpen, q.lastError());
        db.close();
        return error;
    }
    open_ = true;
    return std::nullopt;
}

std::optional<HistoryError> TtffSpool::add(TtffSeriesRecord& record, const std::string& server) {
    if (auto error = open()) return error;
    // The id must be set before the record is serialised, as the JSON carries it too. The caller's
    // record is changed, so it can later pass the same id to remove().
    if (record.id.empty()) record.id = TtffHistory::NewSeriesId();
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    // For an id already present the first row stays as it was, server and content included, and
    // the call still succeeds.
    if (!q.prepare(QStringLiteral("INSERT OR IGNORE INTO ttff_spool (server, series_id, series) VALUES (?, ?, ?)")))
        return sqlFailure(HistoryError::Kind::CannotWrite, q.lastError());
    q.addBindValue(QString::fromStdString(server));
    q.addBindValue(QString::fromStdString(record.id));
    q.addBindValue(QString::fromStdString(seriesToJson(record)));
    if (!q.exec()) return sqlFailure(HistoryError::Kind::CannotWrite, q.lastError());
    return std::nullopt;
}

HistoryResult<std::vector<TtffSeriesRecord>> TtffSpool::waiting(const std::string& server) {
    HistoryResult<std::vector<TtffSeriesRecord>> result;
    if ((result.error = open())) return result;
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    // Rows are read once from first to last, so Qt need not cache them.
    q.setForwardOnly(true);
    if (!q.prepare(QStringLiteral("SELECT series_id, series FROM ttff_spool WHERE server = ? ORDER BY seq"))) {
        result.error = sqlFailure(HistoryError::Kind::CannotRead, q.lastError());
        return result;
    }
    q.addBindValue(QString::fromStdString(server));
    if (!q.exec()) {
        result.error = sqlFailure(HistoryError::Kind::CannotRead, q.lastError());
        return result;
    }
    while (q.next()) {
        auto record = seriesFromJson(q.value(1).toString().toStdString());
        if (!record) {
            result.error = HistoryError{HistoryError::Kind::CannotRead,
                                        "серия " + q.value(0).toString().toStdString() + " в очереди повреждена"};
            // A damaged row ends the read: the error is set while `value` holds the series before
            // it, so callers must look at the error first.
            return result;
        }
        result.value.push_back(std::move(*record));
    }
    return result;
}

HistoryResult<int> TtffSpool::count(const std::string& server) {
    HistoryResult<int> result;
    if ((result.error = open())) return result;
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    if (!q.prepare(QStringLiteral("SELECT COUNT(*) FROM ttff_spool WHERE server = ?"))) {
        result.error = sqlFailure(HistoryError::Kind::CannotRead, q.lastError());
        return result;
    }
    q.addBindValue(QString::fromStdString(server));
    // COUNT(*) yields one row even when nothing matches, so an empty queue gives 0 and a missing
    // row is treated as a read failure.
    if (!q.exec() || !q.next()) {
        result.error = sqlFailure(HistoryError::Kind::CannotRead, q.lastError());
        return result;
    }
    result.value = q.value(0).toInt();
    return result;
}

// Deletes by id alone, whatever the server. An id that is not in the table deletes no row and
// still counts as success, so a removal can be repeated.
std::optional<HistoryError> TtffSpool::remove(const std::string& id) {
    if (auto error = open()) return error;
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    if (!q.prepare(QStringLiteral("DELETE FROM ttff_spool WHERE series_id = ?")))
        return sqlFailure(HistoryError::Kind::CannotWrite, q.lastError());
    q.addBindValue(QString::fromStdString(id));
    if (!q.exec()) return sqlFailure(HistoryError::Kind::CannotWrite, q.lastError());
    return std::nullopt;
}

#include "history/TtffHistory.h"

#include "history/PrivateSqliteFile.h"
#include "history/SchemaVersion.h"
#include "history/SqlFailure.h"
#include "history/TtffSpool.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QUuid>
#include <QVariant>

#include <algorithm>
#include <cstdio>
#include <variant>
#include <initializer_list>
#include <vector>

namespace {

// The same statements on both engines: TEXT keys made by the writer, DOUBLE PRECISION values.
// The first schema, as the first release made it; every later version is a step from it below, so
// a new database and one of an earlier release end in the same tables.
const char* const kSchema[] = {
    "CREATE TABLE IF NOT EXISTS ttff_schema (version INTEGER NOT NULL)",
    "CREATE TABLE IF NOT EXISTS ttff_series ("
    " id TEXT PRIMARY KEY, label TEXT NOT NULL, port TEXT NOT NULL, started TEXT NOT NULL, ended TEXT NOT NULL,"
    " planned_cycles INTEGER NOT NULL, pause_s INTEGER NOT NULL, wait_limit_s INTEGER NOT NULL,"
    " assisted INTEGER NOT NULL, criterion_percentile DOUBLE PRECISION NOT NULL,"
    " criterion_limit_s DOUBLE PRECISION NOT NULL, cycles INTEGER NOT NULL, fixes INTEGER NOT NULL,"
    " timeouts INTEGER NOT NULL, mean_s DOUBLE PRECISION, median_s DOUBLE PRECISION, stdev_s DOUBLE PRECISION,"
    " p68_s DOUBLE PRECISION, p95_s DOUBLE PRECISION, min_s DOUBLE PRECISION, max_s DOUBLE PRECISION,"
    " verdict TEXT NOT NULL, reached_s DOUBLE PRECISION)",
    "CREATE TABLE IF NOT EXISTS ttff_cycle ("
    " series_id TEXT NOT NULL REFERENCES ttff_series (id), number INTEGER NOT NULL, started TEXT NOT NULL,"
    " assisted INTEGER NOT NULL, outcome TEXT NOT NULL, ttff_s DOUBLE PRECISION, PRIMARY KEY (series_id, number))",
    "CREATE INDEX IF NOT EXISTS ttff_series_label ON ttff_series (label)",
};

// The steps from each version to the next, from version 1 to 2 first. Version 2 keeps each
// fix's errors against the reference, its position and the coarse fixes before it, the accuracy
// gate, the criterion's distance, the reference's source and the errors' statistics. A series
// stored before has no errors: its new columns stay empty, its coarse fixes 0. Version 3 keeps
// the run a series was measured in beside other receivers, and its place among the run's series
// in the order they were stored; a series stored before runs has neither.
const std::vector<std::vector<const char*>> kSteps = {
    {
        "ALTER TABLE ttff_series ADD COLUMN accuracy_m DOUBLE PRECISION",
        "ALTER TABLE ttff_series ADD COLUMN criterion_limit_m DOUBLE PRECISION",
        "ALTER TABLE ttff_series ADD COLUMN reference_source TEXT NOT NULL DEFAULT 'none'",
        "ALTER TABLE ttff_series ADD COLUMN h_err_median_m DOUBLE PRECISION",
        "ALTER TABLE ttff_series ADD COLUMN h_err_p68_m DOUBLE PRECISION",
        "ALTER TABLE ttff_series ADD COLUMN h_err_p95_m DOUBLE PRECISION",
        "ALTER TABLE ttff_series ADD COLUMN h_err_max_m DOUBLE PRECISION",
        "ALTER TABLE ttff_cycle ADD COLUMN coarse_fixes INTEGER NOT NULL DEFAULT 0",
        "ALTER TABLE ttff_cycle ADD COLUMN horizontal_error_m DOUBLE PRECISION",
        "ALTER TABLE ttff_cycle ADD COLUMN vertical_error_m DOUBLE PRECISION",
        "ALTER TABLE ttff_cycle ADD COLUMN receiver_rms_m DOUBLE PRECISION",
        "ALTER TABLE ttff_cycle ADD COLUMN latitude_deg DOUBLE PRECISION",
        "ALTER TABLE ttff_cycle ADD COLUMN longitude_deg DOUBLE PRECISION",
        "ALTER TABLE ttff_cycle ADD COLUMN height_m DOUBLE PRECISION",
    },
    {
        "ALTER TABLE ttff_series ADD COLUMN run_id TEXT",
        "ALTER TABLE ttff_series ADD COLUMN run_position INTEGER",
        "CREATE INDEX IF NOT EXISTS ttff_series_run ON ttff_series (run_id)",
    },
};

// A key of its own for the lock that makes the schema on PostgreSQL, one bench at a time.
constexpr const char* kSchemaLock = "SELECT pg_advisory_xact_lock(7248801)";

const char* const kSeriesColumns =
    "id, label, port, started, ended, planned_cycles, pause_s, wait_limit_s, assisted, criterion_percentile,"
    " criterion_limit_s, cycles, fixes, timeouts, mean_s, median_s, stdev_s, p68_s, p95_s, min_s, max_s, verdict,"
    " reached_s, accuracy_m, criterion_limit_m, reference_source, h_err_median_m, h_err_p68_m, h_err_p95_m,"
    " h_err_max_m, run_id";

// The series of one run side by side, in the order they were stored; series of no run by id.
const char* const kRunOrder = "COALESCE(run_id, ''), COALESCE(run_position, 0), id";

QString stamp(DateTime value) {
    const CalendarTime c = calendarFromDateTime(value);
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03d", c.year, c.month, c.day, c.hour, c.minute,
                  c.second, c.millisecond);
    return QString::fromLatin1(text);
}

DateTime fromStamp(const QString& text) {
    CalendarTime c;
    std::sscanf(text.toLatin1().constData(), "%d-%d-%d %d:%d:%d.%d", &c.year, &c.month, &c.day, &c.hour, &c.minute,
                &c.second, &c.millisecond);
    return dateTimeFromCalendar(c);
}

QVariant optionalValue(const std::optional<double>& value) {
    return value ? QVariant(*value) : QVariant(QMetaType::fromType<double>());
}

std::optional<double> optionalDouble(const QVariant& value) {
    if (value.isNull()) return std::nullopt;
    return value.toDouble();
}

bool run(QSqlQuery& query, const char* statement, std::initializer_list<QVariant> values = {}) {
    if (!query.prepare(QString::fromLatin1(statement))) return false;
    for (const QVariant& value : values) query.addBindValue(value);
    return query.exec();
}

TtffSeriesRecord seriesFrom(const QSqlQuery& q) {
    TtffSeriesRecord r;
    r.id = q.value(0).toString().toStdString();
    r.label = q.value(1).toString().toStdString();
    r.port = q.value(2).toString().toStdString();
    r.start = fromStamp(q.value(3).toString());
    r.end = fromStamp(q.value(4).toString());
    r.settings.cycles = q.value(5).toInt();
    r.settings.pauseSeconds = q.value(6).toInt();
    r.settings.waitLimitSeconds = q.value(7).toInt();
    r.settings.assisted = q.value(8).toInt() != 0;
    r.settings.criterion = {q.value(9).toDouble(), q.value(10).toDouble(), std::nullopt};
    TtffStatistics& s = r.statistics;
    s.cycles = q.value(11).toInt();
    s.fixes = q.value(12).toInt();
    s.timeouts = q.value(13).toInt();
    s.mean = optionalDouble(q.value(14));
    s.median = optionalDouble(q.value(15));
    s.standardDeviation = optionalDouble(q.value(16));
    s.percentile68 = optionalDouble(q.value(17));
    s.percentile95 = optionalDouble(q.value(18));
    s.minimum = optionalDouble(q.value(19));
    s.maximum = optionalDouble(q.value(20));
    const QString verdict = q.value(21).toString();
    r.verdict.decided = !verdict.isEmpty();
    r.verdict.pass = verdict == QLatin1String("pass");
    r.verdict.reached = optionalDouble(q.value(22));
    r.settings.accuracyMetres = optionalDouble(q.value(23));
    r.settings.criterion.limitMetres = optionalDouble(q.value(24));
    r.reference = referenceSourceNamed(q.value(25).toString().toStdString());
    s.errorMedian = optionalDouble(q.value(26));
    s.error68 = optionalDouble(q.value(27));
    s.error95 = optionalDouble(q.value(28));
    s.errorMaximum = optionalDouble(q.value(29));
    r.runId = q.value(30).toString().toStdString();
    return r;
}

}  // namespace

TtffHistory::TtffHistory(DatabaseTarget target, std::string spoolFile, Notice notice)
    : target_(std::move(target)),
      spool_(spoolFile.empty() ? nullptr : std::make_unique<TtffSpool>(std::move(spoolFile))),
      notice_(std::move(notice)),
      connection_(QStringLiteral("ttff-history-") + QUuid::createUuid().toString(QUuid::WithoutBraces)) {}

TtffHistory::~TtffHistory() {
    if (QSqlDatabase::contains(connection_)) {
        QSqlDatabase::database(connection_, false).close();
        QSqlDatabase::removeDatabase(connection_);
    }
}

std::string TtffHistory::NewSeriesId() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString(); }

std::string TtffHistory::DefaultFile() {
    return (QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
            QStringLiteral("/OrvixSatProbe/ttff-history.sqlite"))
        .toStdString();
}

std::optional<HistoryError> TtffHistory::open() {
    if (open_) return std::nullopt;
    const bool sqlite = target_.engine == DatabaseTarget::Engine::SQLite;
    if (sqlite)
        if (auto error = preparePrivateSqliteFile(target_.file)) return error;
    if (!QSqlDatabase::contains(connection_)) {
        QSqlDatabase db =
            QSqlDatabase::addDatabase(sqlite ? QStringLiteral("QSQLITE") : QStringLiteral("QPSQL"), connection_);
        if (sqlite) {
            db.setDatabaseName(QString::fromStdString(target_.file));
            // A second bench writing to the same file waits its turn instead of failing.
            db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=30000"));
        } else {
            db.setHostName(QString::fromStdString(target_.host));
            db.setPort(target_.port);
            db.setUserName(QString::fromStdString(target_.user));
            db.setPassword(QString::fromStdString(target_.password));
            db.setDatabaseName(QString::fromStdString(target_.database));
            db.setConnectOptions(QString::fromStdString(target_.connectOptions()));
        }
    }
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    if (!db.isValid()) return HistoryError{HistoryError::Kind::CannotOpen, "нет драйвера Qt SQL для этой базы"};
    if (!db.open()) return sqlFailure(HistoryError::Kind::CannotOpen, db.lastError());
    open_ = true;
    if (!sqlite) {
        reportPlainConnection();
        // The server's notices ("already exists, skipping") are no news to the operator.
        QSqlQuery(db).exec(QStringLiteral("SET client_min_messages TO WARNING"));
    }
    if (auto error = makeSchema()) {
        close();
        return error;
    }
    return std::nullopt;
}

void TtffHistory::reportPlainConnection() {
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    const bool encrypted = q.exec(QStringLiteral("SELECT ssl FROM pg_stat_ssl WHERE pid = pg_backend_pid()")) &&
                           q.next() && q.value(0).toBool();
    if (!encrypted && notice_)
        notice_("История TTFF: соединение с " + target_.shown() + " не зашифровано (sslmode=" + target_.sslMode + ")");
}

void TtffHistory::close() {
    open_ = false;
    if (QSqlDatabase::contains(connection_)) QSqlDatabase::database(connection_, false).close();
}

HistoryError TtffHistory::fail(HistoryError::Kind kind, const QSqlError& error) {
    const HistoryError failure = sqlFailure(kind, error);
    // A dropped server leaves a connection that fails every later statement without a word:
    // closed here, it is opened afresh by the next call.
    close();
    return failure;
}

namespace {

bool failed(const std::optional<HistoryError>& error) { return error.has_value(); }
template <class T>
bool failed(const HistoryResult<T>& result) {
    return !result.ok();
}

}  // namespace

template <class Call>
auto TtffHistory::reconnecting(Call call) -> decltype(call()) {
    const bool wasOpen = open_;
    auto result = call();
    if (failed(result) && wasOpen && !open_) result = call();
    return result;
}

std::optional<HistoryError> TtffHistory::makeSchema() {
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    QSqlQuery q(db);
    const bool sqlite = target_.engine == DatabaseTarget::Engine::SQLite;
    // The version is read before anything is written: a later schema is left as it is, and a
    // schema already made needs no write at all.
    auto found = schemaVersion(q, sqlite);
    if (auto* error = std::get_if<QSqlError>(&found)) return sqlFailure(HistoryError::Kind::CannotOpen, *error);
    if (auto error = newerSchema(std::get<std::optional<int>>(found))) return error;
    if (std::get<std::optional<int>>(found) == kSchemaVersion) return std::nullopt;

    // One bench at a time: SQLite takes its write lock at once, PostgreSQL a lock of the bench's own.
    if (!q.exec(QString::fromLatin1(sqlite ? "BEGIN IMMEDIATE" : "BEGIN")) ||
        (!sqlite && !q.exec(QString::fromLatin1(kSchemaLock))))
        return sqlFailure(HistoryError::Kind::CannotOpen, q.lastError());
    const auto rollBack = [&](std::optional<HistoryError> error = std::nullopt) {
        if (!error) error = sqlFailure(HistoryError::Kind::CannotOpen, q.lastError());
        QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
        return error;
    };
    // Another bench may have made the schema, or a later one, while this one waited for the lock.
    found = schemaVersion(q, sqlite);
    if (std::holds_alternative<QSqlError>(found)) return rollBack();
    const std::optional<int> version = std::get<std::optional<int>>(found);
    if (auto error = newerSchema(version)) return rollBack(error);
    for (const char* statement : kSchema)
        if (!q.exec(QString::fromLatin1(statement))) return rollBack();
    if (!version && !run(q, "INSERT INTO ttff_schema (version) VALUES (?)", {1})) return rollBack();
    // The steps from the version found (1 for a new database) to this release's.
    for (int step = version.value_or(1) + 1; step <= kSchemaVersion; ++step) {
        for (const char* statement : kSteps[static_cast<std::size_t>(step - 2)])
            if (!q.exec(QString::fromLatin1(statement))) return rollBack();
        if (!run(q, "UPDATE ttff_schema SET version = ?", {step})) return rollBack();
    }
    if (!q.exec(QStringLiteral("COMMIT"))) return rollBack();
    return std::nullopt;
}

std::optional<HistoryError> TtffHistory::store(TtffSeriesRecord& record) {
    if (!spool_ || target_.engine != DatabaseTarget::Engine::PostgreSQL) {
        sendWaiting();
        return reconnecting([&] { return storeNow(record); });
    }
    // Kept first, so that it outlives a server that drops it and a bench that stops meanwhile.
    TtffSeriesRecord kept = record;
    if (keep(kept)) return reconnecting([&] { return storeNow(record); });
    const std::optional<HistoryError> error = sendWaiting();
    const auto left = spool_->waiting(target_.shown());
    const bool waits = !left.ok() || std::any_of(left.value.begin(), left.value.end(),
                                                 [&](const TtffSeriesRecord& r) { return r.id == kept.id; });
    record.id = kept.id;
    if (!waits) return std::nullopt;
    return HistoryError{HistoryError::Kind::Spooled, error ? error->detail : std::string()};
}

std::optional<HistoryError> TtffHistory::keep(TtffSeriesRecord& record) {
    if (!spool_ || target_.engine != DatabaseTarget::Engine::PostgreSQL) return std::nullopt;
    return spool_->add(record, target_.shown());
}

std::optional<HistoryError> TtffHistory::sendWaiting() {
    if (!spool_) return std::nullopt;
    auto waiting = spool_->waiting(target_.shown());
    // A spool that cannot be read keeps nothing back from the server's own work.
    if (!waiting.ok()) return HistoryError{HistoryError::Kind::CannotRead, waiting.error->detail};
    for (TtffSeriesRecord& series : waiting.value) {
        if (auto error = reconnecting([&] { return storeNow(series); })) return error;
        if (auto error = spool_->remove(series.id)) return error;
    }
    return std::nullopt;
}

HistoryResult<int> TtffHistory::waiting() {
    if (!spool_) return {};
    return spool_->count(target_.shown());
}

std::optional<HistoryError> TtffHistory::storeNow(TtffSeriesRecord& record) {
    if (auto error = open()) return error;
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    QSqlQuery q(db);
    // The id is made once: a series sent again (after a drop that hid whether it landed) is
    // found under it and not stored twice.
    const std::string id = record.id.empty() ? NewSeriesId() : record.id;
    const auto rollBack = [&] { return fail(HistoryError::Kind::CannotWrite, q.lastError()); };
    // SQLite takes its write lock at once: a transaction that only read first could not take it
    // later while another bench (or this bench's spool) writes, and would fail at once instead of
    // waiting its turn.
    const bool sqlite = target_.engine == DatabaseTarget::Engine::SQLite;
    if (!q.exec(QString::fromLatin1(sqlite ? "BEGIN IMMEDIATE" : "BEGIN"))) return rollBack();
    const QString sid = QString::fromStdString(id);
    if (!run(q, "SELECT COUNT(*) FROM ttff_series WHERE id = ?", {sid}) || !q.next()) return rollBack();
    if (q.value(0).toInt() > 0) {
        if (!q.exec(QStringLiteral("COMMIT"))) return rollBack();
        record.id = id;
        return std::nullopt;
    }
    // A series of a run comes after those of its run stored before it; one of no run has no place.
    QVariant runId(QMetaType::fromType<QString>());
    QVariant runPosition(QMetaType::fromType<int>());
    if (!record.runId.empty()) {
        runId = QString::fromStdString(record.runId);
        if (!run(q, "SELECT COUNT(*) FROM ttff_series WHERE run_id = ?", {runId}) || !q.next()) return rollBack();
        runPosition = q.value(0).toInt();
    }
    const TtffStatistics& s = record.statistics;
    const TtffVerdict& v = record.verdict;
    const bool series = run(
        q,
        "INSERT INTO ttff_series (id, label, port, started, ended, planned_cycles, pause_s, wait_limit_s, assisted,"
        " criterion_percentile, criterion_limit_s, cycles, fixes, timeouts, mean_s, median_s, stdev_s, p68_s, p95_s,"
        " min_s, max_s, verdict, reached_s, accuracy_m, criterion_limit_m, reference_source, h_err_median_m,"
        " h_err_p68_m, h_err_p95_m, h_err_max_m, run_id, run_position) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?,"
        " ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {sid,
         QString::fromStdString(record.label),
         QString::fromStdString(record.port),
         stamp(record.start),
         stamp(record.end),
         record.settings.cycles,
         record.settings.pauseSeconds,
         record.settings.waitLimitSeconds,
         record.settings.assisted ? 1 : 0,
         record.settings.criterion.percentile,
         record.settings.criterion.limitSeconds,
         s.cycles,
         s.fixes,
         s.timeouts,
         optionalValue(s.mean),
         optionalValue(s.median),
         optionalValue(s.standardDeviation),
         optionalValue(s.percentile68),
         optionalValue(s.percentile95),
         optionalValue(s.minimum),
         optionalValue(s.maximum),
         QString::fromLatin1(!v.decided ? ""
                             : v.pass   ? "pass"
                                        : "fail"),
         optionalValue(v.reached),
         optionalValue(record.settings.accuracyMetres),
         optionalValue(record.settings.criterion.limitMetres),
         QString::fromLatin1(referenceSourceName(record.reference)),
         optionalValue(s.errorMedian),
         optionalValue(s.error68),
         optionalValue(s.error95),
         optionalValue(s.errorMaximum),
         runId,
         runPosition});
    if (!series) return rollBack();
    for (const TtffSeriesCycle& cycle : record.cycles) {
        if (!run(q,
                 "INSERT INTO ttff_cycle (series_id, number, started, assisted, outcome, ttff_s, coarse_fixes,"
                 " horizontal_error_m, vertical_error_m, receiver_rms_m, latitude_deg, longitude_deg, height_m)"
                 " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                 {sid, cycle.number, stamp(cycle.start), cycle.assisted ? 1 : 0,
                  QString::fromLatin1(cycle.ttff ? "fix" : "timeout"), optionalValue(cycle.ttff), cycle.coarseFixes,
                  optionalValue(cycle.horizontalError), optionalValue(cycle.verticalError),
                  optionalValue(cycle.receiverRms), optionalValue(cycle.latitudeDeg), optionalValue(cycle.longitudeDeg),
                  optionalValue(cycle.heightM)}))
            return rollBack();
    }
    if (!q.exec(QStringLiteral("COMMIT"))) return rollBack();
    record.id = id;
    return std::nullopt;
}

HistoryResult<std::vector<TtffSeriesRecord>> TtffHistory::list(const std::optional<std::string>& label) {
    // A server that cannot be reached for the waiting series is not tried again for the list.
    if (auto error = sendWaiting(); error && error->kind == HistoryError::Kind::CannotOpen) return {{}, error};
    return reconnecting([&] { return listNow(label); });
}

HistoryResult<std::vector<TtffSeriesRecord>> TtffHistory::listNow(const std::optional<std::string>& label) {
    HistoryResult<std::vector<TtffSeriesRecord>> result;
    if ((result.error = open())) return result;
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    q.setForwardOnly(true);
    const std::string select = std::string("SELECT ") + kSeriesColumns + " FROM ttff_series" +
                               (label ? " WHERE label = ?" : "") + " ORDER BY started DESC, " + kRunOrder;
    const bool done = label ? run(q, select.c_str(), {QString::fromStdString(*label)}) : run(q, select.c_str());
    if (!done) {
        result.error = fail(HistoryError::Kind::CannotRead, q.lastError());
        return result;
    }
    while (q.next()) result.value.push_back(seriesFrom(q));
    return result;
}

HistoryResult<std::vector<std::string>> TtffHistory::labels() {
    if (auto error = sendWaiting(); error && error->kind == HistoryError::Kind::CannotOpen) return {{}, error};
    return reconnecting([&] { return labelsNow(); });
}

HistoryResult<std::vector<std::string>> TtffHistory::labelsNow() {
    HistoryResult<std::vector<std::string>> result;
    if ((result.error = open())) return result;
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    q.setForwardOnly(true);
    if (!run(q, "SELECT DISTINCT label FROM ttff_series ORDER BY label")) {
        result.error = fail(HistoryError::Kind::CannotRead, q.lastError());
        return result;
    }
    while (q.next()) result.value.push_back(q.value(0).toString().toStdString());
    return result;
}

HistoryResult<TtffSeriesRecord> TtffHistory::load(const std::string& id) {
    return reconnecting([&] { return loadNow(id); });
}

HistoryResult<TtffSeriesRecord> TtffHistory::loadNow(const std::string& id) {
    HistoryResult<TtffSeriesRecord> result;
    if ((result.error = open())) return result;
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    q.setForwardOnly(true);
    const std::string select = std::string("SELECT ") + kSeriesColumns + " FROM ttff_series WHERE id = ?";
    if (!run(q, select.c_str(), {QString::fromStdString(id)})) {
        result.error = fail(HistoryError::Kind::CannotRead, q.lastError());
        return result;
    }
    if (!q.next()) {
        result.error = HistoryError{HistoryError::Kind::CannotRead, "нет серии " + id};
        return result;
    }
    std::vector<TtffSeriesRecord> found{seriesFrom(q)};
    if ((result.error = readCycles(found))) return result;
    result.value = std::move(found.front());
    return result;
}

HistoryResult<std::vector<TtffSeriesRecord>> TtffHistory::loadRun(const std::string& runId) {
    return reconnecting([&] { return loadRunNow(runId); });
}

HistoryResult<std::vector<TtffSeriesRecord>> TtffHistory::loadRunNow(const std::string& runId) {
    HistoryResult<std::vector<TtffSeriesRecord>> result;
    if ((result.error = open())) return result;
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    q.setForwardOnly(true);
    const std::string select =
        std::string("SELECT ") + kSeriesColumns + " FROM ttff_series WHERE run_id = ? ORDER BY run_position, id";
    if (!run(q, select.c_str(), {QString::fromStdString(runId)})) {
        result.error = fail(HistoryError::Kind::CannotRead, q.lastError());
        return result;
    }
    while (q.next()) result.value.push_back(seriesFrom(q));
    if (result.value.empty()) {
        result.error = HistoryError{HistoryError::Kind::CannotRead, "нет запуска " + runId};
        return result;
    }
    result.error = readCycles(result.value);
    return result;
}

std::optional<HistoryError> TtffHistory::readCycles(std::vector<TtffSeriesRecord>& series) {
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    q.setForwardOnly(true);
    for (TtffSeriesRecord& record : series) {
        if (!run(q,
                 "SELECT number, started, assisted, ttff_s, coarse_fixes, horizontal_error_m, vertical_error_m,"
                 " receiver_rms_m, latitude_deg, longitude_deg, height_m FROM ttff_cycle WHERE series_id = ?"
                 " ORDER BY number",
                 {QString::fromStdString(record.id)}))
            return fail(HistoryError::Kind::CannotRead, q.lastError());
        while (q.next()) {
            TtffSeriesCycle cycle{q.value(0).toInt(), fromStamp(q.value(1).toString()), q.value(2).toInt() != 0,
                                  optionalDouble(q.value(3))};
            cycle.coarseFixes = q.value(4).toInt();
            cycle.horizontalError = optionalDouble(q.value(5));
            cycle.verticalError = optionalDouble(q.value(6));
            cycle.receiverRms = optionalDouble(q.value(7));
            cycle.latitudeDeg = optionalDouble(q.value(8));
            cycle.longitudeDeg = optionalDouble(q.value(9));
            cycle.heightM = optionalDouble(q.value(10));
            record.cycles.push_back(cycle);
        }
    }
    return std::nullopt;
}

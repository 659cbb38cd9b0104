#include "history/TtffHistory.h"

#include "platform/PrivateFile.h"
#include "platform/PrivateFolder.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QUuid>
#include <QVariant>

#include <cstdio>
#include <filesystem>
#include <initializer_list>

namespace {

// The same statements on both engines: TEXT keys made by the writer, DOUBLE PRECISION values.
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

// A key of its own for the lock that makes the schema on PostgreSQL, one bench at a time.
constexpr const char* kSchemaLock = "SELECT pg_advisory_xact_lock(7248801)";

const char* const kSeriesColumns =
    "id, label, port, started, ended, planned_cycles, pause_s, wait_limit_s, assisted, criterion_percentile,"
    " criterion_limit_s, cycles, fixes, timeouts, mean_s, median_s, stdev_s, p68_s, p95_s, min_s, max_s, verdict,"
    " reached_s";

std::string firstLine(const QString& text) {
    const QString line = text.section(QLatin1Char('\n'), 0, 0).simplified();
    return line.toStdString();
}

HistoryError failure(HistoryError::Kind kind, const QSqlError& error) {
    // The driver's text first: Qt appends its own, less telling, words after it.
    const QString reason = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    return {kind, firstLine(reason)};
}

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
    r.settings.criterion = {q.value(9).toDouble(), q.value(10).toDouble()};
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
    return r;
}

}  // namespace

TtffHistory::TtffHistory(DatabaseTarget target)
    : target_(std::move(target)),
      connection_(QStringLiteral("ttff-history-") + QUuid::createUuid().toString(QUuid::WithoutBraces)) {}

TtffHistory::~TtffHistory() {
    if (QSqlDatabase::contains(connection_)) {
        QSqlDatabase::database(connection_, false).close();
        QSqlDatabase::removeDatabase(connection_);
    }
}

std::string TtffHistory::DefaultFile() {
    return (QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
            QStringLiteral("/OrvixSatProbe/ttff-history.sqlite"))
        .toStdString();
}

std::optional<HistoryError> TtffHistory::open() {
    if (open_) return std::nullopt;
    const bool sqlite = target_.engine == DatabaseTarget::Engine::SQLite;
    if (sqlite) {
        // Made here, private and never through a link, before SQLite opens it as it finds it.
        const std::filesystem::path file(target_.file);
        if (const std::error_code error = makePrivateFolder(file.parent_path()))
            return HistoryError{HistoryError::Kind::CannotOpen, file.parent_path().string() + ": " + error.message()};
        PrivateFile created(file, PrivateFile::Mode::Append);
        if (!created.isOpen())
            return HistoryError{HistoryError::Kind::CannotOpen,
                                target_.file + ": " + std::generic_category().message(created.error())};
        PrivateFile::KeepPrivate(file);
    }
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
            db.setConnectOptions(QStringLiteral("connect_timeout=5"));
        }
    }
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    if (!db.isValid()) return HistoryError{HistoryError::Kind::CannotOpen, "нет драйвера Qt SQL для этой базы"};
    if (!db.open()) return failure(HistoryError::Kind::CannotOpen, db.lastError());
    // The server's notices ("already exists, skipping") are no news to the operator.
    if (!sqlite) QSqlQuery(db).exec(QStringLiteral("SET client_min_messages TO WARNING"));
    if (auto error = makeSchema()) {
        db.close();
        return error;
    }
    open_ = true;
    return std::nullopt;
}

std::optional<HistoryError> TtffHistory::makeSchema() {
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    QSqlQuery q(db);
    const bool sqlite = target_.engine == DatabaseTarget::Engine::SQLite;
    // One bench at a time: SQLite takes its write lock at once, PostgreSQL a lock of the bench's own.
    if (!q.exec(QString::fromLatin1(sqlite ? "BEGIN IMMEDIATE" : "BEGIN")) ||
        (!sqlite && !q.exec(QString::fromLatin1(kSchemaLock))))
        return failure(HistoryError::Kind::CannotOpen, q.lastError());
    const auto rollBack = [&] {
        const HistoryError error = failure(HistoryError::Kind::CannotOpen, q.lastError());
        QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
        return error;
    };
    for (const char* statement : kSchema)
        if (!q.exec(QString::fromLatin1(statement))) return rollBack();
    if (!q.exec(QStringLiteral("SELECT MAX(version) FROM ttff_schema"))) return rollBack();
    const QVariant version = q.next() ? q.value(0) : QVariant();
    if (version.isNull()) {
        if (!run(q, "INSERT INTO ttff_schema (version) VALUES (?)", {kSchemaVersion})) return rollBack();
    } else if (version.toInt() > kSchemaVersion) {
        QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
        return HistoryError{HistoryError::Kind::CannotOpen,
                            "схема версии " + std::to_string(version.toInt()) + " новее этой программы"};
    }
    if (!q.exec(QStringLiteral("COMMIT"))) return rollBack();
    return std::nullopt;
}

std::optional<HistoryError> TtffHistory::store(TtffSeriesRecord& record) {
    if (auto error = open()) return error;
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    QSqlQuery q(db);
    const std::string id = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
    const auto rollBack = [&] {
        const HistoryError error = failure(HistoryError::Kind::CannotWrite, q.lastError());
        QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
        return error;
    };
    if (!q.exec(QStringLiteral("BEGIN"))) return failure(HistoryError::Kind::CannotWrite, q.lastError());
    const TtffStatistics& s = record.statistics;
    const TtffVerdict& v = record.verdict;
    const QString sid = QString::fromStdString(id);
    const bool series = run(
        q,
        "INSERT INTO ttff_series (id, label, port, started, ended, planned_cycles, pause_s, wait_limit_s, assisted,"
        " criterion_percentile, criterion_limit_s, cycles, fixes, timeouts, mean_s, median_s, stdev_s, p68_s, p95_s,"
        " min_s, max_s, verdict, reached_s) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
        "?)",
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
         optionalValue(v.reached)});
    if (!series) return rollBack();
    for (const TtffSeriesCycle& cycle : record.cycles) {
        if (!run(q,
                 "INSERT INTO ttff_cycle (series_id, number, started, assisted, outcome, ttff_s)"
                 " VALUES (?, ?, ?, ?, ?, ?)",
                 {sid, cycle.number, stamp(cycle.start), cycle.assisted ? 1 : 0,
                  QString::fromLatin1(cycle.ttff ? "fix" : "timeout"), optionalValue(cycle.ttff)}))
            return rollBack();
    }
    if (!q.exec(QStringLiteral("COMMIT"))) return rollBack();
    record.id = id;
    return std::nullopt;
}

HistoryResult<std::vector<TtffSeriesRecord>> TtffHistory::list(const std::optional<std::string>& label) {
    HistoryResult<std::vector<TtffSeriesRecord>> result;
    if ((result.error = open())) return result;
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    q.setForwardOnly(true);
    const std::string select = std::string("SELECT ") + kSeriesColumns + " FROM ttff_series" +
                               (label ? " WHERE label = ?" : "") + " ORDER BY started DESC, id";
    const bool done = label ? run(q, select.c_str(), {QString::fromStdString(*label)}) : run(q, select.c_str());
    if (!done) {
        result.error = failure(HistoryError::Kind::CannotRead, q.lastError());
        return result;
    }
    while (q.next()) result.value.push_back(seriesFrom(q));
    return result;
}

HistoryResult<std::vector<std::string>> TtffHistory::labels() {
    HistoryResult<std::vector<std::string>> result;
    if ((result.error = open())) return result;
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    q.setForwardOnly(true);
    if (!run(q, "SELECT DISTINCT label FROM ttff_series ORDER BY label")) {
        result.error = failure(HistoryError::Kind::CannotRead, q.lastError());
        return result;
    }
    while (q.next()) result.value.push_back(q.value(0).toString().toStdString());
    return result;
}

HistoryResult<TtffSeriesRecord> TtffHistory::load(const std::string& id) {
    HistoryResult<TtffSeriesRecord> result;
    if ((result.error = open())) return result;
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    q.setForwardOnly(true);
    const QString key = QString::fromStdString(id);
    const std::string select = std::string("SELECT ") + kSeriesColumns + " FROM ttff_series WHERE id = ?";
    if (!run(q, select.c_str(), {key})) {
        result.error = failure(HistoryError::Kind::CannotRead, q.lastError());
        return result;
    }
    if (!q.next()) {
        result.error = HistoryError{HistoryError::Kind::CannotRead, "нет серии " + id};
        return result;
    }
    result.value = seriesFrom(q);
    if (!run(q, "SELECT number, started, assisted, ttff_s FROM ttff_cycle WHERE series_id = ? ORDER BY number",
             {key})) {
        result.error = failure(HistoryError::Kind::CannotRead, q.lastError());
        return result;
    }
    while (q.next())
        result.value.cycles.push_back({q.value(0).toInt(), fromStamp(q.value(1).toString()), q.value(2).toInt() != 0,
                                       optionalDouble(q.value(3))});
    return result;
}

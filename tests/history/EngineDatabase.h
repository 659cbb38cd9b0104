// A history database of either engine for tests that must hold on both: an SQLite file in a
// temporary folder or a PostgreSQL server of the test's own, each with a way to run SQL on it
// outside the bench (the sqlite3 command, psql), rows printed with fields separated by '|'.
#pragma once

#include "history/DatabaseTarget.h"
#include "history/PostgresServer.h"

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <string>
#include <variant>

class EngineDatabase {
public:
    virtual ~EngineDatabase() = default;
    virtual DatabaseTarget target() const = 0;
    virtual QStringList query(const QString& sql) const = 0;
    // Why the database cannot be used; empty when it can.
    virtual std::string problem() const { return {}; }

    // The database of `engine`, "SQLite" or "PostgreSQL".
    static std::unique_ptr<EngineDatabase> Of(const std::string& engine);
};

class SqliteEngineDatabase final : public EngineDatabase {
public:
    DatabaseTarget target() const override { return DatabaseTarget::SQLiteFile(file_.toStdString()); }
    QStringList query(const QString& sql) const override {
        QProcess process;
        process.start(QStandardPaths::findExecutable(QStringLiteral("sqlite3")),
                      {QStringLiteral("-batch"), QStringLiteral("-noheader"), QStringLiteral("-separator"),
                       QStringLiteral("|"), file_, sql});
        if (!process.waitForFinished(30000) || process.exitCode() != 0)
            return {QStringLiteral("sqlite3 failed: ") + QString::fromUtf8(process.readAllStandardError())};
        return QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

private:
    QTemporaryDir folder_;
    QString file_ = folder_.filePath(QStringLiteral("ttff.sqlite"));
};

class PostgresEngineDatabase final : public EngineDatabase {
public:
    std::string problem() const override { return server_.running() ? std::string() : server_.problem(); }
    DatabaseTarget target() const override {
        auto parsed = DatabaseTarget::FromUrl(server_.url());
        return std::holds_alternative<DatabaseTarget>(parsed) ? std::get<DatabaseTarget>(parsed) : DatabaseTarget{};
    }
    QStringList query(const QString& sql) const override { return server_.query(sql); }

private:
    PostgresServer server_;
};

inline std::unique_ptr<EngineDatabase> EngineDatabase::Of(const std::string& engine) {
    if (engine == "SQLite") return std::make_unique<SqliteEngineDatabase>();
    return std::make_unique<PostgresEngineDatabase>();
}

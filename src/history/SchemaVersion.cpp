#include "history/SchemaVersion.h"

#include "history/TtffHistory.h"

#include <QSqlQuery>
#include <QVariant>

#include <string>

std::variant<std::optional<int>, QSqlError> schemaVersion(QSqlQuery& q, bool sqlite) {
    const char* probe = sqlite ? "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = 'ttff_schema'"
                               : "SELECT COUNT(*) FROM pg_catalog.pg_tables WHERE tablename = 'ttff_schema'"
                                 " AND schemaname = current_schema()";
    if (!q.exec(QString::fromLatin1(probe)) || !q.next()) return q.lastError();
    if (q.value(0).toInt() == 0) return std::optional<int>();
    if (!q.exec(QStringLiteral("SELECT MAX(version) FROM ttff_schema")) || !q.next()) return q.lastError();
    const QVariant version = q.value(0);
    return version.isNull() ? std::optional<int>() : std::optional<int>(version.toInt());
}

std::optional<HistoryError> newerSchema(const std::optional<int>& version) {
    if (!version || *version <= TtffHistory::kSchemaVersion) return std::nullopt;
    return HistoryError{HistoryError::Kind::CannotOpen,
                        "схема версии " + std::to_string(*version) + " новее этой программы"};
}

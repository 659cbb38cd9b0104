// The version of the history's schema that a database holds, read without writing anything, so
// that a database made by a later release can be refused before any statement could change it.
#pragma once

#include "history/HistoryError.h"

#include <QSqlError>

#include <optional>
#include <variant>

class QSqlQuery;

// The version in the database's ttff_schema; nothing when it holds no schema yet.
std::variant<std::optional<int>, QSqlError> schemaVersion(QSqlQuery& q, bool sqlite);
// Why a database of `version` is not to be used or changed by this release; nothing when it may be.
std::optional<HistoryError> newerSchema(const std::optional<int>& version);

#include "history/SqlFailure.h"

#include <QSqlError>

HistoryError sqlFailure(HistoryError::Kind kind, const QSqlError& error) {
    // The driver's text first: Qt appends its own, less telling, words after it.
    const QString reason = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    return {kind, reason.section(QLatin1Char('\n'), 0, 0).simplified().toStdString()};
}

// A failed Qt SQL call as the history reports it: the database's own first line (its driver's
// text when the database said nothing), under the kind of failure.
#pragma once

#include "history/HistoryError.h"

class QSqlError;

HistoryError sqlFailure(HistoryError::Kind kind, const QSqlError& error);

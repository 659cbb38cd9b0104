// Readies the per-user SQLite file of the history before SQLite opens it: its folder is made
// private, a missing file is made empty and private, never through a link; an existing file
// loses the rights of group and others but is otherwise left as it is, so one the operator made
// read-only can still be read.
#pragma once

#include "history/HistoryError.h"

#include <optional>
#include <string>

std::optional<HistoryError> preparePrivateSqliteFile(const std::string& file);

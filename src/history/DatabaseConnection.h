// A connection to the history's database as the operator gives it and the bench keeps it between
// runs: the URL without a password, which may be shown and stored in the clear, and the password
// apart, which is kept out of sight and stored protected.
#pragma once

#include "history/HistoryError.h"

#include <string>
#include <string_view>
#include <variant>

struct DatabaseConnection {
    std::string url;       // a PostgreSQL URL without a password; empty for the per-user SQLite file
    std::string password;  // for the PostgreSQL server; empty when none

    // The connection of `url` (surrounding spaces ignored), with a password written into it taken
    // out; one that is not empty takes the place of `password`, as the latest typed. An empty URL
    // is the SQLite file, which needs no password. A URL that does not parse gives its error.
    static std::variant<DatabaseConnection, HistoryError> Of(std::string_view url, std::string_view password = {});
};

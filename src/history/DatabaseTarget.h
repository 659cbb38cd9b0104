// Where the history of TTFF series is kept: an SQLite file (the default, per user) or a lab's
// PostgreSQL server named by a URL postgresql://user[:password]@host[:port]/database. The URL
// is parsed strictly (user, host and database required, nothing after the database); user and
// password may be percent-encoded. The password is kept for the connection only: shown() and
// every message leave it out.
#pragma once

#include "history/HistoryError.h"

#include <string>
#include <string_view>
#include <variant>

struct DatabaseTarget {
    enum class Engine { SQLite, PostgreSQL };
    Engine engine = Engine::SQLite;
    std::string file;                            // SQLite: the database file
    std::string user, password, host, database;  // PostgreSQL
    int port = 5432;

    static DatabaseTarget SQLiteFile(std::string file);
    // The server the URL names, or why it does not parse (kind BadUrl).
    static std::variant<DatabaseTarget, HistoryError> FromUrl(std::string_view url);

    // The target for the operator and the log: the file, or the URL without the password.
    std::string shown() const;
};

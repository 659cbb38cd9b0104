// Where the history of TTFF series is kept: an SQLite file (the default, per user) or a lab's
// PostgreSQL server named by a URL postgresql://user[:password]@host[:port]/database[?options].
// The URL is parsed strictly (user, host and database required); user and password may be
// percent-encoded. The options are those of libpq that labs use (sslmode, sslrootcert,
// connect_timeout, application_name); any other is refused. Without sslmode the password is
// never offered to a server that declines TLS: a remote server must take TLS ("require"), and
// only the bench's own machine (a loopback address or "localhost") may answer without it
// ("prefer"). The password is kept for the connection only: shown() and every message leave it
// out.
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
    // PostgreSQL connection options; `sslMode` is set whether typed or not.
    std::string sslMode, sslRootCert, applicationName;
    int connectTimeoutSeconds = 5;
    bool sslModeTyped = false;

    static DatabaseTarget SQLiteFile(std::string file);
    // The server the URL names, or why it does not parse (kind BadUrl).
    static std::variant<DatabaseTarget, HistoryError> FromUrl(std::string_view url);

    // The target for the operator and the log: the file, or the URL without the password and
    // options; the same for every connection to that database.
    std::string shown() const;
    // The options for libpq as Qt's PostgreSQL driver takes them: key='value' separated by ';'.
    std::string connectOptions() const;
};

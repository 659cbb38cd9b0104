// Where satprobe's commands keep the history of TTFF series: the PostgreSQL server of
// --db postgresql://user[:password]@host[:port]/database, else the server the bench's window was
// last set to (its password from the settings store), else the bench's per-user SQLite file.
#pragma once

#include "cli/OptionValues.h"
#include "history/DatabaseTarget.h"

#include <string>
#include <variant>

// The help text of the --db option, shared by the commands that take it.
inline constexpr const char* kDatabaseOptionHelp =
    "The PostgreSQL server of the history, postgresql://user[:password]@host[:port]/database, optionally followed "
    "by ?sslmode=...&sslrootcert=...&connect_timeout=...&application_name=... (without a password in the URL, "
    "libpq reads PGPASSWORD or ~/.pgpass; without sslmode a server other than this machine must offer TLS). "
    "Default: the database set in the bench's window, else its SQLite file.";

// The target, or one line saying what is wrong with the URL (never holding its password).
std::variant<DatabaseTarget, std::string> historyDatabase(const OptionValues& options);

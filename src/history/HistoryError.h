// What went wrong with the history of TTFF series, as a typed value: the kind of failure and the
// database's own reason, shown to the operator as one printable line. Never carries a password.
#pragma once

#include <string>

struct HistoryError {
    enum class Kind {
        BadUrl,       // the connection URL does not parse
        CannotOpen,   // the database cannot be reached, opened or its schema made
        CannotWrite,  // a series could not be stored; nothing of it was kept
        Spooled,      // a series could not reach its server yet; it waits in the local spool
        CannotRead,   // the stored series could not be read
    };
    Kind kind = Kind::CannotOpen;
    std::string detail;  // the reason, one line

    // The operator's line: what failed, then why.
    std::string line() const;
};

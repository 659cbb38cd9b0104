#include "cli/HistoryDatabase.h"

#include "cli/SilentLog.h"
#include "history/TtffHistory.h"
#include "platform/SettingsStore.h"

std::variant<DatabaseTarget, std::string> historyDatabase(const OptionValues& options) {
    std::string url;
    std::string password;
    if (const auto given = options.value("db")) {
        url = *given;
    } else {
        // The server the bench's window was last connected to, with the password it keeps protected.
        SilentLog log;
        const TtffHistorySettings stored = SettingsStore().readTtffHistory(log);
        if (stored.databaseUrl.empty()) return DatabaseTarget::SQLiteFile(TtffHistory::DefaultFile());
        url = stored.databaseUrl;
        password = stored.databasePassword;
    }
    auto parsed = DatabaseTarget::FromUrl(url);
    if (const auto* error = std::get_if<HistoryError>(&parsed)) return error->line();
    DatabaseTarget target = std::get<DatabaseTarget>(std::move(parsed));
    if (target.password.empty()) target.password = password;
    return target;
}

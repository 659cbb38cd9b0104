#include "cli/HistoryDatabase.h"

#include "history/TtffHistory.h"

std::variant<DatabaseTarget, std::string> historyDatabase(const OptionValues& options) {
    const auto url = options.value("db");
    if (!url) return DatabaseTarget::SQLiteFile(TtffHistory::DefaultFile());
    auto parsed = DatabaseTarget::FromUrl(*url);
    if (const auto* error = std::get_if<HistoryError>(&parsed)) return error->line();
    return std::get<DatabaseTarget>(std::move(parsed));
}

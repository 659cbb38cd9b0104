#include "history/TtffSeriesLog.h"

#include <variant>

TtffSeriesLog::TtffSeriesLog(TtffCampaign& campaign, const Clock& clock, std::function<std::string()> port,
                             std::string sqliteFile, TtffHistoryWorker::Log log)
    : campaign_(campaign),
      clock_(clock),
      port_(std::move(port)),
      sqliteFile_(std::move(sqliteFile)),
      wasRunning_(campaign.running()),
      worker_(DatabaseTarget::SQLiteFile(sqliteFile_), sqliteFile_, std::move(log)) {
    campaign_.onChange([this] { SeriesChanged(); });
}

std::optional<HistoryError> TtffSeriesLog::setDatabase(const std::string& url, const std::string& password) {
    if (url.empty()) {
        worker_.setTarget(DatabaseTarget::SQLiteFile(sqliteFile_));
        return std::nullopt;
    }
    auto parsed = DatabaseTarget::FromUrl(url);
    if (auto* error = std::get_if<HistoryError>(&parsed)) return *error;
    DatabaseTarget target = std::get<DatabaseTarget>(std::move(parsed));
    if (!password.empty()) target.password = password;
    worker_.setTarget(std::move(target));
    return std::nullopt;
}

void TtffSeriesLog::SeriesChanged() {
    const bool running = campaign_.running();
    const bool ended = wasRunning_ && !running;
    wasRunning_ = running;
    if (!ended || campaign_.finishedCycles() == 0) return;
    TtffSeriesRecord record =
        TtffSeriesRecord::Of(campaign_, label_, port_ ? port_() : std::string(), clock_.localNow());
    worker_.store(std::move(record), [this](const TtffSeriesRecord& stored, const std::optional<HistoryError>& error) {
        for (const auto& listener : listeners_) listener(stored, error);
    });
}

#include "history/TtffSeriesLog.h"

#include <variant>

TtffSeriesLog::TtffSeriesLog(TtffCampaign& campaign, const Clock& clock, std::function<std::string()> port,
                             std::string sqliteFile)
    : campaign_(campaign),
      clock_(clock),
      port_(std::move(port)),
      sqliteFile_(std::move(sqliteFile)),
      history_(std::make_unique<TtffHistory>(DatabaseTarget::SQLiteFile(sqliteFile_))),
      wasRunning_(campaign.running()) {
    campaign_.onChange([this] { SeriesChanged(); });
}

std::optional<HistoryError> TtffSeriesLog::setDatabase(const std::string& url, const std::string& password) {
    if (url.empty()) {
        history_ = std::make_unique<TtffHistory>(DatabaseTarget::SQLiteFile(sqliteFile_));
        return std::nullopt;
    }
    auto parsed = DatabaseTarget::FromUrl(url);
    if (auto* error = std::get_if<HistoryError>(&parsed)) return *error;
    DatabaseTarget target = std::get<DatabaseTarget>(std::move(parsed));
    if (!password.empty()) target.password = password;
    history_ = std::make_unique<TtffHistory>(std::move(target));
    return std::nullopt;
}

void TtffSeriesLog::SeriesChanged() {
    const bool running = campaign_.running();
    const bool ended = wasRunning_ && !running;
    wasRunning_ = running;
    if (!ended || campaign_.finishedCycles() == 0) return;
    TtffSeriesRecord record = TtffSeriesRecord::Of(campaign_, label_, port_ ? port_() : std::string(), clock_.localNow());
    const std::optional<HistoryError> error = history_->store(record);
    for (const auto& listener : listeners_) listener(record, error);
}

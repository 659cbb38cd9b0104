/*
 * Watches a campaign for the moment it goes from running to stopped, then builds one record per
 * receiver and hands each to the worker, whose answers are passed on to the listeners. The
 * database target can be switched in between, and it is the worker that holds it.
 */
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
    // The callback keeps `this`, so the log must stay at its address and outlive the campaign's
    // change notices.
    campaign_.onChange([this] { SeriesChanged(); });
}

std::optional<HistoryError> TtffSeriesLog::setDatabase(const std::string& url, const std::string& password) {
    if (url.empty()) {
        worker_.setTarget(DatabaseTarget::SQLiteFile(sqliteFile_));
        return std::nullopt;
    }
    auto parsed = DatabaseTarget::FromUrl(url);
    // Returns before setTarget(), so the worker keeps its present target.
    if (auto* error = std::get_if<HistoryError>(&parsed)) return *error;
    DatabaseTarget target = std::get<DatabaseTarget>(std::move(parsed));
    if (!password.empty()) target.password = password;
    worker_.setTarget(std::move(target));
    return std::nullopt;
}

void TtffSeriesLog::SeriesChanged() {
    const bool running = campaign_.running();
    // Change notices also come while nothing has ended; only the step from running to not running
    // counts, so each end is stored once.
    const bool ended = wasRunning_ && !running;
    wasRunning_ = running;
    if (!ended) return;
    // One series per receiver, linked by the run they were measured in.
    const std::string runId = TtffHistory::NewSeriesId();
    const DateTime end = clock_.localNow();
    for (int index = 0; index < campaign_.receiverCount(); ++index) {
        const TtffReceiverSeries& receiver = campaign_.receiver(index);
        if (receiver.finishedCycles() == 0) continue;
        const std::string port = !receiver.port().empty() ? receiver.port() : port_ ? port_() : std::string();
        TtffSeriesRecord record =
            TtffSeriesRecord::Of(campaign_, index, receiver.label().empty() ? label_ : receiver.label(), port, end);
        record.runId = runId;
        worker_.store(std::move(record),
                      [this](const TtffSeriesRecord& stored, const std::optional<HistoryError>& error) {
                          // The list is walked when the answer arrives, so a listener added after
                          // the series ended still hears of it.
                          for (const auto& listener : listeners_) listener(stored, error);
                      });
    }
}

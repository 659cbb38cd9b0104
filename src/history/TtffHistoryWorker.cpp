#include "history/TtffHistoryWorker.h"

#include "history/TtffSpool.h"

#include <QMetaObject>
#include <QObject>
#include <QThread>
#include <QtGlobal>

#include <condition_variable>
#include <deque>
#include <mutex>

struct TtffHistoryWorker::State {
    struct Job {
        Kind kind;
        Work work;
        // A store's series and the server it is for, spooled when the worker cannot wait for it.
        std::optional<TtffSeriesRecord> series;
        std::string server;
    };

    State(DatabaseTarget first, std::string spoolFile, Log log)
        : first(std::move(first)), spoolFile(std::move(spoolFile)), log(std::move(log)) {}

    // A store on the worker's thread; what it has to say reaches the log on the owner's thread.
    std::unique_ptr<TtffHistory> make(DatabaseTarget target) {
        return std::make_unique<TtffHistory>(std::move(target), spoolFile, [this](const std::string& line) {
            const std::lock_guard lock(mutex);
            if (replies && log)
                QMetaObject::invokeMethod(
                    replies, [log = log, line] { log(line); }, Qt::QueuedConnection);
        });
    }

    const DatabaseTarget first;  // the database the thread's store starts with
    const std::string spoolFile;
    const Log log;
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Job> jobs;
    bool closing = false;
    QObject* replies = nullptr;  // where answers go; none once the owner is going
};

TtffHistoryWorker::TtffHistoryWorker(DatabaseTarget target, std::string spoolFile, Log log,
                                     std::chrono::milliseconds shutdownBound)
    : target_(std::move(target)),
      log_(std::move(log)),
      shutdownBound_(shutdownBound),
      replies_(std::make_unique<QObject>()),
      state_(std::make_shared<State>(target_, std::move(spoolFile), log_)) {
    state_->replies = replies_.get();
    thread_.reset(QThread::create(&TtffHistoryWorker::serve, state_));
    thread_->setObjectName(QStringLiteral("TtffHistoryThread"));
    // Left running past the bound at shutdown, the thread frees itself when it is through.
    QObject::connect(thread_.get(), &QThread::finished, thread_.get(), &QObject::deleteLater);
    thread_->start();
}

TtffHistoryWorker::~TtffHistoryWorker() {
    {
        const std::lock_guard lock(state_->mutex);
        state_->closing = true;
        state_->replies = nullptr;
    }
    state_->wake.notify_all();
    if (thread_->wait(QDeadlineTimer(shutdownBound_.count()))) return;
    // The stores the thread has not begun are taken from it and kept in the spool, to be sent by
    // the next run; the one under way is in the spool already when it goes to a server.
    std::vector<State::Job> left;
    {
        const std::lock_guard lock(state_->mutex);
        for (State::Job& job : state_->jobs)
            if (job.series) left.push_back(std::move(job));
        state_->jobs.clear();
    }
    std::string line = "История TTFF: запись в " + target_.shown() + " не закончилась за " +
                       std::to_string(shutdownBound_.count()) + " мс; ещё в очереди: " + std::to_string(left.size());
    if (!left.empty()) {
        std::optional<HistoryError> error;
        if (state_->spoolFile.empty()) error = HistoryError{HistoryError::Kind::CannotWrite, "нет локальной очереди"};
        TtffSpool spool(state_->spoolFile);
        for (State::Job& job : left)
            if (!error) error = spool.add(*job.series, job.server);
        line += error ? "; не сохранены: " + error->line() : "; сохранены в локальной очереди до следующего запуска";
    }
    if (log_)
        log_(line);
    else
        qWarning("%s", line.c_str());
    (void)thread_.release();
}

void TtffHistoryWorker::enqueue(Kind kind, Work work, std::optional<TtffSeriesRecord> series) {
    {
        const std::lock_guard lock(state_->mutex);
        state_->jobs.push_back({kind, std::move(work), std::move(series), target_.shown()});
    }
    state_->wake.notify_one();
}

void TtffHistoryWorker::serve(const std::shared_ptr<State>& state) {
    auto history = state->make(state->first);
    for (;;) {
        State::Job job;
        std::optional<TtffSeriesRecord> series;
        {
            std::unique_lock lock(state->mutex);
            state->wake.wait(lock, [&] { return state->closing || !state->jobs.empty(); });
            // Nobody is left to hear a read; a store and the switches before it are still done.
            if (state->closing) std::erase_if(state->jobs, [](const State::Job& j) { return j.kind == Kind::Read; });
            if (state->jobs.empty()) break;
            series = state->jobs.front().series;
        }
        // A series for a server is in the spool before its store leaves the queue: an end that
        // cannot wait for it then spools what is still queued behind it, in order, and this one
        // is never left out (nor kept twice: the spool holds a series once).
        if (series) history->keep(*series);
        {
            const std::lock_guard lock(state->mutex);
            if (state->jobs.empty()) continue;  // taken by the end, which kept it
            job = std::move(state->jobs.front());
            state->jobs.pop_front();
        }
        std::function<void()> answer = job.work(history);
        const std::lock_guard lock(state->mutex);
        if (answer && state->replies)
            QMetaObject::invokeMethod(state->replies, std::move(answer), Qt::QueuedConnection);
    }
    history.reset();  // its connection is closed on the thread that opened it
}

void TtffHistoryWorker::setTarget(DatabaseTarget target) {
    target_ = target;
    enqueue(Kind::Write, [target = std::move(target), state = state_.get()](std::unique_ptr<TtffHistory>& history) {
        history = state->make(target);
        return std::function<void()>();
    });
}

void TtffHistoryWorker::store(TtffSeriesRecord record, Stored done) {
    // One id from the start, so that the spool and the server know the series by it however it
    // goes there.
    if (record.id.empty()) record.id = TtffHistory::NewSeriesId();
    TtffSeriesRecord kept = record;
    enqueue(
        Kind::Write,
        [record = std::move(record), done = std::move(done)](std::unique_ptr<TtffHistory>& history) mutable {
            const std::optional<HistoryError> error = history->store(record);
            return std::function<void()>(
                [record = std::move(record), error, done = std::move(done)] { done(record, error); });
        },
        std::move(kept));
}

void TtffHistoryWorker::waiting(Answer<int> done) {
    enqueue(Kind::Read, [done = std::move(done)](std::unique_ptr<TtffHistory>& history) {
        return std::function<void()>([result = history->waiting(), done] { done(result); });
    });
}

void TtffHistoryWorker::labels(Answer<std::vector<std::string>> done) {
    enqueue(Kind::Read, [done = std::move(done)](std::unique_ptr<TtffHistory>& history) {
        return std::function<void()>([result = history->labels(), done] { done(result); });
    });
}

void TtffHistoryWorker::list(std::optional<std::string> label, Answer<std::vector<TtffSeriesRecord>> done) {
    enqueue(Kind::Read, [label = std::move(label), done = std::move(done)](std::unique_ptr<TtffHistory>& history) {
        return std::function<void()>([result = history->list(label), done] { done(result); });
    });
}

void TtffHistoryWorker::load(std::vector<std::string> ids, Answer<std::vector<TtffSeriesRecord>> done) {
    enqueue(Kind::Read, [ids = std::move(ids), done = std::move(done)](std::unique_ptr<TtffHistory>& history) {
        HistoryResult<std::vector<TtffSeriesRecord>> result;
        for (const std::string& id : ids) {
            auto loaded = history->load(id);
            if (loaded.error) {
                result.error = std::move(loaded.error);
                break;
            }
            result.value.push_back(std::move(loaded.value));
        }
        return std::function<void()>([result = std::move(result), done] { done(result); });
    });
}

void TtffHistoryWorker::loadRun(std::string runId, Answer<std::vector<TtffSeriesRecord>> done) {
    enqueue(Kind::Read, [runId = std::move(runId), done = std::move(done)](std::unique_ptr<TtffHistory>& history) {
        return std::function<void()>([result = history->loadRun(runId), done] { done(result); });
    });
}

#include "history/TtffHistoryWorker.h"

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
    };

    explicit State(DatabaseTarget first) : first(std::move(first)) {}

    const DatabaseTarget first;  // the database the thread's store starts with
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Job> jobs;
    bool closing = false;
    QObject* replies = nullptr;  // where answers go; none once the owner is going
};

TtffHistoryWorker::TtffHistoryWorker(DatabaseTarget target, Log log, std::chrono::milliseconds shutdownBound)
    : target_(std::move(target)),
      log_(std::move(log)),
      shutdownBound_(shutdownBound),
      replies_(std::make_unique<QObject>()),
      state_(std::make_shared<State>(target_)) {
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
    std::size_t waiting = 0;
    {
        const std::lock_guard lock(state_->mutex);
        waiting = state_->jobs.size();
    }
    const std::string line = "История TTFF: запись в " + target_.shown() + " не закончилась за " +
                             std::to_string(shutdownBound_.count()) + " мс; ещё в очереди: " + std::to_string(waiting);
    if (log_)
        log_(line);
    else
        qWarning("%s", line.c_str());
    (void)thread_.release();
}

void TtffHistoryWorker::enqueue(Kind kind, Work work) {
    {
        const std::lock_guard lock(state_->mutex);
        state_->jobs.push_back({kind, std::move(work)});
    }
    state_->wake.notify_one();
}

void TtffHistoryWorker::serve(const std::shared_ptr<State>& state) {
    auto history = std::make_unique<TtffHistory>(state->first);
    for (;;) {
        State::Job job;
        {
            std::unique_lock lock(state->mutex);
            state->wake.wait(lock, [&] { return state->closing || !state->jobs.empty(); });
            // Nobody is left to hear a read; a store and the switches before it are still done.
            if (state->closing) std::erase_if(state->jobs, [](const State::Job& j) { return j.kind == Kind::Read; });
            if (state->jobs.empty()) break;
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
    enqueue(Kind::Write, [target = std::move(target)](std::unique_ptr<TtffHistory>& history) {
        history = std::make_unique<TtffHistory>(target);
        return std::function<void()>();
    });
}

void TtffHistoryWorker::store(TtffSeriesRecord record, Stored done) {
    enqueue(Kind::Write,
            [record = std::move(record), done = std::move(done)](std::unique_ptr<TtffHistory>& history) mutable {
                const std::optional<HistoryError> error = history->store(record);
                return std::function<void()>(
                    [record = std::move(record), error, done = std::move(done)] { done(record, error); });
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

/*
 * Hands out QTimers wrapped in handles: timer() builds and connects a stopped QTimer, and the
 * handle starts, stops and finally deletes it. The timeout connection holds the guard and the
 * task, so a tick does not pass through the handle.
 */
#include "platform/QtScheduler.h"

#include <QPointer>
#include <QString>
#include <QTimer>

#include <utility>

namespace {

class QtScheduledTimer final : public ScheduledTimer {
public:
    explicit QtScheduledTimer(QTimer* timer) : timer_(timer) {}
    // The owner may have deleted its child timer already; the QPointer is then null and the delete
    // does nothing.
    ~QtScheduledTimer() override { delete timer_.data(); }

    void start() override { timer_->start(); }
    void stop() override { timer_->stop(); }
    bool isActive() const override { return timer_->isActive(); }
    std::chrono::milliseconds interval() const override { return timer_->intervalAsDuration(); }

private:
    QPointer<QTimer> timer_;
};

}  // namespace

QtScheduler::QtScheduler(QObject* owner, Guard guard, std::string namePrefix)
    : owner_(owner), guard_(std::move(guard)), namePrefix_(std::move(namePrefix)) {}

std::unique_ptr<ScheduledTimer> QtScheduler::timer(std::string_view name, std::chrono::milliseconds interval,
                                                   Repeat repeat, Task task) {
    auto* timer = new QTimer(owner_);
    timer->setObjectName(QString::fromStdString(namePrefix_) +
                         QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
    timer->setInterval(interval);
    timer->setSingleShot(repeat == Repeat::Once);
    if (guard_) {
        // The guard is copied into the connection, so a tick needs nothing from this scheduler.
        QObject::connect(timer, &QTimer::timeout, timer, [guard = guard_, task = std::move(task)] { guard(task); });
    } else {
        QObject::connect(timer, &QTimer::timeout, timer, std::move(task));
    }
    return std::make_unique<QtScheduledTimer>(timer);
}

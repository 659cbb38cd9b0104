#include "platform/Clock.h"

#include <ctime>

std::chrono::system_clock::time_point SystemClock::utcNow() const {
    return std::chrono::system_clock::now();
}

DateTime SystemClock::localNow() const {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    return dateTimeFromCalendar({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                                 local.tm_sec, static_cast<int>(ms)});
}

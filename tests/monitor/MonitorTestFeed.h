// Test helpers for the stream monitor: feeding a recorded stream in chunks, the model's counts
// per message type, and gpsdecode's counts for the same stream.
#pragma once

#include "monitor/StreamMonitor.h"

#include <QJsonObject>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <random>
#include <utility>
#include <vector>

namespace monitortest {

using TypeCounts = std::map<std::pair<int, int>, std::uint64_t>;  // (protocol 2 or 3, type) -> count

inline TypeCounts countsOf(const StreamModel& model) {
    TypeCounts counts;
    for (const StreamModel::MessageRow& row : model.rows()) counts[{row.protocol, row.type}] = row.count;
    return counts;
}

inline TypeCounts countsOf(const std::vector<QJsonObject>& reports) {
    TypeCounts counts;
    for (const QJsonObject& report : reports)
        ++counts[{report["class"].toString() == QStringLiteral("RTCM3") ? 3 : 2, report["type"].toInt()}];
    return counts;
}

// Feeds bytes [from, to) of `data` in chunks of `size` bytes.
inline void feedFixed(StreamMonitor& monitor, const std::vector<std::uint8_t>& data, std::size_t size,
                      std::size_t from = 0, std::size_t to = SIZE_MAX) {
    to = std::min(to, data.size());
    for (std::size_t at = from; at < to; at += size) monitor.feed(data.data() + at, std::min(size, to - at));
}

// Feeds bytes [from, to) of `data` in chunks of random sizes between 1 and 700 bytes.
inline void feedRandom(StreamMonitor& monitor, const std::vector<std::uint8_t>& data, std::mt19937& random,
                       std::size_t from = 0, std::size_t to = SIZE_MAX) {
    to = std::min(to, data.size());
    std::uniform_int_distribution<std::size_t> sizes(1, 700);
    for (std::size_t at = from; at < to;) {
        const std::size_t size = std::min(sizes(random), to - at);
        monitor.feed(data.data() + at, size);
        at += size;
    }
}

}  // namespace monitortest

/*
 * Turns byte counts into bar values and label texts, without keeping state between calls. The
 * bar's range and position are divided by the same scale, while the texts use the unscaled counts.
 */
#include "update/DownloadProgress.h"

#include <algorithm>
#include <limits>

DownloadProgress showDownloadProgress(std::int64_t received, std::optional<std::int64_t> total) {
    DownloadProgress shown;
    if (!total || *total <= 0) {
        shown.bytesText = "Bytes : " + std::to_string(received);
        return shown;
    }
    // The bar counts in ints: scale lengths of 2 GiB and more down to fit.
    const std::int64_t scale = *total / std::numeric_limits<int>::max() + 1;
    // A total of 3,000,000,000 gives scale 2 and a maximum of 1,500,000,000.
    shown.barMaximum = static_cast<int>(*total / scale);
    // Bytes beyond the announced total leave the bar full, not past its end.
    shown.barPosition = static_cast<int>(std::min(received, *total) / scale);
    // Whole division rounds down: 2 of 3 bytes shows 66 %.
    shown.percentText = std::to_string(received * 100 / *total) + " %";
    shown.bytesText = "Bytes : " + std::to_string(received) + " / " + std::to_string(*total);
    return shown;
}

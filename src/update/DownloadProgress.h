// What the download window shows of a running download: the progress bar's range and position
// and the two label texts, for the bytes received so far and the length the server announced.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

struct DownloadProgress {
    int barMaximum = 0;  // 0 with no announced length: the bar only shows that something runs
    int barPosition = 0;
    std::string percentText;  // "<whole percent> %", empty with no announced length
    std::string bytesText;    // "Bytes : <received> / <total>", or "Bytes : <received>"
};

// A total of 0 counts as none. Lengths beyond the bar's range are shown in proportion.
DownloadProgress showDownloadProgress(std::int64_t received, std::optional<std::int64_t> total);

// The relay's controls under test: per stream what its button, counter and progress bar were last
// told (every progress position in order), and the two choices the operator made.
#pragma once

#include "platform/StreamMode.h"
#include "receiver/RelayView.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class RecordingRelayView final : public RelayView {
public:
    void showTransferRunning(RelayedStream stream, bool isRunning) override { running[stream] = isRunning; }
    void showSentCount(RelayedStream stream, std::uint64_t count) override { sent[stream] = count; }
    void setProgressMaximum(RelayedStream stream, int value) override { maximum[stream] = value; }
    void showProgress(RelayedStream stream, int position) override { bars[stream].push_back(position); }
    StreamMode selectedMode() const override { return mode; }
    bool wrapsRtkInBinr() const override { return wrapsRtk; }

    // The count last shown, as the counter's caption reads.
    std::string sentText(RelayedStream stream) const {
        const auto found = sent.find(stream);
        return std::to_string(found == sent.end() ? 0 : found->second);
    }
    // The bar's last position; 0 before any.
    int position(RelayedStream stream) const {
        const auto found = bars.find(stream);
        return found == bars.end() || found->second.empty() ? 0 : found->second.back();
    }

    std::map<RelayedStream, bool> running;
    std::map<RelayedStream, std::uint64_t> sent;
    std::map<RelayedStream, int> maximum;
    std::map<RelayedStream, std::vector<int>> bars;
    StreamMode mode = StreamMode::RTK;
    bool wrapsRtk = false;
};

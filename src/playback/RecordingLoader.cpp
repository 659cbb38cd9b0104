/*
 * Runs a load as a chain of steps: read all slices, move the bytes into the scan, scan them if the
 * pace needs it, then build the pacer and the playback. Everything a load needs sits in one
 * Pending object, whose presence means a load is under way. An unfinished slice restarts the
 * one-shot timer, which calls step() again.
 */
#include "playback/RecordingLoader.h"

#include "playback/EpochScan.h"
#include "playback/RecordingFile.h"

#include <chrono>

struct RecordingLoader::Pending {
    Pending(const std::filesystem::path& path, PlaybackPacer::Pace pace, std::optional<int> rate, AskRate ask,
            Ready done, Failed fail)
        : recording(path),
          reader(path),
          pace(pace),
          bytesPerSecond(rate),
          askRate(std::move(ask)),
          ready(std::move(done)),
          failed(std::move(fail)) {}

    std::filesystem::path recording;
    RecordingReader reader;
    // Empty while the file is still being read; step() tells the two phases apart by it.
    std::optional<EpochScan> scan;
    PlaybackPacer::Pace pace;
    std::optional<int> bytesPerSecond;
    AskRate askRate;
    Ready ready;
    Failed failed;
};

RecordingLoader::RecordingLoader(Scheduler& scheduler, const Clock& clock)
    : scheduler_(scheduler),
      clock_(clock),
      turn_(scheduler_.timer({}, std::chrono::milliseconds(0), Scheduler::Repeat::Once, [this] { step(); })) {}

// Defined here, where Pending is complete, because unique_ptr needs the full type to delete it.
RecordingLoader::~RecordingLoader() = default;

bool RecordingLoader::load(const std::filesystem::path& recording, PlaybackPacer::Pace pace,
                           std::optional<int> bytesPerSecond, AskRate askRate, Ready ready, Failed failed) {
    auto pending = std::make_unique<Pending>(recording, pace, bytesPerSecond, std::move(askRate), std::move(ready),
                                             std::move(failed));
    // Tested on the local object before pending_ is touched, which is how a file that can't be
    // opened leaves an earlier load running.
    if (!pending->reader.ok()) {
        pending->failed("Can't read " + recording.string());
        return false;
    }
    pending_ = std::move(pending);
    // A turn still scheduled for the replaced load would otherwise run a step of this one.
    turn_->stop();
    step();
    return true;
}

void RecordingLoader::cancel() {
    turn_->stop();
    pending_.reset();
}

void RecordingLoader::step() {
    if (!pending_) return;
    Pending& p = *pending_;
    if (!p.scan) {
        if (!p.reader.advance(kReadSlice)) return turn_->start();
        if (!p.reader.ok()) {
            // Moved out before the callback runs, so loading() is already false there and the
            // callback may start another load without destroying the object it is running from.
            const std::unique_ptr<Pending> failed = std::move(pending_);
            failed->failed("Can't read " + failed->recording.string());
            return;
        }
        p.scan.emplace(p.reader.take());
    }
    // As fast as possible there is nothing to pace by, so nothing to look for.
    if (p.pace == PlaybackPacer::Pace::RecordingRate && !p.scan->advance(kScanSlice)) return turn_->start();
    const std::unique_ptr<Pending> done = std::move(pending_);
    // The 1000 stands only where the rate has no effect, with epochs found or as fast as possible;
    // otherwise the answer below replaces it.
    int rate = done->bytesPerSecond.value_or(1000);
    if (!done->bytesPerSecond && done->pace == PlaybackPacer::Pace::RecordingRate && done->scan->steps().empty()) {
        // Without RTCM 3 epochs the recording's rate is the operator's byte rate.
        const std::optional<int> chosen = done->askRate ? done->askRate() : std::nullopt;
        // No rate chosen ends the load quietly: neither ready nor failed is called.
        if (!chosen) return;
        rate = *chosen;
    }
    // Built before takeRecording() moves the bytes out of the scan, since it needs their size.
    PlaybackPacer pacer(done->scan->recording().size(), done->pace, rate, done->scan->steps());
    done->ready(std::make_shared<Playback>(done->scan->takeRecording(), std::move(pacer), clock_));
}

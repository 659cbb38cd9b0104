// Prepares a recording for playback without holding up the window: it reads the file and, to
// play it at its own rate, scans it for its RTCM 3 epochs, a slice of each per turn of the event
// loop (a timer of the scheduler it is given), then hands over the playback ready to start. A
// recording without epochs played at its own rate is paced by the byte rate the operator is asked
// for. A later load, or cancel(), drops the one pending.
#pragma once

#include "platform/Clock.h"
#include "platform/Scheduler.h"
#include "playback/Playback.h"
#include "playback/PlaybackPacer.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class RecordingLoader {
public:
    // Bytes read, and looked at, per turn: a few milliseconds of work each.
    static constexpr std::size_t kReadSlice = 4u << 20;
    static constexpr std::size_t kScanSlice = 256u << 10;

    using Ready = std::function<void(std::shared_ptr<Playback>)>;
    using Failed = std::function<void(const std::string& line)>;
    // The operator's byte rate for a recording without epochs; nothing when they chose none.
    using AskRate = std::function<std::optional<int>()>;

    // `scheduler` and `clock` outlive the loader.
    RecordingLoader(Scheduler& scheduler, const Clock& clock);
    ~RecordingLoader();
    RecordingLoader(const RecordingLoader&) = delete;
    RecordingLoader& operator=(const RecordingLoader&) = delete;

    // Starts preparing `recording` at `pace` in place of the one pending; `bytesPerSecond`, when
    // given, paces a recording without epochs instead of asking. The first slice is done within
    // this call, so `ready` gets the playback at once for a recording of one slice and on a later
    // turn otherwise; `failed` gets the log line ("Can't read <path>") when a read fails. A file
    // that does not open is told to `failed` at once, returns false and leaves the pending one be.
    bool load(const std::filesystem::path& recording, PlaybackPacer::Pace pace, std::optional<int> bytesPerSecond,
              AskRate askRate, Ready ready, Failed failed);
    // Drops the recording being prepared, if any.
    void cancel();
    bool loading() const { return static_cast<bool>(pending_); }

private:
    struct Pending;
    // One slice of reading or scanning; comes back on the next turn until the recording is ready.
    void step();

    Scheduler& scheduler_;
    const Clock& clock_;
    std::unique_ptr<Pending> pending_;
    std::unique_ptr<ScheduledTimer> turn_;
};

// The numbered capture files rtcmN.dat, rtkN.dat and binrN.dat: every DIFF and RTK chunk and
// every picked BINR frame is appended to the current file of its stream. The files are the
// record of the stream and the source the relay sends to the receiver. They are private to the
// user and never written through a symbolic link: each connection's first write creates its
// file under a name that is free in every form, and later writes refuse a link put in its place.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

class BinrFrameReader;
class PrivateFile;

struct CaptureFile {
    std::string prefix;  // "rtcm", "rtk" or "binr"
    std::string name;    // current file name, relative to the capture folder
};

class CaptureFiles {
public:
    // Names are resolved in `folder`, the working directory unless a test gives another.
    explicit CaptureFiles(std::filesystem::path folder = ".");

    CaptureFile diff{"rtcm", "rtcm1.dat"};
    CaptureFile rtk{"rtk", "rtk1.dat"};
    CaptureFile binr{"binr", "binr1.dat"};

    // Shared by the three streams: cleared by every successful operator connect, set by the
    // first name search after it.
    bool CaptureNameSearchDone = false;

    // Where a capture that fails is reported: the operator log, given by the owner. A failure is
    // reported once per connection ("Can't write rtcm1.dat: No space left on device"); the name
    // search that starts each connection's captures allows the next report.
    void setLog(std::function<void(std::string_view)> log) { log_ = std::move(log); }

    // Runs the name search if needed, then appends the bytes (0..n; 0 still creates the file).
    // False when the file could not be opened, written or closed: the bytes are then not (all)
    // on disk, and the caller's byte counter must not claim them.
    bool AppendCapture(CaptureFile& file, const std::uint8_t* bytes, int count);

    // Rebuilds the frame that the caster-stream reader has just completed (its id and the body
    // behind it) as a plain BINR frame and appends it to the binr file. Bytes between frames
    // never reach the file. A rebuilt frame longer than 256 bytes is skipped. True when the
    // frame was written.
    bool CaptureBinrFrame(std::uint8_t id, const BinrFrameReader& reader);

    // While a recording plays back its bytes are already on disk: nothing is captured (an append
    // succeeds without writing) and every stream's file is the recording, which the relay then
    // sends. Lasts until the next successful connect or playback.
    void playFrom(std::filesystem::path recording) { playback_ = std::move(recording); }
    void endPlayback() { playback_.clear(); }
    bool playingBack() const { return !playback_.empty(); }

    // Full path of a stream's current file, as the relay opens it.
    std::filesystem::path pathOf(const CaptureFile& file) const {
        return playback_.empty() ? folder_ / file.name : playback_;
    }

private:
    void searchName(CaptureFile& file);
    // The file of the connection's first write: the current name when it is free, else the first
    // free name from prefix1.dat on.
    PrivateFile createNew(CaptureFile& file);
    bool append(CaptureFile& file, const std::uint8_t* bytes, std::size_t count);

    std::filesystem::path folder_;
    std::filesystem::path playback_;
    std::function<void(std::string_view)> log_;
    bool failureReported_ = false;
    // The stream whose name search has run and whose file is still to be created.
    const CaptureFile* creating_ = nullptr;
};

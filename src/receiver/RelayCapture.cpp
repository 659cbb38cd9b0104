#include "receiver/RelayCapture.h"

#include <filesystem>
#include <system_error>

RelayCapture::RelayCapture(CaptureFiles& captures, CaptureFile& file, CorrectionRelay& relay, std::uint64_t bound)
    : captures_(captures), file_(file), relay_(relay), bound_(bound) {}

void RelayCapture::afterTick() {
    if (captures_.playingBack()) return;
    const std::filesystem::path path = captures_.pathOf(file_);
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    // Reception appends only between ticks, so a file found sent here has nothing unsent.
    if (error || size < bound_ || relay_.position() != size) return;
    if (!std::filesystem::remove(path, error)) return;
    relayedBefore_ += size;
    // The next capture runs the name search again, which creates the file anew under its free name.
    captures_.CaptureNameSearchDone = false;
    relay_.ResetAfterConnect();
}

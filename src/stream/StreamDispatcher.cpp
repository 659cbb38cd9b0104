/*
 * Routes each chunk through one shared buffer: arrival actions first, then the current mode's
 * page, then the observers. Observers are skipped for a source table or a mode without a page. The
 * span handed on points into that buffer, so its bytes last only until the next chunk.
 */
#include "stream/StreamDispatcher.h"

#include "platform/PeerText.h"

#include <algorithm>
#include <cstring>
#include <string_view>

void StreamDispatcher::setPage(StreamMode mode, StreamPage& page) { pages_[static_cast<std::size_t>(mode)] = &page; }

void StreamDispatcher::setMode(std::optional<StreamMode> mode) {
    // Setting the same mode again must not restart the page, which would drop a message it has
    // half read.
    if (mode == mode_) return;
    mode_ = mode;
    if (!mode_) return;
    if (StreamPage* page = pages_[static_cast<std::size_t>(*mode_)]) page->restartReading();
}

void StreamDispatcher::resetPagesAtConnect() {
    for (StreamPage* page : pages_)
        if (page) page->resetAtConnect();
}

void StreamDispatcher::resetPagesAfterConnect() {
    for (StreamPage* page : pages_)
        if (page) page->resetAfterConnect();
}

void StreamDispatcher::dispatchChunk(std::span<const std::uint8_t> chunk) {
    for (const auto& action : arrivalActions_) action();
    // A 300-byte chunk is cut to its first 256 bytes.
    const std::size_t count = std::min(chunk.size(), workBuffer_.size());
    // The pages get the chunk at the start of a zero-filled buffer, whatever came before it.
    workBuffer_.fill(0);
    if (count > 0) std::memcpy(workBuffer_.data(), chunk.data(), count);
    if (!mode_) return;

    if (showModePage_) showModePage_(*mode_);
    const auto* text = reinterpret_cast<const char*>(workBuffer_.data());
    // The search text ends at the first zero byte; the bound matters because a full 256-byte chunk
    // leaves no terminator.
    const std::string_view chunkText(text, strnlen(text, count));
    if (chunkText.find("SOURCETABLE 200 OK") != std::string_view::npos) {
        log_.appendLog(peerLines("Caster", chunkText));
        log_.deleteLastLogLine();
    } else if (StreamPage* page = pages_[static_cast<std::size_t>(*mode_)]) {
        const std::span<const std::uint8_t> received(workBuffer_.data(), count);
        page->handleChunk(received);
        for (const auto& observer : observers_) observer(*mode_, received);
    }
}

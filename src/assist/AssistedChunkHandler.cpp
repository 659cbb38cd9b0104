/*
 * Passes received chunks to the log and the parser, and ends reception a fixed wait after the set
 * starts repeating. resetAtConnect prepares the store and page for a new set, and StopAtDisconnect
 * cancels a pending end.
 */
#include "assist/AssistedChunkHandler.h"

#include "platform/LogHexDump.h"

AssistedChunkHandler::AssistedChunkHandler(AssistedPageView& page, OperatorLogView& log, Scheduler& scheduler,
                                           AssistStore& store, BinrFrameReader& casterReader,
                                           std::function<void()> endReception)
    : page_(page),
      log_(log),
      store_(store),
      casterReader_(casterReader),
      endReception_(std::move(endReception)),
      endOfSet_(scheduler.timer("AssistedDisconnectTimer", kEndOfSetWait, Scheduler::Repeat::Repeating,
                                [this] { endReceptionAfterSet(); })) {}

void AssistedChunkHandler::handleChunk(std::span<const std::uint8_t> chunk) {
    const std::uint8_t* buffer = chunk.data();
    const int count = static_cast<int>(chunk.size());
    logHexDump(log_, buffer, count);
    const int result = feedAssistChunk(store_, buffer, count, casterReader_, page_, log_);
    // Later repeats don't start the timer again, so the wait counts from the first one.
    if (result == 2 && !endOfSet_->isActive()) endOfSet_->start();
}

void AssistedChunkHandler::endReceptionAfterSet() {
    // Listeners run while reception is still open, before endReception_ is called.
    for (const auto& listener : setCompleteListeners_) listener();
    log_.appendLog("Get all data");
    if (endReception_) endReception_();
    // The timer repeats, so without this stop the set would be reported complete again after
    // another wait.
    endOfSet_->stop();
}

void AssistedChunkHandler::resetAtConnect() {
    // Slots and indicators are cleared together so that the page matches the store.
    resetAssistStore(store_);
    page_.clearAssistIndicators();
}

void AssistedChunkHandler::StopAtDisconnect() { endOfSet_->stop(); }

#include "assist/AssistedChunkHandler.h"

#include "platform/IndicatorGrid.h"
#include "platform/LogHexDump.h"

namespace {
constexpr const char* kTimer = "AssistedDisconnectTimer";
}

AssistedChunkHandler::AssistedChunkHandler(ControlsByName& controls, AssistStore& store, BinrFrameReader& casterReader,
                                           std::function<void()> endReception)
    : controls_(controls), store_(store), casterReader_(casterReader), endReception_(std::move(endReception)) {}

void AssistedChunkHandler::handleChunk(std::span<const std::uint8_t> chunk) {
    const std::uint8_t* buffer = chunk.data();
    const int count = static_cast<int>(chunk.size());
    LogHexDump(controls_, buffer, count);
    const int result = FeedAssistChunk(store_, buffer, count, casterReader_, controls_);
    if (result == 2 && !controls_.isTimerActive(kTimer)) controls_.startTimer(kTimer);
}

void AssistedChunkHandler::AssistedDisconnectTimerTimer() {
    controls_.appendLog("Get all data");
    if (endReception_) endReception_();
    controls_.stopTimer(kTimer);
}

void AssistedChunkHandler::resetAtConnect() {
    ResetAssistStore(store_);
    DimIndicators(controls_, "GPS0x62N", 1, 32);
    DimIndicators(controls_, "GLONASS0x62N", 1, AssistStore::kGlonassIndicators);
    for (const char* box : {"GPS0x64CheckBox", "GPS0x63CheckBox", "GLONASS0x63CheckBox"}) controls_.setChecked(box, false);
}

void AssistedChunkHandler::StopAtDisconnect() { controls_.stopTimer(kTimer); }

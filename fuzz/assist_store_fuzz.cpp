// The assistance store behind the assisted chunk handler, on arbitrary streams after an accepted
// reply line: no slot holds more than it can keep, and every indicator it lights is one the page
// has.
#include "CheckedAssistedPage.h"
#include "DroppedLog.h"
#include "FuzzInput.h"
#include "assist/AssistStore.h"

#include <cstdlib>
#include <cstring>

namespace {

template <std::size_t Capacity>
void checkSlot(const AssistSlot<Capacity>& slot) {
    if (slot.state == SlotStored && slot.length > Capacity) std::abort();
    if (slot.state > SlotStored) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static AssistStore store;
    CheckedAssistedPage page;
    DroppedLog log;
    BinrFrameReader reader;
    resetAssistStore(store);
    constexpr char kReply[] = "ICY 200 OK\r\n";
    feedAssistChunk(store, reinterpret_cast<const std::uint8_t*>(kReply), std::strlen(kReply), reader, page, log);
    ForEachChunk(data, size, 256, [&](const std::uint8_t* bytes, int count) {
        const int result = feedAssistChunk(store, bytes, count, reader, page, log);
        if (result != 1 && result != 2) std::abort();
    });
    checkSlot(store.slot_6B);
    checkSlot(store.slot_6A);
    checkSlot(store.slot_65_gps);
    checkSlot(store.slot_65_gln);
    checkSlot(store.slot_64);
    checkSlot(store.slot_63_gps);
    checkSlot(store.slot_63_gln);
    for (const auto& slot : store.slots_62_gps) checkSlot(slot);
    for (const auto& slot : store.slots_62_gln) checkSlot(slot);
    return 0;
}

#include "binr/BinrMessages.h"

#include "binr/BinrFrameWriter.h"

#include <algorithm>

namespace binr {

std::vector<std::uint8_t> plainFrame(std::uint8_t id, std::span<const std::uint8_t> body) {
    // Every body byte may be doubled; the result of the writer is limited to 32767 bytes.
    std::vector<std::uint8_t> frame(std::min<std::size_t>(2 * body.size() + 4, 32767));
    const std::int16_t length = BinrFrameWriter::WriteFrame(id, body.data(), static_cast<std::uint16_t>(body.size()),
                                                            frame.data(), static_cast<std::uint16_t>(frame.size()));
    frame.resize(length < 0 ? 0 : static_cast<std::size_t>(length));
    return frame;
}

std::vector<std::uint8_t> restartFrame() { return plainFrame(kRestartId, kRestartBody); }

std::vector<std::uint8_t> assistRequestOutputFrame() { return plainFrame(kOutputRequestId, kAssistRequestOutputBody); }

std::vector<std::uint8_t> transferEndFrame() { return plainFrame(kTransferEndId, kTransferEndBody); }

std::vector<std::uint8_t> navigationSolutionFrame(std::uint8_t status) {
    std::array<std::uint8_t, kNavigationSolutionBodyLength> body{};
    body[kNavigationStatusPosition] = status;
    return plainFrame(kNavigationSolutionId, body);
}

std::vector<std::uint8_t> assistRequestFrame(std::uint8_t system, std::uint16_t messageMask,
                                             std::uint32_t satelliteMask) {
    std::array<std::uint8_t, kAssistRequestBodyLength> body{system};
    for (int i = 0; i < 2; ++i) body[1 + i] = static_cast<std::uint8_t>(messageMask >> (8 * i));
    for (int i = 0; i < 4; ++i) body[3 + i] = static_cast<std::uint8_t>(satelliteMask >> (8 * i));
    return plainFrame(kAssistRequestId, body);
}

}  // namespace binr

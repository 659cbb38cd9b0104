/*
 * Builds whole plain frames as byte vectors: each message function lays out its body and hands it
 * with its id to plainFrame, which escapes and delimits it through BinrFrameWriter. Wider fields
 * are shifted out low byte first, so the layout does not depend on the machine's byte order. The
 * functions share no state.
 */
#include "binr/BinrMessages.h"

#include "binr/BinrFrameWriter.h"
#include "binr/ExtendedFromDouble.h"

#include <algorithm>
#include <bit>
#include <type_traits>

namespace binr {

// Sizes the buffer for the worst case, then trims it to the length written: a 69-byte body gets
// 142 bytes and ends as 73 when it holds no 0x10. A frame that does not fit comes back as an empty
// vector.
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

std::vector<std::uint8_t> navigationSolutionFrame(const Msg88& report) {
    std::array<std::uint8_t, kNavigationSolutionBodyLength> body{};
    // Picks the unsigned type of the value's width so that floats and integers alike can be
    // shifted; only widths of 2, 4 and 8 bytes work, since bit_cast needs equal sizes.
    const auto put = [&body](std::size_t position, auto value) {
        const auto bits =
            std::bit_cast<std::conditional_t<sizeof value == 8, std::uint64_t,
                                             std::conditional_t<sizeof value == 4, std::uint32_t, std::uint16_t>>>(
                value);
        for (std::size_t i = 0; i < sizeof value; ++i) body[position + i] = static_cast<std::uint8_t>(bits >> (8 * i));
    };
    put(0, report.latitude);
    put(8, report.longitude);
    put(16, report.height);
    put(24, report.rms_error);
    // The ten bytes fill positions 28 to 37, so the week follows at 38 without padding.
    const auto time = extendedFromDouble(report.time_of_week);
    std::copy(time.begin(), time.end(), body.begin() + 28);
    put(38, report.week);
    put(40, report.latitude_velocity);
    put(48, report.longitude_velocity);
    put(56, report.height_velocity);
    put(64, report.frequency_deviation);
    body[kNavigationStatusPosition] = report.status;
    return plainFrame(kNavigationSolutionId, body);
}

std::vector<std::uint8_t> assistRequestFrame(std::uint8_t system, std::uint16_t messageMask,
                                             std::uint32_t satelliteMask) {
    // Byte 0 is the system, bytes 1 and 2 the message mask, 3 to 6 the satellite mask; a message
    // mask of 0x0021 goes out as 21 00.
    std::array<std::uint8_t, kAssistRequestBodyLength> body{system};
    for (int i = 0; i < 2; ++i) body[1 + i] = static_cast<std::uint8_t>(messageMask >> (8 * i));
    for (int i = 0; i < 4; ++i) body[3 + i] = static_cast<std::uint8_t>(satelliteMask >> (8 * i));
    return plainFrame(kAssistRequestId, body);
}

}  // namespace binr

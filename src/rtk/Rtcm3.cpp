#include "rtk/Rtcm3.h"

#include "rtcm/BitReader.h"
#include "rtcm/Rtcm3Frame.h"
#include "rtcm/Rtcm3LegacyObservations.h"
#include "rtk/EpochAlign.h"
#include "rtk/ObsTable.h"
#include "rtk/RtkDisplay.h"
#include "rtk/SatNumber.h"

#include <array>
#include <cstdio>

namespace {

// Where a message's fields after its number begin in frame_buf, which holds the whole frame.
constexpr int kAfterType = kRtcm3HeaderBits + kRtcm3TypeBits;

// The frame as the decoders see it: all its bytes (a field of a frame shorter than its message
// number reads on into the check, as the page has always read it), and its length without the
// check, which the length rules measure.
struct FrameBits {
    std::span<const std::uint8_t> bytes;
    int length = 0;

    // The len bits (1..32) from bit pos on, the first one most significant; 0 past the frame.
    std::uint32_t u(int pos, int len) const {
        BitReader bits(bytes.data(), bytes.size());
        bits.skip(pos);
        return static_cast<std::uint32_t>(bits.unsignedBits(len));
    }
    int messageBits() const { return 8 * length; }
};

RtkDisplay* displayOf(RtkDecoder& decoder) { return decoder.display; }

void check(RtkDecoder& decoder, RtkSignal signal) {
    if (RtkDisplay* display = displayOf(decoder)) display->check_signal(signal);
}

// The indicators of an accepted message: its own and, for observations, those of its signals.
void showMessage(RtkDecoder& decoder, int type) {
    if (RtkDisplay* display = displayOf(decoder)) display->enable_rtcm3_message(type);
    if (!isLegacyObservation(type)) return;
    const bool glonass = isGlonassLegacyObservation(type);
    check(decoder, glonass ? RtkSignal::GlonassL1 : RtkSignal::GpsL1);
    if (hasL2LegacyObservation(type)) check(decoder, glonass ? RtkSignal::GlonassL2 : RtkSignal::GpsL2);
}

// 1001-1004 and 1009-1012: the header, aligning the epoch, and in the extended variants (1002,
// 1004, 1010, 1012) the satellites the page shows. A message from another station than the one
// accepted, or too short for its header, shows nothing.
void decodeObservations(RtkDecoder& decoder, const FrameBits& frame, int type) {
    const auto observations = readLegacyObservations(frame.bytes.data() + kRtcm3HeaderBytes,
                                                     static_cast<std::size_t>(frame.length) - kRtcm3HeaderBytes);
    if (!observations) return;
    const LegacyObservationHeader& header = observations->header;
    if (decoder.station_id != 0 && decoder.station_id != header.stationId) return;
    const bool glonass = isGlonassLegacyObservation(type);
    if (glonass)
        alignGlonassDay(decoder, header.epoch * 0.001);
    else
        alignWeek(decoder, header.epoch * 0.001);
    if (isExtendedLegacyObservation(type)) {
        for (int i = 0; i < observations->count && decoder.obs_count < kRtkMaxObs; ++i) {
            const int id = observations->satellites[static_cast<std::size_t>(i)].number;
            int sat = 0;
            if (glonass)
                sat = satNumber(Constellation::GLONASS, id);
            else if (id >= 40)
                sat = satNumber(Constellation::SBAS, id + 80);
            else
                sat = satNumber(Constellation::GPS, id);
            if (sat == 0) continue;
            epochCheck(decoder, decoder.epoch_time);
            obsSlot(decoder, decoder.epoch_time, sat);
            if (RtkDisplay* display = displayOf(decoder)) {
                if (glonass)
                    display->enable_glonass_satellite(sat);
                else if (id < 40)
                    display->enable_gps_satellite(sat);
            }
        }
        // Only the L1/L2 variants (1004, 1012) say whether the epoch is complete.
        if (hasL2LegacyObservation(type)) decoder.epoch_complete = header.synchronous ? 0 : 1;
    }
    showMessage(decoder, type);
}

void decodeStation(RtkDecoder& decoder, const FrameBits& frame, int type) {
    const int bits = frame.messageBits();
    bool accepted = false;
    switch (type) {
        case 1005:
            accepted = bits == 176;
            break;
        case 1006:
            accepted = bits >= 192;
            break;
        case 1007: {
            const int n = static_cast<int>(frame.u(48, 8));
            accepted = bits >= 8 * n + 64;
            break;
        }
        case 1008: {
            const int n = static_cast<int>(frame.u(48, 8));
            const int m = static_cast<int>(frame.u(64 + 8 * n, 8));
            accepted = bits >= 8 * (n + m) + 72;
            break;
        }
        default:
            break;
    }
    if (!accepted) return;
    decoder.station_id = static_cast<int>(frame.u(kAfterType, 12));
    showMessage(decoder, type);
}

}  // namespace

void Rtcm3Reader::rtcm3Frame(const std::uint8_t* frame, std::size_t size, std::uint64_t) {
    decodeRtcm3(decoder_, std::span<const std::uint8_t>(frame, size));
}

void Rtcm3Reader::rtcm3CheckFailure(const std::uint8_t*, std::size_t size, std::uint64_t offset) {
    if (offset < quietUntil_) return;
    quietUntil_ = offset + size;
    // The operator's log has always called this line an RTCM 2 parity error.
    char line[64];
    std::snprintf(line, sizeof line, "rtcm2 partity error: len = %d", static_cast<int>(size - kRtcm3CheckBytes));
    rtkLog(decoder_, line);
}

void decodeRtcm3(RtkDecoder& decoder, std::span<const std::uint8_t> bytes) {
    if (bytes.size() < kRtcm3HeaderBytes + kRtcm3CheckBytes) return;
    const FrameBits frame{bytes, static_cast<int>(bytes.size() - kRtcm3CheckBytes)};
    const int type = static_cast<int>(frame.u(kRtcm3HeaderBits, kRtcm3TypeBits));
    char line[64];
    std::snprintf(line, sizeof line, "decode_rtcm3: type = %d len = %d", type, frame.length);
    rtkLog(decoder, line);

    if (isLegacyObservation(type)) {
        decodeObservations(decoder, frame, type);
    } else if (type >= 1005 && type <= 1008) {
        decodeStation(decoder, frame, type);
    }

    std::snprintf(decoder.summary_text, sizeof decoder.summary_text, "RTCM3: type = %d len = %3d", type, frame.length);
    rtkLog(decoder, decoder.summary_text);
}

/*
 * Decodes station messages by moving one bit cursor through the fields in transmission order, so
 * each read depends on the widths of those before it. Both readers turn away other types first and
 * test for overrun last, so a partly filled result is never returned.
 */
#include "rtcm/StationMessages.h"

#include "rtcm/BitReader.h"

namespace {

// A counted string: an 8-bit character count, then the characters.
std::string counted(BitReader& bits) {
    // A count of 0 gives an empty string. The loop ends at the first overrun, so nothing read past
    // the message is added to the text; the caller then tests the same reader for the overrun.
    const int count = static_cast<int>(bits.unsignedBits(8));
    std::string text;
    for (int i = 0; i < count && !bits.overrun(); ++i) {
        const char c = static_cast<char>(bits.unsignedBits(8));
        if (!bits.overrun()) text += c;
    }
    return text;
}

}  // namespace

std::optional<StationPosition> readStationPosition(const std::uint8_t* message, std::size_t length) {
    BitReader bits(message, length);
    StationPosition out;
    out.type = static_cast<int>(bits.unsignedBits(12));
    if (out.type != 1005 && out.type != 1006) return std::nullopt;
    out.stationId = static_cast<int>(bits.unsignedBits(12));
    bits.skip(6);  // ITRF realisation year
    out.gps = bits.unsignedBits(1) != 0;
    out.glonass = bits.unsignedBits(1) != 0;
    out.galileo = bits.unsignedBits(1) != 0;
    out.referenceStation = bits.unsignedBits(1) != 0;
    // The raw value counts 0.1 mm: 63781370000 becomes 6378137.0 m.
    out.x = static_cast<double>(bits.signedBits(38)) * 1e-4;
    out.singleOscillator = bits.unsignedBits(1) != 0;
    bits.skip(1);  // reserved
    out.y = static_cast<double>(bits.signedBits(38)) * 1e-4;
    bits.skip(2);  // quarter cycle
    out.z = static_cast<double>(bits.signedBits(38)) * 1e-4;
    if (out.type == 1006) out.antennaHeight = static_cast<double>(bits.unsignedBits(16)) * 1e-4;
    // The fields take 152 bits (19 bytes) for 1005 and 168 bits (21 bytes) for 1006.
    if (bits.overrun()) return std::nullopt;
    return out;
}

std::optional<StationDescriptors> readStationDescriptors(const std::uint8_t* message, std::size_t length) {
    BitReader bits(message, length);
    StationDescriptors out;
    out.type = static_cast<int>(bits.unsignedBits(12));
    if (out.type != 1007 && out.type != 1008 && out.type != 1033) return std::nullopt;
    out.stationId = static_cast<int>(bits.unsignedBits(12));
    out.antenna = counted(bits);
    out.antennaSetupId = static_cast<int>(bits.unsignedBits(8));
    if (out.type >= 1008) out.antennaSerial = counted(bits);
    if (out.type == 1033) {
        out.receiver = counted(bits);
        out.firmware = counted(bits);
        out.receiverSerial = counted(bits);
    }
    if (bits.overrun()) return std::nullopt;
    return out;
}

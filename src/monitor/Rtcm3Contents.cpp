#include "monitor/Rtcm3Contents.h"

#include "monitor/EphemerisMessages.h"
#include "monitor/ObservationTime.h"
#include "rtcm/BitReader.h"
#include "rtcm/MessageCatalogue.h"
#include "rtcm/Rtcm3LegacyObservations.h"

#include <algorithm>
#include <array>
#include <bit>
#include <string>

namespace {

using namespace std::chrono;

constexpr std::int64_t kWeekMs = 7LL * 86400 * 1000;
constexpr std::int64_t kDayMs = 86400LL * 1000;

// The epoch stamp of an observation message: GLONASS carries the day of week and the time of
// day, the others the time of week. Returns the stamp within its period and the latency.
struct Stamp {
    std::int64_t value;
    std::int64_t period;
    milliseconds latency;
};

Stamp stampOf(Constellation constellation, std::uint32_t field, StreamModel::TimePoint now) {
    if (constellation == Constellation::GLONASS) {
        const std::uint32_t ofDay = field & 0x7FFFFFFu;  // below the 3-bit day of week, if any
        return {ofDay, kDayMs, latencyOfGlonassDayTime(ofDay, now)};
    }
    if (constellation == Constellation::BeiDou) return {field, kWeekMs, latencyOfBeiDouWeekTime(field, now)};
    return {field, kWeekMs, latencyOfGpsWeekTime(field, now)};
}

// Where an MSM's carrier-to-noise densities lie: after the satellite data (bits per satellite)
// and the signal fields before them (bits per cell); MSM1-3 carry none.
struct MsmStrengthLayout {
    int satelliteBits;
    int cellBitsBefore;
    int width;     // 0: no strengths
    double scale;  // dB-Hz per unit
};

constexpr MsmStrengthLayout kMsmStrengthLayouts[] = {{10, 0, 0, 0},
                                                     {10, 0, 0, 0},
                                                     {18, 0, 0, 0},  // MSM1-3
                                                     {18, 15 + 22 + 4 + 1, 6, 1.0},
                                                     {36, 15 + 22 + 4 + 1, 6, 1.0},  // MSM4, MSM5
                                                     {18, 20 + 24 + 10 + 1, 10, 1.0 / 16},
                                                     {36, 20 + 24 + 10 + 1, 10, 1.0 / 16}};  // MSM6, MSM7

void readMsm(BitReader& bits, StreamModel::MessageRow& row, Constellation constellation, int msm, StreamModel& model,
             StreamModel::TimePoint now) {
    bits.skip(12);  // station
    const auto epoch = static_cast<std::uint32_t>(bits.unsignedBits(30));
    bits.skip(1 + 3 + 7 + 2 + 2 + 1 + 3);  // multiple message, IODS, reserved, clock flags, smoothing
    const std::uint64_t satelliteMask = bits.unsignedBits(64);
    const auto signalMask = static_cast<std::uint32_t>(bits.unsignedBits(32));
    const int satellites = std::popcount(satelliteMask);
    const int signals = std::popcount(signalMask);
    if (bits.overrun() || satellites * signals > 64) return;
    const std::uint64_t cells = bits.unsignedBits(satellites * signals);
    if (bits.overrun()) return;

    const Stamp stamp = stampOf(constellation, epoch, now);
    model.observationEpoch(row, stamp.value, stamp.period, stamp.latency);
    model.beginEpoch(constellation, stamp.value);
    // The strengths of the present cells, in cell order; none when the message is too short.
    const MsmStrengthLayout& layout = kMsmStrengthLayouts[msm - 1];
    const int presentCells = std::popcount(cells);
    std::array<std::uint16_t, 64> strengths{};
    bool haveStrengths = layout.width > 0;
    if (haveStrengths) {
        bits.skip(satellites * layout.satelliteBits + presentCells * layout.cellBitsBefore);
        for (int i = 0; i < presentCells; ++i)
            strengths[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(bits.unsignedBits(layout.width));
        haveStrengths = !bits.overrun();
    }
    // Satellites and signals by their set mask bits, the first bit (identifier 1) highest.
    std::array<int, 32> signalIds{};
    int signalCount = 0;
    for (std::uint32_t left = signalMask; left != 0; left &= left - 1)
        signalIds[static_cast<std::size_t>(signalCount++)] = 32 - std::countr_zero(left);
    std::reverse(signalIds.begin(), signalIds.begin() + signalCount);
    int cell = satellites * signals;
    std::size_t presentIndex = 0;
    for (std::uint64_t left = satelliteMask; left != 0;) {
        const int lead = std::countl_zero(left);
        left &= ~(1ull << (63 - lead));
        std::uint32_t present = 0, strong = 0;
        std::array<float, 32> dbHz;
        for (int j = 0; j < signalCount; ++j) {
            --cell;
            if (!(cells & (1ull << cell))) continue;
            const int signal = signalIds[static_cast<std::size_t>(j)];
            present |= 1u << (signal - 1);
            const std::uint16_t strength = strengths[presentIndex++];
            // Zero means the receiver gave no value.
            if (haveStrengths && strength != 0) {
                strong |= 1u << (signal - 1);
                dbHz[static_cast<std::size_t>(signal - 1)] = static_cast<float>(strength * layout.scale);
            }
        }
        model.addSatellite(constellation, lead + 1, present, 0);
        if (strong != 0) model.addMsmStrengths(constellation, lead + 1, strong, dbHz);
    }
}

// 1001-1004 (GPS) and 1009-1012 (GLONASS).
void readLegacy(const LegacyObservations& observations, StreamModel::MessageRow& row, StreamModel& model,
                StreamModel::TimePoint now) {
    const MessageFacts& facts = rtcm3Facts(observations.type);
    const Constellation constellation = facts.constellation.value_or(Constellation::GPS);
    const Stamp stamp = stampOf(constellation, observations.header.epoch, now);
    model.observationEpoch(row, stamp.value, stamp.period, stamp.latency);
    model.beginEpoch(constellation, stamp.value);
    constexpr double kQuarterDbHz = 0.25;
    for (int i = 0; i < observations.count; ++i) {
        const LegacySatellite& satellite = observations.satellites[static_cast<std::size_t>(i)];
        model.addSatellite(constellation, satellite.number, 0, facts.bands);
        if (satellite.l1Strength != 0)
            model.addLegacyStrength(constellation, satellite.number, 0, satellite.l1Strength * kQuarterDbHz);
        if (satellite.l2Strength != 0)
            model.addLegacyStrength(constellation, satellite.number, 1, satellite.l2Strength * kQuarterDbHz);
    }
}

void readStationPosition(BitReader& bits, int type, StreamModel& model) {
    const int station = static_cast<int>(bits.unsignedBits(12));
    bits.skip(6 + 1 + 1 + 1 + 1);  // ITRF year, GPS, GLONASS, Galileo, reference station
    const double x = static_cast<double>(bits.signedBits(38)) * 1e-4;
    bits.skip(1 + 1);  // oscillator, reserved
    const double y = static_cast<double>(bits.signedBits(38)) * 1e-4;
    bits.skip(2);  // quarter cycle
    const double z = static_cast<double>(bits.signedBits(38)) * 1e-4;
    const double height = type == 1006 ? static_cast<double>(bits.unsignedBits(16)) * 1e-4 : 0.0;
    if (bits.overrun()) return;
    StreamModel::Station& out = model.station();
    out.id = station;
    out.positionMessage = type;
    out.position = Ecef{x, y, z};
    out.antennaHeight = type == 1006 ? std::optional<double>(height) : std::nullopt;
}

// A counted string: an 8-bit character count, then the characters.
std::string counted(BitReader& bits) {
    const int count = static_cast<int>(bits.unsignedBits(8));
    std::string text;
    for (int i = 0; i < count && !bits.overrun(); ++i) {
        const char c = static_cast<char>(bits.unsignedBits(8));
        if (!bits.overrun()) text += c;
    }
    return text;
}

void readDescriptors(BitReader& bits, int type, StreamModel& model) {
    const int station = static_cast<int>(bits.unsignedBits(12));
    const std::string antenna = counted(bits);
    const int setupId = static_cast<int>(bits.unsignedBits(8));
    const std::string antennaSerial = type >= 1008 ? counted(bits) : std::string();
    std::string receiver, firmware, receiverSerial;
    if (type == 1033) {
        receiver = counted(bits);
        firmware = counted(bits);
        receiverSerial = counted(bits);
    }
    if (bits.overrun()) return;
    StreamModel::Station& out = model.station();
    out.id = station;
    out.antenna = antenna;
    out.antennaSetupId = setupId;
    if (type >= 1008) out.antennaSerial = antennaSerial;
    if (type == 1033) {
        out.receiver = receiver;
        out.firmware = firmware;
        out.receiverSerial = receiverSerial;
    }
}

void readEphemeris(BitReader& bits, int type, StreamModel& model) {
    Constellation constellation = Constellation::GPS;
    int width = 6;
    switch (type) {
        case 1020:
            constellation = Constellation::GLONASS;
            break;
        case 1042:
            constellation = Constellation::BeiDou;
            break;
        case 1044:
            constellation = Constellation::QZSS;
            width = 4;
            break;
        case 1045:
        case 1046:
            constellation = Constellation::Galileo;
            break;
        default:
            break;
    }
    BitReader orbit = bits;
    const int satellite = static_cast<int>(bits.unsignedBits(width));
    if (bits.overrun()) return;
    model.addEphemeris(constellation, satellite);
    if (type == 1020) {
        if (const auto glonass = readGlonassEphemeris(orbit)) model.setOrbit(*glonass);
    } else if (const auto kepler = readKeplerEphemeris(orbit, type)) {
        model.setOrbit(*kepler);
    }
}

}  // namespace

void readRtcm3Message(const std::uint8_t* message, std::size_t length, StreamModel& model, StreamModel::TimePoint now) {
    if (length < 2) return;
    BitReader bits(message, length);
    const int type = static_cast<int>(bits.unsignedBits(12));
    StreamModel::MessageRow& row = model.recordMessage(3, type, static_cast<int>(length), now);
    const MessageFacts& facts = rtcm3Facts(type);
    if (facts.kind == MessageKind::Msm) {
        // NavIC's satellites are not placed: its MSM is counted only.
        if (facts.constellation) readMsm(bits, row, *facts.constellation, facts.msmLevel, model, now);
        return;
    }
    if (isLegacyObservation(type)) {
        if (const auto observations = readLegacyObservations(message, length))
            readLegacy(*observations, row, model, now);
        return;
    }
    switch (type) {
        case 1005:
        case 1006:
            readStationPosition(bits, type, model);
            break;
        case 1007:
        case 1008:
        case 1033:
            readDescriptors(bits, type, model);
            break;
        case 1019:
        case 1020:
        case 1042:
        case 1044:
        case 1045:
        case 1046:
            readEphemeris(bits, type, model);
            break;
        default:
            break;
    }
}

/*
 * Decodes an RTCM 3 message by its type number and feeds the results to the stream model. Each
 * message of at least two bytes is recorded before its body is decoded, so one whose body can't be
 * read still counts. Observations go through a common path: the epoch stamp is brought to its
 * constellation's time scale, the epoch is opened, then satellites and strengths are added.
 * Station and ephemeris messages update state that outlasts the epochs.
 */
#include "monitor/Rtcm3Contents.h"

#include "monitor/EphemerisMessages.h"
#include "monitor/ObservationTime.h"
#include "rtcm/BitReader.h"
#include "rtcm/MessageCatalogue.h"
#include "rtcm/MsmMessage.h"
#include "rtcm/Rtcm3LegacyObservations.h"
#include "rtcm/StationMessages.h"

namespace {

using namespace std::chrono;

constexpr std::int64_t kWeekMs = 7LL * 86400 * 1000;
constexpr std::int64_t kDayMs = 86400LL * 1000;

// The epoch stamp of an observation message: GLONASS carries the day of week and the time of
// day, the others the time of week. Returns the stamp within its period and the latency.
struct Stamp {
    // `value` and `period` are in milliseconds. The model needs the period to measure the interval
    // between two stamps across a rollover.
    std::int64_t value;
    std::int64_t period;
    milliseconds latency;
};

Stamp stampOf(Constellation constellation, std::uint32_t field, StreamModel::TimePoint now) {
    if (constellation == Constellation::GLONASS) {
        // The mask keeps the low 27 bits. Day 2 with 1000 ms is sent as 2 * 134217728 + 1000 =
        // 268436456 and gives 1000.
        const std::uint32_t ofDay = field & 0x7FFFFFFu;  // below the 3-bit day of week, if any
        return {ofDay, kDayMs, latencyOfGlonassDayTime(ofDay, now)};
    }
    if (constellation == Constellation::BeiDou) return {field, kWeekMs, latencyOfBeiDouWeekTime(field, now)};
    return {field, kWeekMs, latencyOfGpsWeekTime(field, now)};
}

void readMsm(const MsmMessage& msm, StreamModel::MessageRow& row, Constellation constellation, StreamModel& model,
             StreamModel::TimePoint now) {
    const Stamp stamp = stampOf(constellation, msm.epoch, now);
    model.observationEpoch(row, stamp.value, stamp.period, stamp.latency);
    // This has to come before the satellites are added, since a new stamp empties the
    // constellation's epoch. Further messages with the same stamp add to it.
    model.beginEpoch(constellation, stamp.value);
    for (int i = 0; i < msm.count; ++i) {
        const MsmSatellite& satellite = msm.satellites[static_cast<std::size_t>(i)];
        // The last argument is the legacy band mask, which stays 0 because MSM names its signals
        // in the signal mask.
        model.addSatellite(constellation, satellite.id, satellite.signalMask, 0);
        // `strong` marks the signals that have a strength, and `dbHz` is read only at those bits.
        if (satellite.strong != 0) model.addMsmStrengths(constellation, satellite.id, satellite.strong, satellite.dbHz);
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
    // Legacy strengths count quarters of a dB-Hz, so 180 is 45 dB-Hz. A 0 stands for no strength
    // and is not passed on.
    constexpr double kQuarterDbHz = 0.25;
    for (int i = 0; i < observations.count; ++i) {
        const LegacySatellite& satellite = observations.satellites[static_cast<std::size_t>(i)];
        // `bands` comes from the message type, so all satellites of one message get the same
        // bands, bit 0 for L1 and bit 1 for L2.
        model.addSatellite(constellation, satellite.number, 0, facts.bands);
        if (satellite.l1Strength != 0)
            model.addLegacyStrength(constellation, satellite.number, 0, satellite.l1Strength * kQuarterDbHz);
        if (satellite.l2Strength != 0)
            model.addLegacyStrength(constellation, satellite.number, 1, satellite.l2Strength * kQuarterDbHz);
    }
}

// Position and antenna height are replaced together, so the height shown comes from the same
// message as the position.
void setStationPosition(const StationPosition& position, StreamModel& model) {
    StreamModel::Station& out = model.station();
    out.id = position.stationId;
    out.positionMessage = position.type;
    out.position = Ecef{position.x, position.y, position.z};
    out.antennaHeight = position.antennaHeight;
}

// Only fields that the message type carries are overwritten. A 1007 that follows a 1033 therefore
// leaves the receiver, its firmware and its serial number as they were.
void setStationDescriptors(const StationDescriptors& descriptors, StreamModel& model) {
    StreamModel::Station& out = model.station();
    out.id = descriptors.stationId;
    out.antenna = descriptors.antenna;
    out.antennaSetupId = descriptors.antennaSetupId;
    if (descriptors.type >= 1008) out.antennaSerial = descriptors.antennaSerial;
    if (descriptors.type == 1033) {
        out.receiver = descriptors.receiver;
        out.firmware = descriptors.firmware;
        out.receiverSerial = descriptors.receiverSerial;
    }
}

// Expects `bits` to stand just behind the 12-bit message type, where the satellite number begins.
// GPS with a 6-bit number is the default and serves 1019; the QZSS number has 4 bits.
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
    // Copied before the satellite number is read, because the orbit readers start at that field
    // themselves.
    BitReader orbit = bits;
    const int satellite = static_cast<int>(bits.unsignedBits(width));
    if (bits.overrun()) return;
    // The satellite is noted before the orbit is decoded, so it is listed even if the orbit can't
    // be read.
    model.addEphemeris(constellation, satellite);
    if (type == 1020) {
        if (const auto glonass = readGlonassEphemeris(orbit)) model.setOrbit(*glonass);
    } else if (const auto kepler = readKeplerEphemeris(orbit, type)) {
        model.setOrbit(*kepler);
    }
}

}  // namespace

void readRtcm3Message(const std::uint8_t* message, std::size_t length, StreamModel& model, StreamModel::TimePoint now) {
    // The 12-bit type needs two bytes. Anything shorter is not even counted.
    if (length < 2) return;
    BitReader bits(message, length);
    const int type = static_cast<int>(bits.unsignedBits(12));
    StreamModel::MessageRow& row = model.recordMessage(3, type, static_cast<int>(length), now);
    const MessageFacts& facts = rtcm3Facts(type);
    if (facts.kind == MessageKind::Msm) {
        // NavIC's satellites are not placed: its MSM is counted only.
        if (!facts.constellation) return;
        MsmMessage msm;
        if (readMsmMessage(message, length, msm)) readMsm(msm, row, *facts.constellation, model, now);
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
            if (const auto position = readStationPosition(message, length)) setStationPosition(*position, model);
            break;
        case 1007:
        case 1008:
        case 1033:
            if (const auto descriptors = readStationDescriptors(message, length))
                setStationDescriptors(*descriptors, model);
            break;
        case 1019:
        case 1020:
        case 1042:
        case 1044:
        case 1045:
        case 1046:
            // `bits` has already moved past the type here, while the other decoders start again
            // from the first byte of the message.
            readEphemeris(bits, type, model);
            break;
        default:
            break;
    }
}

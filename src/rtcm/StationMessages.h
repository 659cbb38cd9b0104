// The reference station's own RTCM 3 messages read whole: its antenna reference point (1005,
// 1006) and its antenna and receiver descriptors (1007, 1008, 1033). The stream monitor's station
// and satprobe's tables come from here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

struct StationPosition {
    int type = 0;  // 1005 or 1006
    int stationId = 0;
    // The constellations the station serves, as its indicators say.
    bool gps = false;
    bool glonass = false;
    bool galileo = false;
    bool referenceStation = false;  // set: a non-physical (computed) reference station
    bool singleOscillator = false;  // all the receiver's signals come from one oscillator
    // The antenna reference point, earth-centred earth-fixed, in metres.
    double x = 0;
    double y = 0;
    double z = 0;
    std::optional<double> antennaHeight;  // 1006: the ARP's height above the marker, in metres
};

struct StationDescriptors {
    int type = 0;  // 1007, 1008 or 1033
    int stationId = 0;
    std::string antenna;
    int antennaSetupId = 0;
    std::string antennaSerial;  // 1008 and 1033
    std::string receiver;       // 1033 only, as the three below
    std::string firmware;
    std::string receiverSerial;
};

// From the message number on; nothing for another type or a message too short for its fields.
std::optional<StationPosition> readStationPosition(const std::uint8_t* message, std::size_t length);
std::optional<StationDescriptors> readStationDescriptors(const std::uint8_t* message, std::size_t length);

// The broadcast ephemerides an RTCM 3 stream relays (GPS 1019, GLONASS 1020, BeiDou 1042, QZSS
// 1044, Galileo F/NAV 1045 and I/NAV 1046), read to the fields that say which orbit a satellite
// was given and whether it may be used: its number, week, issue of data, reference times and
// health, and GLONASS's frequency channel. satprobe's JSON prints them.
#pragma once

#include "rtcm/Constellation.h"

#include <cstddef>
#include <cstdint>
#include <optional>

struct EphemerisMessage {
    int type = 0;
    Constellation constellation = Constellation::GPS;
    int satellite = 0;  // the constellation's own number: PRN, GLONASS slot
    // As broadcast: GPS and QZSS 10 bits (modulo 1024), Galileo 12 bits, BeiDou 13 bits; none for
    // GLONASS, whose ephemeris is dated by its day.
    int week = 0;
    // Issue of data: GPS's and QZSS's IODE, Galileo's IODnav, BeiDou's AODE; GLONASS's tb.
    int issue = 0;
    // Seconds of the week of the orbit (toe) and of the clock (toc); GLONASS: both tb's seconds of
    // its day (Moscow time).
    std::uint32_t toe = 0;
    std::uint32_t toc = 0;
    // GPS and QZSS: the 6-bit SV health; BeiDou: its 1-bit health; GLONASS: the MSB of Bn;
    // Galileo: RINEX's health word (E1-B validity bit 0 and status bits 1-2, E5a bits 3-5, E5b
    // bits 6-8), of the signals the message is about.
    int health = 0;
    int glonassChannel = 0;   // GLONASS: the frequency channel, -7..+6
    double sqrtA = 0;         // square root of the semi-major axis, m^0.5; not GLONASS
    double eccentricity = 0;  // not GLONASS
};

// From the message number on; nothing for another type or a message too short for its fields.
std::optional<EphemerisMessage> readEphemerisMessage(const std::uint8_t* message, std::size_t length);

/*
 * Turns the numeric identifiers of MSM satellite and signal masks into short display text. Each
 * constellation has a constant table indexed directly by signal identifier, where a null entry
 * marks an identifier without a code. msmSignalCode gets its table through signalTable and falls
 * back to the number itself when there is no code. satelliteName needs no table, just a letter and
 * a number.
 */
#include "rtcm/MsmSignalCodes.h"

#include <array>
#include <cstdio>

namespace {

// The MSM signal identifier tables of RTCM 10403.3, one per constellation, written as RINEX 3.04
// observation codes (so BeiDou's B1I is "2I"). RTKLIB's rtcm3.c holds them as msm_sig_gps ..
// msm_sig_cmp, citing their table numbers in RTCM 10403.2 (3.5-91 GPS, 3.5-97 GLONASS, 3.5-100
// Galileo, 3.5-103 QZSS, 3.5-106 BeiDou); the later identifiers (BeiDou B1C, B2a) are 10403.3's.
using SignalTable = std::array<const char*, 33>;  // index = signal identifier, 0 unused

// Position gives the identifier, so the nullptr gaps must stay: 2W sits at index 10, and losing
// one filler before it would make identifier 9 read as 2W.
constexpr SignalTable kGps{nullptr, nullptr, "1C",    "1P",    "1W",    nullptr, nullptr, nullptr, "2C",
                           "2P",    "2W",    nullptr, nullptr, nullptr, nullptr, "2S",    "2L",    "2X",
                           nullptr, nullptr, nullptr, nullptr, "5I",    "5Q",    "5X",    nullptr, nullptr,
                           nullptr, nullptr, nullptr, "1S",    "1L",    "1X"};
// Entries left off the end are null-initialised, so GLONASS identifiers 10 to 32 read as
// unassigned.
constexpr SignalTable kGlonass{nullptr, nullptr, "1C", "1P", nullptr, nullptr, nullptr, nullptr, "2C", "2P"};
constexpr SignalTable kGalileo{nullptr, nullptr, "1C", "1A",    "1B",    "1X", "1Z", nullptr, "6C",
                               "6A",    "6B",    "6X", "6Z",    nullptr, "7I", "7Q", "7X",    nullptr,
                               "8I",    "8Q",    "8X", nullptr, "5I",    "5Q", "5X"};
constexpr SignalTable kBeiDou{nullptr, nullptr, "2I",    "2Q",    "2X",    nullptr, nullptr, nullptr, "6I",
                              "6Q",    "6X",    nullptr, nullptr, nullptr, "7I",    "7Q",    "7X",    nullptr,
                              nullptr, nullptr, nullptr, nullptr, "5D",    "5P",    "5X",    "7D",    nullptr,
                              nullptr, nullptr, nullptr, "1D",    "1P",    "1X"};
constexpr SignalTable kQzss{nullptr, nullptr, "1C",    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                            "6S",    "6L",    "6X",    nullptr, nullptr, nullptr, "2S",    "2L",    "2X",
                            nullptr, nullptr, nullptr, nullptr, "5I",    "5Q",    "5X",    nullptr, nullptr,
                            nullptr, nullptr, nullptr, "1S",    "1L",    "1X"};
constexpr SignalTable kSbas{nullptr, nullptr, "1C",    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                            nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                            nullptr, nullptr, nullptr, nullptr, "5I",    "5Q",    "5X"};

const SignalTable& signalTable(Constellation constellation) {
    switch (constellation) {
        case Constellation::GPS:
            return kGps;
        case Constellation::GLONASS:
            return kGlonass;
        case Constellation::Galileo:
            return kGalileo;
        case Constellation::BeiDou:
            return kBeiDou;
        case Constellation::QZSS:
            return kQzss;
        case Constellation::SBAS:
            return kSbas;
    }
    // A value that matches no case gets the GPS codes, so a new constellation needs its own case
    // above.
    return kGps;
}

}  // namespace

std::string msmSignalCode(Constellation constellation, int signalId) {
    // The range check must come before the lookup, as the table ends at index 32. GPS identifier
    // 10 gives 2W; 11 has a null entry and gives ?11, and 33 gives ?33.
    if (signalId >= 1 && signalId <= 32)
        if (const char* code = signalTable(constellation)[static_cast<std::size_t>(signalId)]) return code;
    return "?" + std::to_string(signalId);
}

std::string satelliteName(Constellation constellation, int satelliteId) {
    // Indexed by the enumerator's value, so the letters must keep the order in which Constellation
    // numbers its members.
    static constexpr char kLetters[] = {'G', 'R', 'E', 'C', 'J', 'S'};
    const int number = constellation == Constellation::SBAS ? satelliteId + 19 : satelliteId;
    char name[8];
    std::snprintf(name, sizeof name, "%c%02d", kLetters[static_cast<int>(constellation)], number);
    return name;
}

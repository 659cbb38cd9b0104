/*
 * Answers what is known about an RTCM message number: its name, constellation and kind, its MSM
 * level, whether it carries a station id, how its epoch is stamped and which bands it covers.
 * Constant lists hold the rows, and two table types expand them into arrays indexed by the number
 * itself, so a lookup is one range check and one array access. Each array is built on the first
 * call of its lookup function and is only read afterwards. Callers get a reference into it, and a
 * number out of range gets entry 0.
 */
#include "rtcm/MessageCatalogue.h"

#include "rtcm/Rtcm3LegacyObservations.h"

#include <array>
#include <string>

namespace {

using enum MessageKind;
// Used for messages tied to no single constellation, and also for NavIC, which the Constellation
// enumeration has no value for; its rows can be told apart by name only.
constexpr std::optional<Constellation> kNone = std::nullopt;
constexpr Constellation kGps = Constellation::GPS;
constexpr Constellation kGlonass = Constellation::GLONASS;
constexpr Constellation kGalileo = Constellation::Galileo;
constexpr Constellation kBeiDou = Constellation::BeiDou;
constexpr Constellation kQzss = Constellation::QZSS;

// One row for a single RTCM 3 number. The number becomes an array index without a check, so it
// must lie within 0..4095; if two rows shared a number, the later one would win.
struct FixedType {
    int type;
    const char* name;
    std::optional<Constellation> constellation;
    MessageKind kind;
    // Whether the message carries a reference station id; the ephemeris and SSR rows do not.
    bool stationId;
};

// RTCM 10403.3's message types other than the MSM families, by number, and 63, the BeiDou
// ephemeris of the draft that casters sent before 1042 (RTKLIB and gpsd decode it too).
constexpr FixedType kRtcm3Types[] = {
    {63, "BeiDou ephemeris, draft", kBeiDou, Ephemeris, false},
    {1001, "GPS L1 observations", kGps, Observations, true},
    {1002, "GPS L1 observations, extended", kGps, Observations, true},
    {1003, "GPS L1/L2 observations", kGps, Observations, true},
    {1004, "GPS L1/L2 observations, extended", kGps, Observations, true},
    {1005, "Station ARP", kNone, Station, true},
    {1006, "Station ARP with height", kNone, Station, true},
    {1007, "Antenna descriptor", kNone, Station, true},
    {1008, "Antenna descriptor and serial number", kNone, Station, true},
    {1009, "GLONASS L1 observations", kGlonass, Observations, true},
    {1010, "GLONASS L1 observations, extended", kGlonass, Observations, true},
    {1011, "GLONASS L1/L2 observations", kGlonass, Observations, true},
    {1012, "GLONASS L1/L2 observations, extended", kGlonass, Observations, true},
    {1013, "System parameters", kNone, Other, true},
    {1014, "Network auxiliary station data", kNone, Corrections, false},
    {1015, "GPS ionospheric correction differences", kGps, Corrections, false},
    {1016, "GPS geometric correction differences", kGps, Corrections, false},
    {1017, "GPS combined correction differences", kGps, Corrections, false},
    {1019, "GPS ephemeris", kGps, Ephemeris, false},
    {1020, "GLONASS ephemeris", kGlonass, Ephemeris, false},
    {1021, "Helmert/Molodensky transformation", kNone, Transformation, false},
    {1022, "Molodensky-Badekas transformation", kNone, Transformation, false},
    {1023, "Residuals, ellipsoidal grid", kNone, Transformation, false},
    {1024, "Residuals, plane grid", kNone, Transformation, false},
    {1025, "Projection parameters", kNone, Transformation, false},
    {1026, "Projection parameters, LCC2SP", kNone, Transformation, false},
    {1027, "Projection parameters, OM", kNone, Transformation, false},
    {1029, "Unicode text string", kNone, Text, true},
    {1030, "GPS network RTK residuals", kGps, Corrections, false},
    {1031, "GLONASS network RTK residuals", kGlonass, Corrections, false},
    {1032, "Physical reference station position", kNone, Station, false},
    {1033, "Receiver and antenna descriptors", kNone, Station, true},
    {1034, "GPS network FKP gradient", kGps, Corrections, false},
    {1035, "GLONASS network FKP gradient", kGlonass, Corrections, false},
    {1037, "GLONASS ionospheric correction differences", kGlonass, Corrections, false},
    {1038, "GLONASS geometric correction differences", kGlonass, Corrections, false},
    {1039, "GLONASS combined correction differences", kGlonass, Corrections, false},
    {1041, "NavIC ephemeris", kNone, Ephemeris, false},
    {1042, "BeiDou ephemeris", kBeiDou, Ephemeris, false},
    {1044, "QZSS ephemeris", kQzss, Ephemeris, false},
    {1045, "Galileo F/NAV ephemeris", kGalileo, Ephemeris, false},
    {1046, "Galileo I/NAV ephemeris", kGalileo, Ephemeris, false},
    {1057, "GPS SSR orbit corrections", kGps, Corrections, false},
    {1058, "GPS SSR clock corrections", kGps, Corrections, false},
    {1059, "GPS SSR code biases", kGps, Corrections, false},
    {1060, "GPS SSR orbit and clock corrections", kGps, Corrections, false},
    {1061, "GPS SSR URA", kGps, Corrections, false},
    {1062, "GPS SSR high-rate clock", kGps, Corrections, false},
    {1063, "GLONASS SSR orbit corrections", kGlonass, Corrections, false},
    {1064, "GLONASS SSR clock corrections", kGlonass, Corrections, false},
    {1065, "GLONASS SSR code biases", kGlonass, Corrections, false},
    {1066, "GLONASS SSR orbit and clock corrections", kGlonass, Corrections, false},
    {1067, "GLONASS SSR URA", kGlonass, Corrections, false},
    {1068, "GLONASS SSR high-rate clock", kGlonass, Corrections, false},
    {1230, "GLONASS code-phase biases", kGlonass, Corrections, true},
};

// The MSM families: seven levels each from the first type on, every one carrying the station id
// and an epoch stamp.
struct MsmFamily {
    // Level n has the number firstType + n - 1, so GPS MSM7 is 1071 + 6 = 1077.
    int firstType;
    const char* system;
    std::optional<Constellation> constellation;
    // Kept per family because GLONASS stamps a weekday and a time of day, while BeiDou counts its
    // week in its own time scale.
    EpochStamp epoch;
};

// The array of composed names has room for exactly seven families of seven levels, so an eighth
// row here needs msmNames enlarged as well.
constexpr MsmFamily kMsmFamilies[] = {
    {1071, "GPS", kGps, EpochStamp::WeekMilliseconds},
    {1081, "GLONASS", kGlonass, EpochStamp::GlonassWeekdayAndDay},
    {1091, "Galileo", kGalileo, EpochStamp::WeekMilliseconds},
    {1101, "SBAS", Constellation::SBAS, EpochStamp::WeekMilliseconds},
    {1111, "QZSS", kQzss, EpochStamp::WeekMilliseconds},
    {1121, "BeiDou", kBeiDou, EpochStamp::BeiDouWeekMilliseconds},
    {1131, "NavIC", kNone, EpochStamp::WeekMilliseconds},
};

// The number indexes a 64-entry array directly, so it may be at most 63. Station id and epoch
// stamp have no column because the table gives them the same value for all RTCM 2 types.
struct Rtcm2Type {
    int type;
    const char* meaning;
    std::optional<Constellation> constellation;
    MessageKind kind;
};

// RTCM 10402.3's message types.
constexpr Rtcm2Type kRtcm2Types[] = {
    {1, "DGPS corrections", kGps, Corrections},
    {2, "delta DGPS corrections", kGps, Corrections},
    {3, "reference station parameters", kNone, Station},
    {4, "reference station datum", kNone, Station},
    {5, "constellation health", kGps, Other},
    {6, "null frame", kNone, Other},
    {7, "beacon almanac", kNone, Other},
    {9, "partial satellite set DGPS corrections", kGps, Corrections},
    {10, "P-code differential corrections", kGps, Corrections},
    {13, "ground transmitter parameters", kNone, Other},
    {14, "GPS time of week", kGps, Other},
    {15, "ionospheric delay", kNone, Corrections},
    {16, "special message", kNone, Text},
    {17, "GPS ephemerides", kGps, Ephemeris},
    {18, "uncorrected carrier phases", kNone, Observations},
    {19, "uncorrected pseudoranges", kNone, Observations},
    {20, "RTK carrier phase corrections", kNone, Corrections},
    {21, "RTK pseudorange corrections", kNone, Corrections},
    {22, "extended reference station parameters", kNone, Station},
    {23, "antenna type definition", kNone, Station},
    {24, "antenna reference point", kNone, Station},
    {27, "extended radio beacon almanac", kNone, Other},
    {31, "GLONASS DGPS corrections", kGlonass, Corrections},
    {32, "GLONASS reference station parameters", kGlonass, Station},
    {34, "GLONASS partial DGPS corrections", kGlonass, Corrections},
    {59, "proprietary", kNone, Other},
};

struct Rtcm3Table {
    std::array<MessageFacts, 4096> facts{};
    // Holds the composed MSM names beside the facts that are given them, so both live equally
    // long.
    std::array<std::string, 7 * 7> msmNames;

    Rtcm3Table() {
        // Comes first so that a number without a row still has a name; the passes below overwrite
        // the numbers they know.
        for (MessageFacts& f : facts) f.name = "Unassigned";
        for (const FixedType& t : kRtcm3Types) {
            MessageFacts& f = facts[static_cast<std::size_t>(t.type)];
            // Replaces the whole entry, so the epoch and bands of a legacy observation can only be
            // filled in after it.
            f = MessageFacts{t.name, t.constellation, t.kind, 0, t.stationId, EpochStamp::None, 0};
            if (isLegacyObservation(t.type)) {
                f.epoch = isGlonassLegacyObservation(t.type) ? EpochStamp::GlonassDayMilliseconds
                                                             : EpochStamp::WeekMilliseconds;
                // L1 is set for each legacy observation and L2 is added where the type has it; the
                // OR yields an int, hence the cast.
                f.bands = static_cast<std::uint8_t>(kBandL1 | (hasL2LegacyObservation(t.type) ? kBandL2 : 0));
            }
        }
        // Runs on across the families instead of restarting: GLONASS MSM4 takes name 7 + 3 = 10
        // and number 1081 + 3 = 1084.
        std::size_t name = 0;
        for (const MsmFamily& family : kMsmFamilies)
            for (int level = 1; level <= 7; ++level, ++name) {
                // Stored before the entry is made, because the entry takes its name from this
                // slot.
                msmNames[name] = std::string(family.system) + " MSM" + std::to_string(level);
                facts[static_cast<std::size_t>(family.firstType + level - 1)] =
                    MessageFacts{msmNames[name], family.constellation, Msm, level, true, family.epoch, 0};
            }
        // 4095 is the highest number a 12-bit type field can hold, and so the last element of the
        // array.
        for (int type = 4001; type <= 4095; ++type)
            facts[static_cast<std::size_t>(type)] = MessageFacts{"Proprietary", kNone, Other};
    }
};

struct Rtcm2Table {
    std::array<MessageFacts, 64> facts{};

    Rtcm2Table() {
        // The RTCM 2 header has a station id and a Z-count whatever the type, so numbers without a
        // row report them too, with an empty name and the kind Unassigned.
        for (MessageFacts& f : facts) f = MessageFacts{"", kNone, Unassigned, 0, true, EpochStamp::HourZCount, 0};
        for (const Rtcm2Type& t : kRtcm2Types) {
            // Sets three fields in place rather than replacing the entry, which would lose the
            // station id and epoch stamp filled in above.
            MessageFacts& f = facts[static_cast<std::size_t>(t.type)];
            f.name = t.meaning;
            f.constellation = t.constellation;
            f.kind = t.kind;
        }
    }
};

}  // namespace

// The local static is constructed once, even if several threads make the first call together, and
// the reference returned stays valid until the program exits.
const MessageFacts& rtcm3Facts(int type) {
    static const Rtcm3Table table;
    // Negative numbers and those from 4096 up share entry 0, which no row fills, so they come back
    // named "Unassigned".
    return table.facts[type >= 0 && type < 4096 ? static_cast<std::size_t>(type) : 0];
}

const MessageFacts& rtcm2Facts(int type) {
    static const Rtcm2Table table;
    // For example, -1 and 64 both give entry 0, whose name is empty, so a caller that prints names
    // has to expect that.
    return table.facts[type >= 0 && type < 64 ? static_cast<std::size_t>(type) : 0];
}

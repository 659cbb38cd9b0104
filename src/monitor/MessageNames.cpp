/*
 * Maps message numbers to display names through two switches for single types and, for RTCM 3, a
 * table of MSM blocks and a proprietary range. The switches answer nullptr for a number they do
 * not list, and each public function turns that into its own fallback: rtcm3MessageName goes on to
 * the ranges and ends at "Unassigned", while rtcm2MessageName leaves the meaning out. Both give a
 * non-empty string for any int and keep no state between calls.
 */
#include "monitor/MessageNames.h"

#include <array>
#include <utility>

namespace {

// The MSM families: first type of each constellation's block of seven.
constexpr std::array<std::pair<int, const char*>, 7> kMsmBlocks{{{1071, "GPS"},
                                                                 {1081, "GLONASS"},
                                                                 {1091, "Galileo"},
                                                                 {1101, "SBAS"},
                                                                 {1111, "QZSS"},
                                                                 {1121, "BeiDou"},
                                                                 {1131, "NavIC"}}};

// Names only the types that stand alone; MSM and proprietary numbers are left to rtcm3MessageName,
// which takes nullptr as the sign to try them. MonitorCheck counts by number and not by name, so
// rewording a text here does not change how a condition is judged.
const char* fixedRtcm3Name(int type) {
    switch (type) {
        case 1001:
            return "GPS L1 observations";
        case 1002:
            return "GPS L1 observations, extended";
        case 1003:
            return "GPS L1/L2 observations";
        case 1004:
            return "GPS L1/L2 observations, extended";
        case 1005:
            return "Station ARP";
        case 1006:
            return "Station ARP with height";
        case 1007:
            return "Antenna descriptor";
        case 1008:
            return "Antenna descriptor and serial number";
        // The four GLONASS observation types follow the order of GPS 1001 to 1004: L1, L1
        // extended, L1/L2, L1/L2 extended.
        case 1009:
            return "GLONASS L1 observations";
        case 1010:
            return "GLONASS L1 observations, extended";
        case 1011:
            return "GLONASS L1/L2 observations";
        case 1012:
            return "GLONASS L1/L2 observations, extended";
        case 1013:
            return "System parameters";
        case 1014:
            return "Network auxiliary station data";
        case 1015:
            return "GPS ionospheric correction differences";
        case 1016:
            return "GPS geometric correction differences";
        case 1017:
            return "GPS combined correction differences";
        case 1019:
            return "GPS ephemeris";
        case 1020:
            return "GLONASS ephemeris";
        case 1021:
            return "Helmert/Molodensky transformation";
        case 1022:
            return "Molodensky-Badekas transformation";
        case 1023:
            return "Residuals, ellipsoidal grid";
        case 1024:
            return "Residuals, plane grid";
        case 1025:
            return "Projection parameters";
        case 1026:
            return "Projection parameters, LCC2SP";
        case 1027:
            return "Projection parameters, OM";
        case 1029:
            return "Unicode text string";
        case 1030:
            return "GPS network RTK residuals";
        case 1031:
            return "GLONASS network RTK residuals";
        case 1032:
            return "Physical reference station position";
        case 1033:
            return "Receiver and antenna descriptors";
        case 1034:
            return "GPS network FKP gradient";
        case 1035:
            return "GLONASS network FKP gradient";
        // The same three kinds of correction difference as GPS 1015 to 1017, in the same order.
        case 1037:
            return "GLONASS ionospheric correction differences";
        case 1038:
            return "GLONASS geometric correction differences";
        case 1039:
            return "GLONASS combined correction differences";
        case 1041:
            return "NavIC ephemeris";
        case 1042:
            return "BeiDou ephemeris";
        case 1044:
            return "QZSS ephemeris";
        case 1045:
            return "Galileo F/NAV ephemeris";
        case 1046:
            return "Galileo I/NAV ephemeris";
        // SSR numbers run in two parallel groups of six, GPS from 1057 and GLONASS from 1063, so a
        // GLONASS type is its GPS counterpart plus 6: clock corrections are 1058 and 1064.
        case 1057:
            return "GPS SSR orbit corrections";
        case 1058:
            return "GPS SSR clock corrections";
        case 1059:
            return "GPS SSR code biases";
        case 1060:
            return "GPS SSR orbit and clock corrections";
        case 1061:
            return "GPS SSR URA";
        case 1062:
            return "GPS SSR high-rate clock";
        case 1063:
            return "GLONASS SSR orbit corrections";
        case 1064:
            return "GLONASS SSR clock corrections";
        case 1065:
            return "GLONASS SSR code biases";
        case 1066:
            return "GLONASS SSR orbit and clock corrections";
        case 1067:
            return "GLONASS SSR URA";
        case 1068:
            return "GLONASS SSR high-rate clock";
        case 1230:
            return "GLONASS code-phase biases";
        // Gaps in the numbering, such as 1018 or 1036, end here along with the MSM types, so a
        // newly listed type needs only its own case above.
        default:
            return nullptr;
    }
}

// The RTCM 2 counterpart, kept apart because the two protocols number their types independently.
// These texts start in lower case, except for abbreviations, since rtcm2MessageName puts them in
// parentheses after the number.
const char* fixedRtcm2Name(int type) {
    switch (type) {
        case 1:
            return "DGPS corrections";
        case 2:
            return "delta DGPS corrections";
        case 3:
            return "reference station parameters";
        case 4:
            return "reference station datum";
        case 5:
            return "constellation health";
        case 6:
            return "null frame";
        case 7:
            return "beacon almanac";
        case 9:
            return "partial satellite set DGPS corrections";
        case 10:
            return "P-code differential corrections";
        case 13:
            return "ground transmitter parameters";
        case 14:
            return "GPS time of week";
        case 15:
            return "ionospheric delay";
        case 16:
            return "special message";
        case 17:
            return "GPS ephemerides";
        case 18:
            return "uncorrected carrier phases";
        case 19:
            return "uncorrected pseudoranges";
        case 20:
            return "RTK carrier phase corrections";
        case 21:
            return "RTK pseudorange corrections";
        case 22:
            return "extended reference station parameters";
        case 23:
            return "antenna type definition";
        case 24:
            return "antenna reference point";
        case 27:
            return "extended radio beacon almanac";
        case 31:
            return "GLONASS DGPS corrections";
        case 32:
            return "GLONASS reference station parameters";
        case 34:
            return "GLONASS partial DGPS corrections";
        case 59:
            return "proprietary";
        // Numbers without a case, such as 8 or 33, give nullptr, and the caller then shows the
        // bare number.
        default:
            return nullptr;
    }
}

}  // namespace

std::string rtcm3MessageName(int type) {
    // The single types and the MSM blocks do not overlap, so trying the switch first only settles
    // the order of the search and not the answer.
    if (const char* name = fixedRtcm3Name(type)) return name;
    for (const auto& [first, constellation] : kMsmBlocks)
        if (type >= first && type < first + 7)
            return std::string(constellation) + " MSM" + std::to_string(type - first + 1);
    // 4095 is the largest number that the 12-bit RTCM 3 type field can hold, so the range runs to
    // the end of the numbering.
    if (type >= 4001 && type <= 4095) return "Proprietary";
    return "Unassigned";
}

std::string rtcm2MessageName(int type) {
    // The number is written before the lookup, so a type without a meaning still tells the reader
    // which one it is: 8 gives "RTCM 2 type 8".
    std::string name = "RTCM 2 type " + std::to_string(type);
    if (const char* meaning = fixedRtcm2Name(type)) name += std::string(" (") + meaning + ")";
    return name;
}

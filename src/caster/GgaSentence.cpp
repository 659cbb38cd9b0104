/*
 * Builds a GGA sentence from a position and a UTC time. The position is checked first, then clock,
 * coordinates and height are formatted into the body, and the checksum is taken over that finished
 * body before the frame goes around it.
 */
#include "caster/GgaSentence.h"

#include <cmath>
#include <cstdio>

namespace {

// Degrees and minutes with five decimals of a minute (about 2 cm), rounded once so that a
// minute of 60 carries into the degrees.
std::string degreesMinutes(double degrees, int degreeDigits) {
    // 47.99999999 degrees rounds to 288000000 units, which splits into 48 degrees and 00.00000
    // minutes instead of a minute of 60. The sign is dropped here; the caller expresses it as a
    // hemisphere letter.
    const long long hundredThousandths = std::llround(std::fabs(degrees) * 60.0 * 100000.0);
    const long long wholeDegrees = hundredThousandths / (60LL * 100000);
    const long long minuteUnits = hundredThousandths % (60LL * 100000);
    char text[32];
    std::snprintf(text, sizeof text, "%0*lld%02lld.%05lld", degreeDigits, wholeDegrees, minuteUnits / 100000,
                  minuteUnits % 100000);
    return text;
}

}  // namespace

// Comparisons with NaN are false, so each bound is asked the way round that NaN fails.
bool reportablePosition(const GgaPosition& position) {
    return position.latitude >= -90.0 && position.latitude <= 90.0 && position.longitude >= -180.0 &&
           position.longitude <= 180.0 && position.height >= kMinGgaHeight && position.height <= kMaxGgaHeight;
}

std::string buildGgaSentence(const GgaPosition& position, std::chrono::system_clock::time_point utc) {
    if (!reportablePosition(position)) return {};
    using namespace std::chrono;
    // Flooring to the day keeps the remainder non-negative, also before 1970. Hundredths are cut,
    // not rounded, so 56.789 s prints as 56.78 and 59.999 s never becomes 60.
    const auto sinceMidnight = floor<milliseconds>(utc - floor<days>(utc));
    const hh_mm_ss<milliseconds> time(sinceMidnight);
    char clock[16];
    std::snprintf(clock, sizeof clock, "%02d%02d%02d.%02d", static_cast<int>(time.hours().count()),
                  static_cast<int>(time.minutes().count()), static_cast<int>(time.seconds().count()),
                  static_cast<int>(time.subseconds().count() / 10));
    char height[32];
    std::snprintf(height, sizeof height, "%.3f", position.height);

    std::string body = "GPGGA,";
    body += clock;
    body += ',' + degreesMinutes(position.latitude, 2) + (position.latitude < 0 ? ",S," : ",N,");
    body += degreesMinutes(position.longitude, 3) + (position.longitude < 0 ? ",W," : ",E,");
    body += "1,12,1.0,";
    body += height;
    body += ",M,0.0,M,,";

    // The checksum covers what stands between '$' and '*', so neither sign may be part of `body`.
    unsigned char checksum = 0;
    for (const char c : body) checksum ^= static_cast<unsigned char>(c);
    char tail[8];
    std::snprintf(tail, sizeof tail, "*%02X\r\n", checksum);
    return "$" + body + tail;
}

// A caster's sourcetable, read from the text it sends for "GET /": its stream (STR), caster
// (CAS) and network (NET) entries. Casters differ in what they send: LF or CR LF line ends,
// entries with fields left off at the end, a reply head before the table or none, with or
// without the closing "ENDSOURCETABLE". The reader takes what is there and counts what it
// cannot use instead of giving up.
#pragma once

#include "platform/StreamMode.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One mountpoint offered by the caster.
struct SourcetableStream {
    std::string mountpoint;
    std::string identifier;
    std::string format;         // "RTCM 3.2", "RTCM2.3", ...
    std::string formatDetails;  // message types and their rates
    int carrier = 0;            // 0 none, 1 L1, 2 L1 and L2
    std::string navSystems;     // "GPS+GLO+GAL"
    std::string network;
    std::string country;
    std::optional<double> latitude;   // degrees, north positive
    std::optional<double> longitude;  // degrees, east positive
    bool nmea = false;                // the caster wants the rover's position (GGA)
    bool networkSolution = false;
    std::string generator;
    std::string compression;
    std::string authentication;  // "N" none, "B" basic, "D" digest
    bool fee = false;
    int bitrate = 0;
    std::string misc;
};

struct SourcetableCaster {
    std::string host;
    int port = 0;
    std::string identifier;
    std::string operatorName;
    std::string country;
};

struct SourcetableNetwork {
    std::string identifier;
    std::string operatorName;
    std::string authentication;
};

struct Sourcetable {
    std::vector<SourcetableStream> streams;
    std::vector<SourcetableCaster> casters;
    std::vector<SourcetableNetwork> networks;
    bool complete = false;  // "ENDSOURCETABLE" was seen
    int unreadLines = 0;    // lines that are no entry of the table (unknown kinds, STR without a mountpoint)
};

// Reads a sourcetable from the caster's reply: a reply head ("SOURCETABLE 200 OK" or an HTTP
// status line with its header lines) is skipped up to its empty line; reading ends at
// "ENDSOURCETABLE".
Sourcetable readSourcetable(std::string_view text);

// One "STR" line as a stream; nothing when it is no stream entry or names no mountpoint.
std::optional<SourcetableStream> readStreamEntry(std::string_view line);

// Whether the table's "ENDSOURCETABLE" has come (as ReadSourcetable's `complete`), without
// reading its entries.
bool sourcetableComplete(std::string_view text);

// Great-circle distance in kilometres between two positions in degrees.
double greatCircleKm(double latitude1, double longitude1, double latitude2, double longitude2);

// Great-circle distance in kilometres from a position (degrees) to a stream's base; nothing
// when the entry gives no position.
std::optional<double> distanceKm(const SourcetableStream& stream, double latitude, double longitude);

// The stream mode a format suggests: RTCM 2 the DIFF mode, RTCM 3 the RTK mode.
std::optional<StreamMode> suggestedMode(std::string_view format);

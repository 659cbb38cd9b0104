// How the bench reads the update server's version text: whether the offered version is newer
// than the running one, and what the downloaded release archive is called. Plain text rules,
// kept apart from the network and the files so they can be checked on their own.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The version this program is; the main window's caption shows it too.
inline constexpr double kRunningVersion = 3.8;

enum class OfferedVersion {
    NoFile,  // the version file could not be read
    Newer,   // at least 0.001 above the running version
    NotNewer,
    NotRecognised,  // the first line does not read as a number
};

// The version line of a version file's content: the first line, at most 79 characters, with
// its line end when that falls within them.
std::string_view versionLine(std::string_view content);

// The number a version line stands for. A comma goes in front of the first point (at the very
// start when there is none), every point is dropped, then the last character (normally the line
// end); what remains is read as a decimal number with the comma as separator, blanks around it
// allowed. So "3.9\n" is 3.9, "3.8.1\n" is 3.81, "3.10\n" is 3.1, and "3.95" without a line end
// is 3.9. Empty when what remains is not a number.
std::optional<double> versionNumber(std::string_view line);

// Compares the version offered in a version file's content with the running version.
OfferedVersion compareOfferedVersion(std::string_view content);

// The archive's file name for a version file's content: "OrvixSatProbe", then the digits and
// points among the first four characters of the first line (reading stops after a line end),
// then ".zip". "3.90\n" gives "OrvixSatProbe3.90.zip", "3.9\r\n" gives "OrvixSatProbe3.9.zip".
std::string archiveFileName(std::string_view content);

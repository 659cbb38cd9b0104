// The station's descriptors as the monitor's label and satprobe's tables print them: the antenna
// and receiver lines name what the station sent and leave out what it left empty, so no line reads
// "firmware , serial".
#include "monitor/MonitorText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

struct DescriptorCase {
    const char* what;
    std::string antenna, antennaSerial, receiver, firmware, receiverSerial;
    int setup;
    std::vector<std::string> lines;  // after the "ID" line
};

TEST(StationText, DescriptorLinesLeaveOutEmptyFields) {
    const DescriptorCase cases[] = {
        {"nothing sent", "", "", "", "", "", 0, {}},
        {"all sent",
         "TRM59800.00 SCIS",
         "5000118",
         "TRIMBLE NETR9",
         "4.85",
         "5036K",
         2,
         {"Antenna TRM59800.00 SCIS, setup 2, serial 5000118", "Receiver TRIMBLE NETR9, firmware 4.85, serial 5036K"}},
        {"receiver without firmware or serial", "", "", "SEPT POLARX5", "", "", 0, {"Receiver SEPT POLARX5"}},
        {"firmware alone", "", "", "", "5.3.2", "", 0, {"Receiver firmware 5.3.2"}},
        {"receiver and serial", "", "", "JAVAD", "", "00A1", 0, {"Receiver JAVAD, serial 00A1"}},
        {"antenna without serial", "LEIAR25.R4", "", "", "", "", 0, {"Antenna LEIAR25.R4, setup 0"}},
        {"antenna serial alone", "", "12345", "", "", "", 1, {"Antenna setup 1, serial 12345"}},
    };
    for (const DescriptorCase& c : cases) {
        SCOPED_TRACE(c.what);
        StreamModel::Station station;
        station.id = 278;
        station.antenna = c.antenna;
        station.antennaSerial = c.antennaSerial;
        station.antennaSetupId = c.setup;
        station.receiver = c.receiver;
        station.firmware = c.firmware;
        station.receiverSerial = c.receiverSerial;
        std::vector<std::string> expected{"ID 278"};
        expected.insert(expected.end(), c.lines.begin(), c.lines.end());
        EXPECT_EQ(stationLines(station), expected);
    }
}

}  // namespace

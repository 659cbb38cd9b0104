// Every typed RTCM 3 message reader on one arbitrary message: none reads past its end (the
// sanitizers watch), and what each returns fits in the bytes it was given.
#include "rtcm/EphemerisMessage.h"
#include "rtcm/MsmMessage.h"
#include "rtcm/Rtcm3LegacyObservations.h"
#include "rtcm/StationMessages.h"
#include "rtcm/TextMessage.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (const auto text = readTextMessage(data, size); text && text->text.size() + 9 > size) std::abort();
    if (const auto station = readStationDescriptors(data, size)) {
        const std::size_t strings = station->antenna.size() + station->antennaSerial.size() + station->receiver.size() +
                                    station->firmware.size() + station->receiverSerial.size();
        if (strings + 5 > size) std::abort();
    }
    if (const auto position = readStationPosition(data, size); position && size < 19) std::abort();
    if (const auto orbit = readEphemerisMessage(data, size); orbit && size < 45) std::abort();
    static MsmMessage msm;
    if (readMsmMessage(data, size, msm) && (msm.count < 0 || msm.count > 64)) std::abort();
    if (const auto observations = readLegacyObservations(data, size); observations && size < 8) std::abort();
    return 0;
}

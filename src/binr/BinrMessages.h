// The BINR messages that the bench, the receiver and the caster exchange, by name: their ids, the
// fixed bodies of the commands the bench sends, the layout facts the bench reads, and builders of
// whole plain frames for the commands and for the receiver's reports (which the receiver simulator
// and the tests play). Plain C++ without I/O.
#pragma once

#include "binr/BinrRecords.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace binr {

// Commands to the receiver.
inline constexpr std::uint8_t kRestartId = 0x01;
inline constexpr std::uint8_t kTransferEndId = 0x27;
inline constexpr std::uint8_t kOutputRequestId = 0xD7;  // asks the receiver to report a message
inline constexpr std::uint8_t kCorrectionsId = 0x01;    // checked frames that carry relayed RTCM bytes

// Assistance messages, from the caster to the bench and from the bench to the receiver.
inline constexpr std::uint8_t kSatelliteAssistId = 0x62;   // one per satellite and system
inline constexpr std::uint8_t kSystemAssistId = 0x63;      // one per system
inline constexpr std::uint8_t kCommonAssistId = 0x64;      // one, no system byte
inline constexpr std::uint8_t kSystemParametersId = 0x65;  // one per system
inline constexpr std::uint8_t kReferencePositionId = 0x6A;
inline constexpr std::uint8_t kReferenceTimeId = 0x6B;

// Reports of the receiver.
inline constexpr std::uint8_t kAssistRequestId = 0x6F;  // what assistance it still wants
inline constexpr std::uint8_t kNavigationSolutionId = 0x88;

// Body byte 0 of the per-system messages (0x62, 0x63, 0x65) and of 0x6F.
inline constexpr std::uint8_t kSystemGps = 1;
inline constexpr std::uint8_t kSystemGlonass = 2;

// Bits of the 0x6F message mask: which assistance messages the receiver asks for.
inline constexpr std::uint16_t kWantsReferencePosition = 0x01;
inline constexpr std::uint16_t kWantsReferenceTime = 0x02;
inline constexpr std::uint16_t kWantsCommonAssist = 0x04;
inline constexpr std::uint16_t kWantsSystemParameters = 0x08;
inline constexpr std::uint16_t kWantsSystemAssist = 0x10;
inline constexpr std::uint16_t kWantsSatelliteAssist = 0x20;

// A 0x88 report is read only with its full body; bit 0 of its status byte means a solution.
inline constexpr std::uint32_t kNavigationSolutionBodyLength = 69;
inline constexpr std::uint32_t kNavigationStatusPosition = 68;
inline constexpr std::uint8_t kSolutionBit = 0x01;
// A 0x6F report is read when its body holds at least the system, message mask and satellite mask.
inline constexpr std::uint32_t kAssistRequestBodyLength = 7;

// Bodies of the fixed commands.
inline constexpr std::array<std::uint8_t, 6> kRestartBody{0x00, 0x01, 0x21, 0x01, 0x00, 0x00};
inline constexpr std::array<std::uint8_t, 2> kAssistRequestOutputBody{0x0C, 0x01};  // report 0x6F
inline constexpr std::array<std::uint8_t, 1> kTransferEndBody{0x01};

// DLE id body(every DLE doubled) DLE ETX, for a body of up to 32767 bytes once escaped.
std::vector<std::uint8_t> plainFrame(std::uint8_t id, std::span<const std::uint8_t> body);

// The restart command.
std::vector<std::uint8_t> restartFrame();
// The request that the receiver report its 0x6F messages.
std::vector<std::uint8_t> assistRequestOutputFrame();
// The end of a full assistance transfer.
std::vector<std::uint8_t> transferEndFrame();
// A 0x88 report with a zero body but for its status byte.
std::vector<std::uint8_t> navigationSolutionFrame(std::uint8_t status);
// A 0x88 report of all the record's fields; the time of week goes out as the extended real of
// `time_of_week` (`time_of_week_ext` is not read).
std::vector<std::uint8_t> navigationSolutionFrame(const Msg88& report);
// A 0x6F report: the system, the wanted messages' mask and the wanted satellites' mask.
std::vector<std::uint8_t> assistRequestFrame(std::uint8_t system, std::uint16_t messageMask,
                                             std::uint32_t satelliteMask);

}  // namespace binr

// The names offered in the port list: the platform's serial ports as it names them, then the
// device paths the operator lists in the environment variable ORVIX_SERIAL_PORTS (pseudo-terminals
// and socat links of receiver simulators, which the platform does not list).
#pragma once

#include <string>
#include <string_view>
#include <vector>

inline constexpr const char* kExtraSerialPortsVariable = "ORVIX_SERIAL_PORTS";

// The platform's ports (where the platform names its ports COMn, only names beginning with
// exactly "COM"), followed by the paths of ORVIX_SERIAL_PORTS that are not already listed.
std::vector<std::string> systemSerialPorts();

// The paths of a list such as ORVIX_SERIAL_PORTS: separated by ':' (';' on Windows), empty pieces
// and repeats skipped, order kept.
std::vector<std::string> splitPortList(std::string_view list);

// The path a port name is opened by: on Windows "\\.\" + name (so COM10 and above work too);
// a name that already is such a path is kept as it is; elsewhere the name itself when it is already a path, else
// "/dev/" + name.
std::string devicePath(std::string_view portName);

/*
 * Builds the port list from what Qt reports plus what the environment variable adds, and turns a
 * listed name into a path that can be opened. Both sources go through addUnique, so the first
 * mention of a name sets its place.
 */
#include "receiver/SerialPortList.h"

#include <QSerialPortInfo>
#include <QtGlobal>

#include <algorithm>

namespace {
#ifdef Q_OS_WIN
constexpr char kListSeparator = ';';
#else
constexpr char kListSeparator = ':';
#endif

void addUnique(std::vector<std::string>& names, std::string name) {
    if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end()) names.push_back(std::move(name));
}
}  // namespace

std::vector<std::string> splitPortList(std::string_view list) {
    std::vector<std::string> paths;
    while (!list.empty()) {
        // The last piece has no separator after it, so find gives npos and the minimum cuts it to
        // the remaining length. For "a::b" on Linux the pieces are "a", an empty one that
        // addUnique drops, and "b".
        const std::size_t end = std::min(list.find(kListSeparator), list.size());
        addUnique(paths, std::string(list.substr(0, end)));
        list.remove_prefix(std::min(end + 1, list.size()));
    }
    return paths;
}

std::vector<std::string> systemSerialPorts() {
    std::vector<std::string> names;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        std::string name = info.portName().toStdString();
#ifdef Q_OS_WIN
        if (!name.starts_with("COM")) continue;
#endif
        addUnique(names, std::move(name));
    }
    // An unset variable reads as an empty array, which splits into no paths.
    const QByteArray extra = qgetenv(kExtraSerialPortsVariable);
    for (std::string& path : splitPortList(std::string_view(extra.constData(), static_cast<std::size_t>(extra.size()))))
        addUnique(names, std::move(path));
    return names;
}

std::string devicePath(std::string_view portName) {
#ifdef Q_OS_WIN
    if (portName.starts_with("\\\\.\\")) return std::string(portName);
    return std::string("\\\\.\\") + std::string(portName);
#else
    if (portName.starts_with('/')) return std::string(portName);
    return "/dev/" + std::string(portName);
#endif
}

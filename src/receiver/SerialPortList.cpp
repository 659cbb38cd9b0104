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

void AddUnique(std::vector<std::string>& names, std::string name) {
    if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end()) names.push_back(std::move(name));
}
}  // namespace

std::vector<std::string> SplitPortList(std::string_view list) {
    std::vector<std::string> paths;
    while (!list.empty()) {
        const std::size_t end = std::min(list.find(kListSeparator), list.size());
        AddUnique(paths, std::string(list.substr(0, end)));
        list.remove_prefix(std::min(end + 1, list.size()));
    }
    return paths;
}

std::vector<std::string> SystemSerialPorts() {
    std::vector<std::string> names;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        std::string name = info.portName().toStdString();
#ifdef Q_OS_WIN
        if (!name.starts_with("COM")) continue;
#endif
        AddUnique(names, std::move(name));
    }
    const QByteArray extra = qgetenv(kExtraSerialPortsVariable);
    for (std::string& path : SplitPortList(std::string_view(extra.constData(), static_cast<std::size_t>(extra.size()))))
        AddUnique(names, std::move(path));
    return names;
}

std::string DevicePath(std::string_view portName) {
#ifdef Q_OS_WIN
    if (portName.starts_with("\\\\.\\")) return std::string(portName);
    return std::string("\\\\.\\") + std::string(portName);
#else
    if (portName.starts_with('/')) return std::string(portName);
    return "/dev/" + std::string(portName);
#endif
}

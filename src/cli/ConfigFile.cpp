#include "cli/ConfigFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStringList>

namespace {

bool knownToAny(const std::vector<CommandDefinition>& commands, const std::string& name) {
    for (const CommandDefinition& command : commands)
        if (command.option(name)) return true;
    return false;
}

// QSettings reads "a,b" as a list; the option wants the text as written.
std::string textOf(const QVariant& value) {
    if (value.typeId() == QMetaType::QStringList) return value.toStringList().join(QLatin1Char(',')).toStdString();
    return value.toString().toStdString();
}

}  // namespace

ConfigFileRead readConfigFile(const std::string& path, const CommandDefinition& command,
                              const std::vector<CommandDefinition>& commands) {
    ConfigFileRead read;
    const QString file = QString::fromStdString(path);
    QFile probe(file);
    if (!QFileInfo(file).isFile() || !probe.open(QIODevice::ReadOnly)) {
        read.error = "cannot read config file " + path + (QFileInfo::exists(file) ? "" : ": no such file");
        return read;
    }
    probe.close();
    QSettings settings(file, QSettings::IniFormat);
    if (settings.status() != QSettings::NoError) {
        read.error = "config file " + path + " is not an INI file";
        return read;
    }
    std::map<std::string, std::string> top, own;
    for (const QString& key : settings.allKeys()) {
        const std::string text = key.toStdString();
        const auto slash = text.find('/');
        if (slash == std::string::npos) {
            if (!knownToAny(commands, text)) {
                read.error = "config file " + path + ": unknown option '" + text + "'";
                return read;
            }
            if (command.option(text)) top[text] = textOf(settings.value(key));
            continue;
        }
        const std::string section = text.substr(0, slash), name = text.substr(slash + 1);
        const CommandDefinition* owner = findCommand(commands, section);
        if (!owner) {
            read.error = "config file " + path + ": unknown section [" + section + "]";
            return read;
        }
        if (!owner->option(name)) {
            read.error = "config file " + path + ": unknown option '" + name + "' in [" + section + "]";
            return read;
        }
        if (owner == &command) own[name] = textOf(settings.value(key));
    }
    read.values = std::move(top);
    for (auto& [name, value] : own) read.values[name] = std::move(value);
    return read;
}

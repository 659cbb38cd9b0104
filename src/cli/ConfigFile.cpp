/*
 * Reads an INI file in one pass and hands back what it holds for one command, checking names
 * against the tables of all commands on the way. The text is loaded first, together with the
 * file's mode; the line loop then tracks the current section and judges each key by it. Top keys
 * and the command's own section are gathered apart and merged after the loop. The first error ends
 * the reading, so a caller has to look at error before it uses values or sections.
 */
#include "cli/ConfigFile.h"

#include "platform/PeerText.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

namespace {

// A lab's option file is a few lines; anything this large is not one.
constexpr off_t kMostBytes = 1 << 20;

bool knownToAny(const std::vector<CommandDefinition>& commands, const std::string& name) {
    for (const CommandDefinition& command : commands)
        if (command.option(name)) return true;
    return false;
}

// The command's list sections of the kind a section named "KIND.NAME" has, if any command reads them.
const SectionDefinition* listSection(const std::vector<CommandDefinition>& commands, const std::string& name) {
    // The first dot divides the name, so "receiver.roof.east" is kind "receiver" and entry
    // "roof.east". Lists of other commands match too, which lets one file serve several commands.
    const std::size_t dot = name.find('.');
    if (dot == std::string::npos) return nullptr;
    for (const CommandDefinition& command : commands)
        if (command.sections && command.sections->kind == name.substr(0, dot)) return &*command.sections;
    return nullptr;
}

std::string optionList(const SectionDefinition& sections) {
    std::string names;
    for (const std::string& name : sections.options) names += (names.empty() ? "" : ", ") + name;
    return names;
}

bool holds(const SectionDefinition& sections, const std::string& option) {
    for (const std::string& name : sections.options)
        if (name == option) return true;
    return false;
}

std::string trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// user:password@ before the host, in a CASTER, a proxy or a database URL.
bool holdsPassword(const std::string& value) {
    const std::size_t scheme = value.find("://");
    const std::size_t start = scheme == std::string::npos ? 0 : scheme + 3;
    const std::size_t at = value.rfind('@');
    if (at != std::string::npos && at > start && value.substr(start, at - start).find(':') != std::string::npos)
        return true;
    return value.find("password=") != std::string::npos;
}

// The file's bytes and its rights, read through one descriptor so both are of the same file.
struct FileRead {
    std::string text;
    mode_t mode = 0;
    std::string error;
};

FileRead readWholeFile(const std::string& path) {
    FileRead read;
    // O_NONBLOCK keeps the open from hanging on a FIFO without a writer; the S_ISREG test below
    // then turns it away.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat info {};
    if (fd < 0) {
        read.error = "cannot read config file " + path + (errno == ENOENT ? ": no such file" : "");
        return read;
    }
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > kMostBytes) {
        ::close(fd);
        read.error = "cannot read config file " + path + ": not a regular file of at most 1 MB";
        return read;
    }
    read.mode = info.st_mode;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) read.error = "cannot read config file " + path + ": " + std::strerror(errno);
        if (n <= 0) break;
        read.text.append(buffer, static_cast<std::size_t>(n));
        // The size was checked once already, but the file can grow while it is read.
        if (read.text.size() > static_cast<std::size_t>(kMostBytes)) {
            read.error = "cannot read config file " + path + ": not a regular file of at most 1 MB";
            break;
        }
    }
    ::close(fd);
    return read;
}

}  // namespace

ConfigFileRead readConfigFile(const std::string& path, const CommandDefinition& command,
                              const std::vector<CommandDefinition>& commands) {
    ConfigFileRead read;
    const FileRead file = readWholeFile(path);
    if (!file.error.empty()) {
        read.error = file.error;
        return read;
    }
    std::map<std::string, std::string> top, own;
    const CommandDefinition* section = nullptr;
    // The list section [KIND.NAME] being read, and the entry it fills when `command` reads them.
    const SectionDefinition* list = nullptr;
    // Points into read.sections, which may move its elements on the next push_back; each section
    // header therefore resets entry first.
    OptionSection* entry = nullptr;
    bool inTop = true;
    bool password = false;
    std::size_t lineNumber = 0;
    for (std::size_t start = 0; start < file.text.size();) {
        std::size_t end = file.text.find('\n', start);
        if (end == std::string::npos) end = file.text.size();
        const std::string line = trimmed(file.text.substr(start, end - start));
        start = end + 1;
        // Counted before blank lines and comments are skipped, so the number matches an editor's.
        ++lineNumber;
        const std::string where = "config file " + path + " line " + std::to_string(lineNumber);
        if (line.empty() || line.front() == ';' || line.front() == '#') continue;
        if (line.front() == '[') {
            if (line.back() != ']') {
                read.error = where + ": a section needs its closing ']'";
                return read;
            }
            const std::string name = trimmed(line.substr(1, line.size() - 2));
            // [General] is where QSettings puts the keys at the top.
            inTop = name == "General";
            section = inTop ? nullptr : findCommand(commands, name);
            list = inTop || section ? nullptr : listSection(commands, name);
            entry = nullptr;
            if (list) {
                const std::string entryName = name.substr(list->kind.size() + 1);
                if (entryName.empty()) {
                    read.error = where + ": a section [" + list->kind + ".NAME] needs its NAME";
                    return read;
                }
                for (const OptionSection& earlier : read.sections)
                    if (earlier.name == entryName) {
                        read.error = "config file " + path + ": section [" + printableText(name) + "] given twice";
                        return read;
                    }
                // Entries are kept only when the running command reads this kind. For another
                // command's list, entry stays null, and its keys are checked and then dropped.
                if (command.sections && command.sections->kind == list->kind) {
                    read.sections.push_back({list->kind, entryName, {}});
                    entry = &read.sections.back();
                }
                continue;
            }
            if (!inTop && !section) {
                read.error = "config file " + path + ": unknown section [" + printableText(name) + "]";
                return read;
            }
            continue;
        }
        // The first '=' divides, so "file=a=b" gives the name "file" and the value "a=b".
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos) {
            read.error = where + " is not NAME=VALUE";
            return read;
        }
        const std::string name = trimmed(line.substr(0, equals));
        // Blanks go before the quotes do, so blanks inside quotes survive; a lone '"' stays part
        // of the value.
        std::string value = trimmed(line.substr(equals + 1));
        // Quotes around a whole value are taken off; nothing else in it has a meaning.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
        if (list) {
            if (!holds(*list, name)) {
                read.error = "config file " + path + ": unknown option '" + printableText(name) + "' in [" +
                             list->kind + ".NAME] (it holds " + optionList(*list) + ")";
                return read;
            }
            if (entry) entry->values.set(name, value);
            continue;
        }
        // Outside the top, section cannot be null here: keys of list sections were dealt with
        // above and unknown sections returned an error, so owner needs no null test.
        const CommandDefinition* owner = inTop ? nullptr : section;
        if (inTop ? !knownToAny(commands, name) : !owner->option(name)) {
            read.error = "config file " + path + ": unknown option '" + printableText(name) + "'" +
                         (inTop ? "" : " in [" + owner->name + "]");
            return read;
        }
        // A top key is tested against every command that has it, so a password meant for another
        // command counts as well.
        for (const CommandDefinition& candidate : commands) {
            const OptionDefinition* option = candidate.option(name);
            if ((inTop || &candidate == owner) && option && option->mayHoldPassword && holdsPassword(value))
                password = true;
        }
        // A top key known only to other commands is accepted but not returned. A key repeated in
        // the same place takes its last value.
        if (inTop && command.option(name)) top[name] = value;
        if (owner == &command) own[name] = value;
    }
    // Mode 0640 has the group's read bit and is refused, 0600 passes. The test waits for the end
    // of the loop because a password can stand on any line.
    if (password && (file.mode & (S_IRGRP | S_IROTH))) {
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(file.mode & 07777));
        read.error = "config file " + path + " holds a password but other users may read it (mode " + mode +
                     "): make it private with chmod 600";
        return read;
    }
    read.values = std::move(top);
    // Overlaid last, so for monitor every=5 under [monitor] beats every=10 at the top, wherever
    // the two stand in the file.
    for (auto& [name, value] : own) read.values[name] = std::move(value);
    return read;
}

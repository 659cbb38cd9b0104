#include "history/DatabaseTarget.h"

#include <cctype>

namespace {

constexpr std::string_view kScheme = "postgresql://";

HistoryError badUrl(std::string detail) { return {HistoryError::Kind::BadUrl, std::move(detail)}; }

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Percent-decodes `text`; false on a broken escape or a control byte (decoded or not).
bool decode(std::string_view text, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '%') {
            if (i + 2 >= text.size()) return false;
            const int high = hexValue(text[i + 1]);
            const int low = hexValue(text[i + 2]);
            if (high < 0 || low < 0) return false;
            c = static_cast<char>(high * 16 + low);
            i += 2;
        }
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
        out += c;
    }
    return true;
}

bool isNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '_' || c == '.'; }

bool allNameChars(std::string_view text) {
    for (char c : text)
        if (!isNameChar(c)) return false;
    return !text.empty();
}

}  // namespace

DatabaseTarget DatabaseTarget::SQLiteFile(std::string file) {
    DatabaseTarget target;
    target.engine = Engine::SQLite;
    target.file = std::move(file);
    return target;
}

std::variant<DatabaseTarget, HistoryError> DatabaseTarget::FromUrl(std::string_view url) {
    if (url.substr(0, kScheme.size()) != kScheme) return badUrl("ожидается postgresql://пользователь@узел/база");
    const std::string_view rest = url.substr(kScheme.size());
    const std::size_t slash = rest.find('/');
    if (slash == std::string_view::npos) return badUrl("нет имени базы");
    const std::string_view authority = rest.substr(0, slash);
    const std::string_view databaseText = rest.substr(slash + 1);

    const std::size_t at = authority.rfind('@');
    if (at == std::string_view::npos) return badUrl("нет имени пользователя");
    const std::string_view userInfo = authority.substr(0, at);
    const std::string_view hostPort = authority.substr(at + 1);

    DatabaseTarget target;
    target.engine = Engine::PostgreSQL;
    const std::size_t colon = userInfo.find(':');
    if (!decode(userInfo.substr(0, colon), target.user) || target.user.empty())
        return badUrl("неверное имя пользователя");
    if (colon != std::string_view::npos && !decode(userInfo.substr(colon + 1), target.password))
        return badUrl("неверный пароль");

    std::string_view host = hostPort;
    std::string_view portText;
    bool hasPort = false;
    if (!host.empty() && host.front() == '[') {  // an IPv6 address
        const std::size_t close = host.find(']');
        if (close == std::string_view::npos) return badUrl("неверный узел");
        const std::string_view after = host.substr(close + 1);
        if (!after.empty() && after.front() != ':') return badUrl("неверный узел");
        hasPort = !after.empty();
        if (hasPort) portText = after.substr(1);
        host = host.substr(1, close - 1);
        if (host.empty()) return badUrl("неверный узел");
        for (char c : host)
            if (std::isxdigit(static_cast<unsigned char>(c)) == 0 && c != ':' && c != '.')
                return badUrl("неверный узел");
    } else {
        const std::size_t portColon = host.find(':');
        hasPort = portColon != std::string_view::npos;
        if (hasPort) {
            portText = host.substr(portColon + 1);
            host = host.substr(0, portColon);
        }
        if (!allNameChars(host)) return badUrl("неверный узел");
    }
    target.host = std::string(host);

    if (hasPort) {
        if (portText.empty() || portText.size() > 5) return badUrl("неверный порт");
        int port = 0;
        for (char c : portText) {
            if (c < '0' || c > '9') return badUrl("неверный порт");
            port = port * 10 + (c - '0');
        }
        if (port < 1 || port > 65535) return badUrl("неверный порт");
        target.port = port;
    }
    if (!allNameChars(databaseText)) return badUrl("неверное имя базы");
    target.database = std::string(databaseText);
    return target;
}

std::string DatabaseTarget::shown() const {
    if (engine == Engine::SQLite) return file;
    const bool ipv6 = host.find(':') != std::string::npos;
    return std::string(kScheme) + user + "@" + (ipv6 ? "[" + host + "]" : host) + ":" + std::to_string(port) + "/" +
           database;
}

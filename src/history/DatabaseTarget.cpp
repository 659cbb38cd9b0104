#include "history/DatabaseTarget.h"

#include "history/DatabaseText.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <optional>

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

bool isLoopback(const std::string& host) { return host == "localhost" || host == "::1" || host.rfind("127.", 0) == 0; }

constexpr std::string_view kSslModes[] = {"disable", "allow", "prefer", "require", "verify-ca", "verify-full"};

// One option of the URL's query, decoded, into `target`; the reason when it is refused.
std::optional<std::string> takeOption(std::string_view pair, DatabaseTarget& target) {
    const std::size_t equals = pair.find('=');
    std::string name, value;
    if (equals == std::string_view::npos || !decode(pair.substr(0, equals), name) ||
        !decode(pair.substr(equals + 1), value))
        return "неверный параметр";
    // A value goes to libpq in quotes; Qt's driver turns every ';' into a separator first.
    if (value.empty() || value.find(';') != std::string::npos) return "неверное значение параметра " + name;
    if (name == "sslmode") {
        if (std::find(std::begin(kSslModes), std::end(kSslModes), value) == std::end(kSslModes))
            return "неверный sslmode " + value;
        target.sslMode = value;
        target.sslModeTyped = true;
    } else if (name == "sslrootcert") {
        target.sslRootCert = value;
    } else if (name == "application_name") {
        target.applicationName = value;
    } else if (name == "connect_timeout") {
        // A wait without end (0) or beyond ten minutes would hold the history's thread for good.
        if (value.size() > 3 || !std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; }) ||
            std::stoi(value) < 1 || std::stoi(value) > 600)
            return "connect_timeout: ожидается от 1 до 600 с";
        target.connectTimeoutSeconds = std::stoi(value);
    } else {
        return "неизвестный параметр " + name;
    }
    return std::nullopt;
}

// libpq's quoting of a connection option's value.
std::string quoted(const std::string& value) {
    std::string out = "'";
    for (char c : value) {
        if (c == '\\' || c == '\'') out += '\\';
        out += c;
    }
    return out + "'";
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
    std::string_view databaseText = rest.substr(slash + 1);
    std::string_view query;
    const std::size_t mark = databaseText.find('?');
    const bool hasQuery = mark != std::string_view::npos;
    if (hasQuery) {
        query = databaseText.substr(mark + 1);
        databaseText = databaseText.substr(0, mark);
    }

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
    // Each option is name=value; an empty one (a '?' or '&' with nothing after it) is refused.
    for (bool more = hasQuery; more;) {
        const std::size_t amp = query.find('&');
        if (auto refused = takeOption(query.substr(0, amp), target)) return badUrl(std::move(*refused));
        more = amp != std::string_view::npos;
        if (more) query = query.substr(amp + 1);
    }
    if (!target.sslModeTyped) target.sslMode = isLoopback(target.host) ? "prefer" : "require";
    return target;
}

std::string DatabaseTarget::shown() const {
    if (engine == Engine::SQLite) return file;
    const bool ipv6 = host.find(':') != std::string::npos;
    // The user's name is decoded from the URL and may hold any character but a control byte.
    return std::string(kScheme) + databaseText(user) + "@" + (ipv6 ? "[" + host + "]" : host) + ":" +
           std::to_string(port) + "/" + database;
}

std::string DatabaseTarget::connectOptions() const {
    std::string options = "connect_timeout=" + std::to_string(connectTimeoutSeconds) + ";sslmode=" + sslMode;
    if (!sslRootCert.empty()) options += ";sslrootcert=" + quoted(sslRootCert);
    if (!applicationName.empty()) options += ";application_name=" + quoted(applicationName);
    return options;
}

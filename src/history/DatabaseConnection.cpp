#include "history/DatabaseConnection.h"

#include "history/DatabaseTarget.h"

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    return text;
}

}  // namespace

std::variant<DatabaseConnection, HistoryError> DatabaseConnection::Of(std::string_view url, std::string_view password) {
    url = trimmed(url);
    if (url.empty()) return DatabaseConnection{};
    auto parsed = DatabaseTarget::FromUrl(url);
    if (auto* error = std::get_if<HistoryError>(&parsed)) return *error;
    // The URL parsed, so it is scheme://user[:password]@host[:port]/database: the user's part
    // ends at the authority's last '@', and a password in it follows the user's first ':'. The
    // rest is kept as typed (the user's percent escapes included), so it parses as it did.
    const std::size_t authority = url.find("://") + 3;
    const std::size_t slash = url.find('/', authority);
    const std::size_t at = url.rfind('@', slash);
    const std::size_t colon = url.find(':', authority);
    if (colon == std::string_view::npos || colon > at)
        return DatabaseConnection{std::string(url), std::string(password)};
    const std::string& typed = std::get<DatabaseTarget>(parsed).password;
    return DatabaseConnection{std::string(url.substr(0, colon)) + std::string(url.substr(at)),
                              typed.empty() ? std::string(password) : typed};
}

// The database connection as it is shown and kept: a password written into the URL is taken out
// of it, the rest of the URL stays as typed and still names the same server, and a URL that does
// not parse is refused without its password in the message.
#include "history/DatabaseConnection.h"
#include "history/DatabaseTarget.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Given {
    const char* name;
    const char* url;
    const char* password;
    const char* keptUrl;
    const char* keptPassword;
};

class ConnectionOfAUrl : public ::testing::TestWithParam<Given> {};

}  // namespace

TEST_P(ConnectionOfAUrl, KeepsThePasswordApartAndTheServerAsNamed) {
    const Given& given = GetParam();
    const auto result = DatabaseConnection::Of(given.url, given.password);
    ASSERT_TRUE(std::holds_alternative<DatabaseConnection>(result)) << std::get<HistoryError>(result).line();
    const DatabaseConnection& kept = std::get<DatabaseConnection>(result);
    EXPECT_EQ(kept.url, given.keptUrl);
    EXPECT_EQ(kept.password, given.keptPassword);
    if (kept.url.empty()) return;
    // The kept URL names the server the given one named, and holds no password.
    const std::string typed = given.url;
    const auto before = DatabaseTarget::FromUrl(
        typed.substr(typed.find_first_not_of(" "), typed.find_last_not_of(" ") - typed.find_first_not_of(" ") + 1));
    ASSERT_TRUE(std::holds_alternative<DatabaseTarget>(before));
    const auto after = DatabaseTarget::FromUrl(kept.url);
    ASSERT_TRUE(std::holds_alternative<DatabaseTarget>(after));
    const DatabaseTarget& a = std::get<DatabaseTarget>(before);
    const DatabaseTarget& b = std::get<DatabaseTarget>(after);
    EXPECT_EQ(b.user, a.user);
    EXPECT_EQ(b.host, a.host);
    EXPECT_EQ(b.port, a.port);
    EXPECT_EQ(b.database, a.database);
    EXPECT_EQ(b.password, "");
}

INSTANTIATE_TEST_SUITE_P(
    Urls, ConnectionOfAUrl,
    ::testing::Values(Given{"empty_is_the_sqlite_file", "", "left-over", "", ""},
                      Given{"spaces_are_the_sqlite_file", "  \t", "left-over", "", ""},
                      Given{"no_password_in_the_url", "postgresql://lab@db.example/ttff", "apart",
                            "postgresql://lab@db.example/ttff", "apart"},
                      Given{"password_in_the_url", "postgresql://lab:Hidden-7@db.example:5433/ttff", "",
                            "postgresql://lab@db.example:5433/ttff", "Hidden-7"},
                      Given{"typed_in_the_url_wins", "postgresql://lab:typed@db.example/ttff", "apart",
                            "postgresql://lab@db.example/ttff", "typed"},
                      Given{"an_empty_one_in_the_url_leaves_the_one_apart", "postgresql://lab:@db.example/ttff",
                            "apart", "postgresql://lab@db.example/ttff", "apart"},
                      Given{"escapes_kept_as_typed", " postgresql://l%40b:p%3Aw%40rd@[::1]:5433/ttff ", "",
                            "postgresql://l%40b@[::1]:5433/ttff", "p:w@rd"},
                      Given{"an_at_sign_in_the_password", "postgresql://lab:a@b@db.example/ttff", "",
                            "postgresql://lab@db.example/ttff", "a@b"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ConnectionOfAUrl, AUrlThatDoesNotParseIsRefusedWithoutItsPassword) {
    for (const char* url : {"postgresql://lab:Hidden-7@db.example/", "mysql://lab:Hidden-7@db.example/ttff",
                            "postgresql://lab:Hidden-7@db.example:99999/ttff"}) {
        const auto result = DatabaseConnection::Of(url, "Apart-8");
        ASSERT_TRUE(std::holds_alternative<HistoryError>(result)) << url;
        const HistoryError& error = std::get<HistoryError>(result);
        EXPECT_EQ(error.kind, HistoryError::Kind::BadUrl) << url;
        EXPECT_EQ(error.line().find("Hidden-7"), std::string::npos) << error.line();
        EXPECT_EQ(error.line().find("Apart-8"), std::string::npos) << error.line();
    }
}

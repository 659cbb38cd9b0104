// The options a lab writes after the database in its URL: those of libpq that labs use are taken
// (and reach libpq: a real PostgreSQL server without TLS sees the application name, refuses
// sslmode=require and serves sslmode=disable), any other is refused with a line naming it. Without
// sslmode only the bench's own machine may answer in the clear, and a connection in the clear is
// logged once per connection.
#include "history/Blackhole.h"
#include "history/DatabaseTarget.h"
#include "history/PostgresServer.h"
#include "history/SeriesRun.h"
#include "history/TtffHistory.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

namespace {

struct OptionCase {
    const char* url;
    const char* sslMode;  // empty: refused
    int timeout = 5;
    const char* rootCert = "";
    const char* application = "";
    const char* libpq = "";  // the options libpq gets, when the case says
};

const OptionCase kOptionCases[] = {
    {"postgresql://lab@db.example/ttff", "require", 5, "", "", "connect_timeout=5;sslmode=require"},
    {"postgresql://lab@10.1.2.3:5433/ttff", "require"},
    {"postgresql://lab@127.0.0.1/ttff", "prefer", 5, "", "", "connect_timeout=5;sslmode=prefer"},
    {"postgresql://lab@127.9.0.1/ttff", "prefer"},
    {"postgresql://lab@localhost/ttff", "prefer"},
    {"postgresql://lab@[::1]/ttff", "prefer"},
    {"postgresql://lab@localhost.example/ttff", "require"},
    {"postgresql://lab@db.example/ttff?sslmode=disable", "disable"},
    {"postgresql://lab@db.example/ttff?sslmode=allow", "allow"},
    {"postgresql://lab@127.0.0.1/ttff?sslmode=verify-ca", "verify-ca"},
    {"postgresql://lab@db.example/ttff?sslmode=verify-full&sslrootcert=/etc/lab/ca%20root.pem&connect_timeout=12"
     "&application_name=bench%20A",
     "verify-full", 12, "/etc/lab/ca root.pem", "bench A",
     "connect_timeout=12;sslmode=verify-full;sslrootcert='/etc/lab/ca root.pem';application_name='bench A'"},
    {"postgresql://lab@db.example/ttff?application_name=it's%5Cme", "require", 5, "", "it's\\me",
     "connect_timeout=5;sslmode=require;application_name='it\\'s\\\\me'"},
    {"postgresql://lab@db.example/ttff?connect_timeout=600", "require", 600},
    {"postgresql://lab@db.example/ttff?connect_timeout=1", "require", 1},
    {"postgresql://lab@db.example/ttff?sslmode=maybe", ""},
    {"postgresql://lab@db.example/ttff?sslmode=", ""},
    {"postgresql://lab@db.example/ttff?sslmode", ""},
    {"postgresql://lab@db.example/ttff?connect_timeout=0", ""},
    {"postgresql://lab@db.example/ttff?connect_timeout=601", ""},
    {"postgresql://lab@db.example/ttff?connect_timeout=5s", ""},
    {"postgresql://lab@db.example/ttff?connect_timeout=-1", ""},
    {"postgresql://lab@db.example/ttff?application_name=a%3Bb", ""},
    {"postgresql://lab@db.example/ttff?sslrootcert=%0A", ""},
    {"postgresql://lab@db.example/ttff?sslmode=disable&", ""},
    {"postgresql://lab@db.example/ttff?", ""},
    {"postgresql://lab@db.example/ttff?&sslmode=disable", ""},
    {"postgresql://lab@db.example/ttff?password=secret", ""},
    {"postgresql://lab@db.example/ttff?sslcompression=1", ""},
    {"postgresql://lab@db.example/ttff?host=elsewhere", ""},
};

TEST(LabUrlOptions, KnownOptionsAreTakenAndOthersRefused) {
    for (const OptionCase& c : kOptionCases) {
        SCOPED_TRACE(c.url);
        const auto parsed = DatabaseTarget::FromUrl(c.url);
        if (!*c.sslMode) {
            ASSERT_TRUE(std::holds_alternative<HistoryError>(parsed));
            EXPECT_EQ(std::get<HistoryError>(parsed).kind, HistoryError::Kind::BadUrl);
            continue;
        }
        ASSERT_TRUE(std::holds_alternative<DatabaseTarget>(parsed)) << std::get<HistoryError>(parsed).line();
        const DatabaseTarget& target = std::get<DatabaseTarget>(parsed);
        EXPECT_EQ(target.sslMode, c.sslMode);
        EXPECT_EQ(target.connectTimeoutSeconds, c.timeout);
        EXPECT_EQ(target.sslRootCert, c.rootCert);
        EXPECT_EQ(target.applicationName, c.application);
        if (*c.libpq) {
            EXPECT_EQ(target.connectOptions(), c.libpq);
        }
        // The options are no part of the database's name, which the spool files series under.
        EXPECT_EQ(target.shown().find('?'), std::string::npos) << target.shown();
    }
}

TEST(LabUrlOptions, AnUnknownOptionIsNamedInTheLine) {
    for (const char* name : {"sslcompression", "password", "host"}) {
        const auto parsed = DatabaseTarget::FromUrl(std::string("postgresql://lab@db.example/ttff?") + name + "=1");
        ASSERT_TRUE(std::holds_alternative<HistoryError>(parsed)) << name;
        const std::string line = std::get<HistoryError>(parsed).line();
        EXPECT_NE(line.find(std::string("неизвестный параметр ") + name), std::string::npos) << line;
    }
}

class LabUrlOptionsOnAServer : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.running()) << server.problem(); }

    DatabaseTarget target(const std::string& options) {
        auto parsed = DatabaseTarget::FromUrl(server.url() + options);
        EXPECT_TRUE(std::holds_alternative<DatabaseTarget>(parsed)) << options;
        return std::holds_alternative<DatabaseTarget>(parsed) ? std::get<DatabaseTarget>(parsed) : DatabaseTarget{};
    }

    static TtffSeriesRecord aSeries() {
        ManualClock clock;
        SeriesRun series(clock);
        EXPECT_TRUE(series.run({3.0}));
        return TtffSeriesRecord::Of(series.campaign, 0, "options", "/dev/ttyS2", clock.localNow());
    }

    PostgresServer server;
};

TEST_F(LabUrlOptionsOnAServer, TheOptionsReachLibpq) {
    {
        TtffHistory named(target("?application_name=probe-7&connect_timeout=30"));
        ASSERT_FALSE(named.open());
        EXPECT_EQ(server.query(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE application_name = "
                                              "'probe-7'")),
                  QStringList{QStringLiteral("1")});
    }
    // The test's server has no TLS: a bench that requires it does not connect.
    TtffHistory strict(target("?sslmode=require"));
    const auto refused = strict.open();
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->kind, HistoryError::Kind::CannotOpen);
    EXPECT_NE(refused->line().find("SSL"), std::string::npos) << refused->line();
}

TEST_F(LabUrlOptionsOnAServer, AConnectionInTheClearIsLoggedOncePerConnection) {
    for (const char* options : {"?sslmode=disable", ""}) {
        SCOPED_TRACE(options);
        std::vector<std::string> notices;
        TtffHistory history(target(options), {}, [&](const std::string& line) { notices.push_back(line); });
        TtffSeriesRecord one = aSeries();
        TtffSeriesRecord two = aSeries();
        ASSERT_FALSE(history.store(one));
        ASSERT_FALSE(history.store(two));
        ASSERT_TRUE(history.list().ok());
        ASSERT_TRUE(history.labels().ok());
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_NE(notices[0].find("не зашифровано"), std::string::npos) << notices[0];
        EXPECT_NE(notices[0].find(history.target().shown()), std::string::npos) << notices[0];
        EXPECT_NE(notices[0].find("sslmode=" + history.target().sslMode), std::string::npos) << notices[0];
    }
}

// A server that takes the connection and never answers is given up after the URL's timeout.
TEST(LabUrlOptionsTimeout, ASilentServerIsGivenUpAfterTheConnectTimeout) {
    Blackhole silent;
    ASSERT_TRUE(silent.listening());
    auto parsed = DatabaseTarget::FromUrl(silent.url() + "?connect_timeout=1");
    ASSERT_TRUE(std::holds_alternative<DatabaseTarget>(parsed));
    TtffHistory history(std::get<DatabaseTarget>(parsed));
    const auto error = history.open();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind, HistoryError::Kind::CannotOpen);
}

}  // namespace

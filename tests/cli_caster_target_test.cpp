// The CASTER argument, [user[:password]@]host[:port]/MOUNT: what each well-formed target yields,
// that each malformed one is refused with a reason, and that no reason or display form carries
// the password.
#include "cli/CasterTarget.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

struct Good {
    const char* text;
    std::optional<const char*> environment;
    const char* user;
    const char* password;
    const char* host;
    int port;
    const char* mountpoint;
};

// The environment's password fills in only for a user given without one: "user:given@host/M" keeps
// "given", and "host/M" has no user and so gets no password. In the e-mail row the last '@' splits
// login from host, which leaves the first '@' inside the user name; the login has no ':', so its
// password is "fromenv".
const Good kGood[] = {
    {"caster.example.org/MOUNT", std::nullopt, "", "", "caster.example.org", CasterTarget::kDefaultPort, "MOUNT"},
    {"caster.example.org:2102/RTCM3_MSM", std::nullopt, "", "", "caster.example.org", 2102, "RTCM3_MSM"},
    {"user@127.0.0.1:1/m", std::nullopt, "user", "", "127.0.0.1", 1, "m"},
    {"user:secret@host:65535/a.b-c_d", std::nullopt, "user", "secret", "host", 65535, "a.b-c_d"},
    // The credentials end at the last '@'; the password may hold ':' and '@'.
    {"user:pa:ss@word@host/M", std::nullopt, "user", "pa:ss@word", "host", CasterTarget::kDefaultPort, "M"},
    {"user@host/M", "fromenv", "user", "fromenv", "host", CasterTarget::kDefaultPort, "M"},
    {"user:given@host/M", "fromenv", "user", "given", "host", CasterTarget::kDefaultPort, "M"},
    {"host/M", "fromenv", "", "", "host", CasterTarget::kDefaultPort, "M"},
    {"[::1]:2101/M", std::nullopt, "", "", "::1", 2101, "M"},
    {"[2001:db8::7]/M", std::nullopt, "", "", "2001:db8::7", CasterTarget::kDefaultPort, "M"},
    // An e-mail address as the login, as community casters want it, and a long host name.
    {"rover.engineer.42@survey-net.example.org@caster-tls-gateway.national-gnss-network.surveys.example.org/M",
     "fromenv", "rover.engineer.42@survey-net.example.org", "fromenv",
     "caster-tls-gateway.national-gnss-network.surveys.example.org", CasterTarget::kDefaultPort, "M"},
};

class GoodTarget : public testing::TestWithParam<Good> {};

TEST_P(GoodTarget, YieldsItsParts) {
    const Good& good = GetParam();
    // Turns the row's optional C string into the optional view the parser takes; nullopt means
    // that the environment holds no password. The view points into a string literal, so it stays
    // valid.
    const auto environment = good.environment ? std::optional<std::string_view>(*good.environment) : std::nullopt;
    const CasterTargetParse parse = parseCasterTarget(good.text, environment);
    // Stops this row before the checks below dereference an empty optional, and prints the
    // parser's reason.
    ASSERT_TRUE(parse.target) << good.text << ": " << parse.error;
    EXPECT_EQ(parse.target->user, good.user);
    EXPECT_EQ(parse.target->password, good.password);
    EXPECT_EQ(parse.target->host, good.host);
    EXPECT_EQ(parse.target->port, good.port);
    EXPECT_EQ(parse.target->mountpoint, good.mountpoint);
    // Without this guard a row with no password would fail, since an empty string is found in any
    // text.
    if (!parse.target->password.empty()) {
        EXPECT_EQ(parse.target->display().find(parse.target->password), std::string::npos) << parse.target->display();
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, GoodTarget, testing::ValuesIn(kGood));

// ntrips:// asks for NTRIP 2.0 over TLS, on the HTTPS port unless one is given; the rest of the
// target reads as without it.
TEST(CasterTargetTls, NtripsPrefixAsksForTls) {
    // The last row has no prefix and checks that TLS stays off and the plain default port is used.
    // The second shows that a port in the text wins over the TLS default.
    const struct {
        const char* text;
        bool tls;
        const char* host;
        int port;
    } cases[] = {
        {"ntrips://caster.example.org/M", true, "caster.example.org", CasterTarget::kDefaultTlsPort},
        {"ntrips://user:pw@caster.example.org:2102/M", true, "caster.example.org", 2102},
        {"ntrips://[::1]/M", true, "::1", CasterTarget::kDefaultTlsPort},
        {"caster.example.org/M", false, "caster.example.org", CasterTarget::kDefaultPort},
    };
    for (const auto& c : cases) {
        const CasterTargetParse parse = parseCasterTarget(c.text, std::nullopt);
        ASSERT_TRUE(parse.target) << c.text << ": " << parse.error;
        EXPECT_EQ(parse.target->tls, c.tls) << c.text;
        EXPECT_EQ(parse.target->host, c.host) << c.text;
        EXPECT_EQ(parse.target->port, c.port) << c.text;
        // Every row uses the mountpoint M, so it needs no column.
        EXPECT_EQ(parse.target->mountpoint, "M") << c.text;
    }
    for (const char* refused : {"ntrips://", "ntrips:///M", "ntrip://host/M", "https://host/M"})
        EXPECT_FALSE(parseCasterTarget(refused, std::nullopt).target) << refused;
}

TEST(CasterTargetDisplay, NamesUserHostPortAndMountpoint) {
    // The password is dropped and the default port is written out.
    EXPECT_EQ(parseCasterTarget("me:pw@host/M", std::nullopt).target->display(), "me@host:2101/M");
    // The parsed host is "::1" without brackets; display() has to add them again, or the port
    // could not be told from the address.
    EXPECT_EQ(parseCasterTarget("[::1]:99/M", std::nullopt).target->display(), "[::1]:99/M");
}

// A malformed target and a piece of the reason expected for it.
struct Bad {
    const char* text;
    const char* reasonHas;  // a word the reason must hold, so each refusal says what is wrong
};

// Most host rows break one rule of a name: an underscore, a leading '-', an empty label between
// two dots. The port must be plain digits from 1 to 65535, so "+21" and "21x1" fail as 0 and 65536
// do. "user:@host/M" is refused rather than filled from the environment, which BadTarget does
// offer.
const Bad kBad[] = {
    {"", "empty"},
    {"caster.example.org", "mountpoint"},
    {"caster.example.org:2101", "mountpoint"},
    {"user:secret@caster.example.org:2101", "mountpoint"},
    {"host/", "mountpoint"},
    {"host/a/b", "mountpoint"},
    {"host/M P", "space"},
    {"host/M\tX", "control"},
    {"/M", "host"},
    {":2101/M", "host"},
    {"ho_st/M", "host"},
    {"-host/M", "host"},
    {"a..b/M", "host"},
    {"host:/M", "port"},
    {"host:0/M", "port"},
    {"host:65536/M", "port"},
    {"host:21x1/M", "port"},
    {"host:+21/M", "port"},
    {"host:2101:2102/M", "port"},
    {"@host/M", "user"},
    {":secret@host/M", "user"},
    {"user:@host/M", "password"},
    {"[::1/M", "IPv6"},
    {"[]/M", "IPv6"},
    {"[::g]/M", "IPv6"},
    {"[::1]x/M", "IPv6"},
};

class BadTarget : public testing::TestWithParam<Bad> {};

TEST_P(BadTarget, IsRefusedWithAReasonThatKeepsThePasswordOut) {
    const Bad& bad = GetParam();
    // An environment password is always supplied, and its text contains "secret" like the
    // passwords in the rows, so a single search below covers both sources.
    const CasterTargetParse parse = parseCasterTarget(bad.text, std::string_view("envsecret"));
    EXPECT_FALSE(parse.target) << bad.text;
    EXPECT_NE(parse.error.find(bad.reasonHas), std::string::npos) << bad.text << ": " << parse.error;
    // The reason has to stay on one line, because a refused run is allowed only one line on
    // stderr.
    EXPECT_EQ(parse.error.find('\n'), std::string::npos);
    EXPECT_EQ(parse.error.find("secret"), std::string::npos) << parse.error;
}

// Makes one test of each row; without it the TEST_P above would have no rows to run on.
INSTANTIATE_TEST_SUITE_P(Targets, BadTarget, testing::ValuesIn(kBad));

}  // namespace

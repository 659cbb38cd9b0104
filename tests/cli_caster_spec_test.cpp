// The CASTER argument, [user[:password]@]host[:port]/MOUNT: what each well-formed spec yields,
// that each malformed one is refused with a reason, and that no reason or display form carries
// the password.
#include "cli/CasterSpec.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// Two tables drive the parser: rows of Good go through GoodSpec and are compared field by field,
// rows of Bad go through BadSpec and must give an error instead of a spec. Each row runs as a test
// of its own, so one failing row does not hide the others. The environment's password is handed to
// parseCasterSpec as an argument, so nothing here depends on the variables of the shell that runs
// the tests.
struct Good {
    const char* text;
    std::optional<const char*> environment;
    const char* user;
    const char* password;
    const char* host;
    int port;
    const char* mountpoint;
};

// A password in the text wins over the environment's, and the environment's is used only when
// there is a user: "host/M" with "fromenv" still yields an empty password. Ports 1 and 65535 are
// the ends of the accepted range. In "user:pa:ss@word@host/M" the last '@' cuts off "host/M", then
// the first ':' parts "user" from "pa:ss@word".
const Good kGood[] = {
    {"caster.example.org/MOUNT", std::nullopt, "", "", "caster.example.org", CasterSpec::kDefaultPort, "MOUNT"},
    {"caster.example.org:2102/RTCM3_MSM", std::nullopt, "", "", "caster.example.org", 2102, "RTCM3_MSM"},
    {"user@127.0.0.1:1/m", std::nullopt, "user", "", "127.0.0.1", 1, "m"},
    {"user:secret@host:65535/a.b-c_d", std::nullopt, "user", "secret", "host", 65535, "a.b-c_d"},
    // The credentials end at the last '@'; the password may hold ':' and '@'.
    {"user:pa:ss@word@host/M", std::nullopt, "user", "pa:ss@word", "host", CasterSpec::kDefaultPort, "M"},
    {"user@host/M", "fromenv", "user", "fromenv", "host", CasterSpec::kDefaultPort, "M"},
    {"user:given@host/M", "fromenv", "user", "given", "host", CasterSpec::kDefaultPort, "M"},
    {"host/M", "fromenv", "", "", "host", CasterSpec::kDefaultPort, "M"},
    {"[::1]:2101/M", std::nullopt, "", "", "::1", 2101, "M"},
    {"[2001:db8::7]/M", std::nullopt, "", "", "2001:db8::7", CasterSpec::kDefaultPort, "M"},
};

class GoodSpec : public testing::TestWithParam<Good> {};

TEST_P(GoodSpec, YieldsItsParts) {
    const Good& good = GetParam();
    const auto environment = good.environment ? std::optional<std::string_view>(*good.environment) : std::nullopt;
    const CasterSpecParse parse = parseCasterSpec(good.text, environment);
    // Has to be an ASSERT, since the lines below dereference the optional.
    ASSERT_TRUE(parse.spec) << good.text << ": " << parse.error;
    EXPECT_EQ(parse.spec->user, good.user);
    EXPECT_EQ(parse.spec->password, good.password);
    EXPECT_EQ(parse.spec->host, good.host);
    EXPECT_EQ(parse.spec->port, good.port);
    EXPECT_EQ(parse.spec->mountpoint, good.mountpoint);
    // An empty password is skipped because find("") matches at position 0 of any string and would
    // fail the check.
    if (!parse.spec->password.empty())
        EXPECT_EQ(parse.spec->display().find(parse.spec->password), std::string::npos) << parse.spec->display();
}

INSTANTIATE_TEST_SUITE_P(Specs, GoodSpec, testing::ValuesIn(kGood));

TEST(CasterSpecDisplay, NamesUserHostPortAndMountpoint) {
    // The default port is shown although the text gave none.
    EXPECT_EQ(parseCasterSpec("me:pw@host/M", std::nullopt).spec->display(), "me@host:2101/M");
    // The host is stored without its brackets, so display() must put them back to keep the address
    // apart from the port.
    EXPECT_EQ(parseCasterSpec("[::1]:99/M", std::nullopt).spec->display(), "[::1]:99/M");
}

struct Bad {
    const char* text;
    const char* reasonHas;  // a word the reason must hold, so each refusal says what is wrong
};

// Ports 0 and 65536 lie just outside the range. "user:@host/M" is refused even though BadSpec
// offers an environment password: an empty password after ':' is not the same as none given.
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

class BadSpec : public testing::TestWithParam<Bad> {};

TEST_P(BadSpec, IsRefusedWithAReasonThatKeepsThePasswordOut) {
    const Bad& bad = GetParam();
    // "envsecret" contains "secret", so the one search at the end catches both the password in the
    // text and the environment's.
    const CasterSpecParse parse = parseCasterSpec(bad.text, std::string_view("envsecret"));
    EXPECT_FALSE(parse.spec) << bad.text;
    EXPECT_NE(parse.error.find(bad.reasonHas), std::string::npos) << bad.text << ": " << parse.error;
    EXPECT_EQ(parse.error.find('\n'), std::string::npos);
    EXPECT_EQ(parse.error.find("secret"), std::string::npos) << parse.error;
}

INSTANTIATE_TEST_SUITE_P(Specs, BadSpec, testing::ValuesIn(kBad));

}  // namespace

/*
 * Checks the texts exchanged while a caster connection is set up, mostly against literal expected
 * strings. Typed addresses and ports are rebuilt or refused, and host, credentials and mountpoint
 * become a GET request in an NTRIP 1 or 2 form. For a proxy, a CONNECT request is built and the
 * answer is judged by its status and the schemes it offers. The log copy of a request must lose
 * its credential values. The functions are called directly without a socket, and the tests share
 * only small helpers, so their order does not matter.
 */
#include "caster/CasterAddress.h"
#include "caster/CasterRequest.h"
#include "caster/EncodeCredentials.h"
#include "caster/ProxyTunnel.h"
#include "platform/BenchVersion.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <optional>
#include <string>

namespace {

// The braces fill the fields by position, so this order must match the struct's. The host already
// carries its port, as the Host header needs it.
CasterParams paramsOf(const char* host, const char* login, const char* password, const char* mountpoint) {
    return {host, login, password, mountpoint};
}

// Leaves the version argument out; the expected "Ntrip/1.0" lines thus also pin the default.
std::string built(const CasterParams& params) { return buildCasterRequest(params); }

// A buffer with guard bytes on both sides of the part that a function may write.
struct GuardedBuffer {
    // The array holds both guards and the writable part, so a capacity passed to guardsIntact may
    // be at most 512 - 2 * 16 = 480.
    static constexpr std::size_t kGuard = 16;
    std::array<char, 512> bytes;
    // Fills everything, not just the edges, because the rear guard's place depends on a capacity
    // given only later.
    GuardedBuffer() { bytes.fill('\x5A'); }
    char* at() { return bytes.data() + kGuard; }
    bool guardsIntact(std::size_t capacity) const {
        // With capacity 5 this compares bytes 0 to 15 and 21 to 36. With capacity 0 the rear guard
        // begins right at at(), so even a lone terminator written there shows.
        for (std::size_t i = 0; i < kGuard; ++i)
            if (bytes[i] != '\x5A' || bytes[kGuard + capacity + i] != '\x5A') return false;
        return true;
    }
};

}  // namespace

TEST(CasterRequest, BytesForTypicalAndEdgeCredentials) {
    struct Case {
        const char* name;
        CasterParams params;
        std::string expected;
    };
    // The credentials cover the Base64 endings: "user:pass" is 9 bytes and needs no padding, while
    // ":" (1 byte), "abcdef:" (7) and "ab:c" (4) each leave one byte over and end in "==".
    const Case cases[] = {
        {"159-byte example", paramsOf("10.0.0.1:2101", "user", "pass", "MNT"),
         "GET /MNT HTTP/1.1\r\n"
         "Host: 10.0.0.1:2101\r\n"
         "Ntrip-Version: Ntrip/1.0\r\n"
         "User-Agent: Ntrip ExampleClient/2.0\r\n"
         "Authorization: Basic dXNlcjpwYXNz\r\n"
         "Connection: close\r\n"
         "\r\n"},
        {"empty credentials encode the colon alone", paramsOf("192.168.1.10:2101", "", "", "RTCM3"),
         "GET /RTCM3 HTTP/1.1\r\n"
         "Host: 192.168.1.10:2101\r\n"
         "Ntrip-Version: Ntrip/1.0\r\n"
         "User-Agent: Ntrip ExampleClient/2.0\r\n"
         "Authorization: Basic Og==\r\n"
         "Connection: close\r\n"
         "\r\n"},
        {"login of six characters, empty password", paramsOf("1.2.3.4:80", "abcdef", "", "M"),
         "GET /M HTTP/1.1\r\n"
         "Host: 1.2.3.4:80\r\n"
         "Ntrip-Version: Ntrip/1.0\r\n"
         "User-Agent: Ntrip ExampleClient/2.0\r\n"
         "Authorization: Basic YWJjZGVmOg==\r\n"
         "Connection: close\r\n"
         "\r\n"},
        {"a group spans login, colon and password", paramsOf("1.2.3.4:80", "ab", "c", "M"),
         "GET /M HTTP/1.1\r\n"
         "Host: 1.2.3.4:80\r\n"
         "Ntrip-Version: Ntrip/1.0\r\n"
         "User-Agent: Ntrip ExampleClient/2.0\r\n"
         "Authorization: Basic YWI6Yw==\r\n"
         "Connection: close\r\n"
         "\r\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(built(c.params), c.expected) << c.name;
    // The lines with their CR LF add up to 19 + 21 + 26 + 37 + 35 + 19 + 2 = 159. The index ties
    // this to the first case, which must stay first.
    EXPECT_EQ(built(cases[0].params).size(), 159u);
}

TEST(CasterRequest, RealAccountsFitAndNtrip2NamesTheBench) {
    // An e-mail address as login (40 bytes) and a 60-character host name, as community and
    // national casters have them; Base64 of "<login>:pass word" worked out beside the test.
    const std::string login = "rover.engineer.42@survey-net.example.org";
    const std::string host = "caster-tls-gateway.national-gnss-network.surveys.example.org";
    ASSERT_EQ(login.size(), 40u);
    ASSERT_EQ(host.size(), 60u);
    const CasterParams params{host + ":443", login, "pass word", "HAS_IDD_RTCM3"};
    // 40 + 1 + 9 = 50 bytes make 17 groups, hence 68 characters; the last group holds two bytes
    // and ends in one "=".
    const std::string credentials = "cm94IAKtHD0liK4xCWDtOJBNi4XscfI9RX7xpQ7rbHFcqNfbLs5gFlxmNRJuFWqmhzQ=";
    EXPECT_EQ(buildCasterRequest(params, NtripVersion::V1),
              "GET /HAS_IDD_RTCM3 HTTP/1.1\r\nHost: " + host +
                  ":443\r\nNtrip-Version: Ntrip/1.0\r\nUser-Agent: Ntrip ExampleClient/2.0\r\nAuthorization: Basic " +
                  credentials + "\r\nConnection: close\r\n\r\n");
    // Only the Ntrip-Version value and the User-Agent differ from the V1 request; the request line
    // and the other headers stay the same.
    EXPECT_EQ(buildCasterRequest(params, NtripVersion::V2),
              "GET /HAS_IDD_RTCM3 HTTP/1.1\r\nHost: " + host +
                  ":443\r\nNtrip-Version: Ntrip/2.0\r\nUser-Agent: NTRIP OrvixSatProbe/" + std::string(kBenchVersion) +
                  "\r\nAuthorization: Basic " + credentials + "\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(ntrip2UserAgent(), "NTRIP OrvixSatProbe/" + std::string(kBenchVersion));
}

// Guards against a request cut short by some length limit. 511 credential bytes are 170 full
// groups of three and one byte over, so 171 groups of four characters.
TEST(CasterRequest, LongestFieldsMakeAWholeRequest) {
    const CasterParams longest{std::string(253, 'h') + ":65535", std::string(255, 'l'), std::string(255, 'p'),
                               std::string(100, 'm')};
    const std::string request = buildCasterRequest(longest, NtripVersion::V2);
    EXPECT_TRUE(request.starts_with("GET /" + longest.mountpoint + " HTTP/1.1\r\nHost: " + longest.host + "\r\n"));
    // The closing blank line comes last, so it is the first thing a truncated request would lose.
    EXPECT_TRUE(request.ends_with("\r\nConnection: close\r\n\r\n"));
    // 255 + 1 + 255 bytes encode as 684 Base64 characters.
    const std::size_t basic = request.find("Authorization: Basic ") + 21;
    // Measures from just behind the 21 characters of "Authorization: Basic " to the end of that
    // header line.
    EXPECT_EQ(request.find("\r\n", basic) - basic, 684u);
}

TEST(EncodeCredentials, CountsTheWholeEncodingWhateverTheRoom) {
    GuardedBuffer buffer;
    // The result is the full length without terminator, 12 here, although room 5 takes just one
    // group of four and the terminator. A caller can detect truncation by comparing the result
    // with its room.
    EXPECT_EQ(encodeCredentials(buffer.at(), 5, "user", "pass"), 12);
    EXPECT_STREQ(buffer.at(), "dXNl");
    EXPECT_TRUE(buffer.guardsIntact(5));

    GuardedBuffer none;
    // With no room nothing may be written, not even a terminator, yet the count is still the full
    // one.
    EXPECT_EQ(encodeCredentials(none.at(), 0, "user", "pass"), 12);
    EXPECT_TRUE(none.guardsIntact(0));

    GuardedBuffer exact;
    // Four characters and the terminator fill the five bytes exactly, so nothing is cut.
    EXPECT_EQ(encodeCredentials(exact.at(), 5, "", ""), 4);
    EXPECT_STREQ(exact.at(), "Og==");
}

TEST(ProxyTunnel, ConnectRequestCarriesTheProxyCredentials) {
    struct Case {
        const char* user;
        const char* password;
        std::string expected;
    };
    // The target appears in both the request line and the Host header. Empty proxy credentials do
    // not drop the header: the colon alone is encoded, as for a caster.
    const Case cases[] = {
        {"proxy", "secret",
         "CONNECT 10.0.0.1:2101 HTTP/1.1\r\nHost: 10.0.0.1:2101\r\nProxy-Authorization: Basic "
         "cHJveHk6c2VjcmV0\r\n\r\n"},
        {"", "", "CONNECT 10.0.0.1:2101 HTTP/1.1\r\nHost: 10.0.0.1:2101\r\nProxy-Authorization: Basic Og==\r\n\r\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(buildProxyConnectRequest("10.0.0.1:2101", c.user, c.password), c.expected) << c.user;
}

TEST(ProxyTunnel, OnlyA2xxStatusOpensTheTunnel) {
    // The last line shows that the reason phrase may be absent.
    for (const char* line : {"HTTP/1.0 200 Connection established", "HTTP/1.1 200 OK", "HTTP/1.1 204"})
        EXPECT_TRUE(tunnelOpened(line)) << line;
    // The status must be exactly three digits beginning with 2 behind an HTTP version: "2000" is
    // too long, "2x0" is no number, and "ICY 200 OK" is a caster's reply, not a proxy's. An empty
    // line opens nothing.
    for (const char* line :
         {"HTTP/1.0 407 Proxy Authentication Required", "HTTP/1.1 403 Access violation", "HTTP/1.0 401 Unauthorized",
          "HTTP/1.1 301 Moved", "ICY 200 OK", "HTTP/1.1 2000 x", "HTTP/1.1 2x0 OK", ""})
        EXPECT_FALSE(tunnelOpened(line)) << line;
}

TEST(ProxyTunnel, ASchemeOtherThanBasicIsNamed) {
    struct Case {
        const char* head;
        // Holds nullopt when there is no scheme to report.
        std::optional<std::string> schemes;
    };
    // Header names match in either case, several offers are joined in their order, and parameters
    // such as the realm are left out. Lines may end in a bare LF. A status other than 407 gives
    // nullopt even when a scheme is offered.
    const Case cases[] = {
        {"HTTP/1.1 407 Proxy Authentication Required\r\nProxy-Authenticate: Digest realm=\"lab\", nonce=\"x\"\r\n\r\n",
         "Digest"},
        {"HTTP/1.1 407 Proxy Authentication Required\r\nproxy-authenticate: NTLM\r\nPROXY-AUTHENTICATE: "
         "Negotiate\r\n\r\n",
         "NTLM, Negotiate"},
        {"HTTP/1.0 407 Proxy Authentication Required\nProxy-Authenticate: Negotiate\n\n", "Negotiate"},
        // Basic among the offers: the bench's credentials were wrong, not its scheme.
        {"HTTP/1.1 407 x\r\nProxy-Authenticate: Digest realm=x\r\nProxy-Authenticate: Basic realm=x\r\n\r\n",
         std::nullopt},
        {"HTTP/1.1 407 Proxy Authentication Required\r\nProxy-Authenticate: basic realm=\"x\"\r\n\r\n", std::nullopt},
        {"HTTP/1.1 407 Proxy Authentication Required\r\n\r\n", std::nullopt},
        {"HTTP/1.1 403 Forbidden\r\nProxy-Authenticate: Digest realm=x\r\n\r\n", std::nullopt},
        {"HTTP/1.1 200 Connection established\r\n\r\n", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(unsupportedProxySchemes(c.head), c.schemes) << c.head;
}

TEST(CasterRequest, LogTextLeavesOutCredentialValues) {
    // Proxy and caster credentials stand in one text, so blanking only the first match would leave
    // the second readable. The scheme word and the line ends must survive.
    const std::string request =
        "CONNECT 1.2.3.4:2101 HTTP/1.1\r\nProxy-Authorization: Basic cHJveHk6c2VjcmV0\r\n\r\n"
        "GET /M HTTP/1.1\r\nAuthorization: Basic dXNlcjpwYXNz\r\nConnection: close\r\n\r\n";
    EXPECT_EQ(requestTextForLog(request),
              "CONNECT 1.2.3.4:2101 HTTP/1.1\r\nProxy-Authorization: Basic \r\n\r\n"
              "GET /M HTTP/1.1\r\nAuthorization: Basic \r\nConnection: close\r\n\r\n");
}

namespace {

// A typed text and what reading it gives: the rebuilt text, or a refusal naming the problem.
struct TypedCase {
    const char* typed;
    const char* text;     // rebuilt, or nullptr when refused
    const char* problem;  // part of the problem text
};

// Runs every case through a reader; a refusal's problem names what was read.
template <std::size_t N>
void expectReadings(CheckedText (*read)(std::string_view, std::string_view), const char* what,
                    const TypedCase (&cases)[N]) {
    // The same name goes into the reader and is then searched for in the problem, so the message
    // must be built from the argument.
    for (const TypedCase& c : cases) {
        const CheckedText result = read(c.typed, what);
        // The expectation, not the result, picks the branch: a wrongly refused text fails here and
        // prints its problem.
        if (c.text) {
            EXPECT_TRUE(result.usable()) << c.typed << ": " << result.problem;
            EXPECT_EQ(result.text, c.text) << c.typed;
        } else {
            EXPECT_FALSE(result.usable()) << c.typed;
            // A substring is enough, so a case may leave out a number too long to be quoted
            // reliably.
            EXPECT_NE(result.problem.find(c.problem), std::string::npos) << result.problem;
            EXPECT_NE(result.problem.find(what), std::string::npos) << result.problem;
        }
    }
}

}  // namespace

TEST(CasterAddress, AddressTextsAreRebuiltOrRefused) {
    // Blanks inside a part are ignored and leading zeros do not mean octal. From the first missing
    // or unreadable part on, the rest become 0: "10.0.x.5" loses its 5 as well. The first part
    // must be readable, or there is no address. The twenty nines must be refused as too large, not
    // wrap round into range.
    const TypedCase cases[] = {
        {"192.168.1.10", "192.168.1.10", ""},
        {"010.000.001.002", "10.0.1.2", ""},
        {"  1.  2. 30.  4", "1.2.30.4", ""},
        {"192.168.1  .10 ", "192.168.1.10", ""},
        {"10.0.0", "10.0.0.0", ""},
        {"10.0.x.5", "10.0.0.0", ""},
        {"   .   .   .   ", nullptr, "no address"},
        {"", nullptr, "no address"},
        {"x.1.2.3", nullptr, "no address"},
        {"  0.   .   .   ", "0.0.0.0", ""},
        {"256.1.1.1", nullptr, "256 is above 255"},
        {"1.1.1.300", nullptr, "300 is above 255"},
        {"1.99999999999999999999.1.1", nullptr, "is above 255"},
    };
    expectReadings(readDottedAddress, "address", cases);
}

TEST(CasterAddress, PortTextsAreRebuiltOrRefused) {
    // Outer blanks and leading zeros go, and 65535 is the last value accepted. A minus sign makes
    // the text no number rather than one out of range. Twenty nines exceed 64 bits and must still
    // be reported as too large.
    const TypedCase cases[] = {
        {"2101", "2101", ""},
        {" 80 ", "80", ""},
        {"065535", "65535", ""},
        {"", nullptr, "port is empty"},
        {"   ", nullptr, "port is empty"},
        {"21a1", nullptr, "\"21a1\" is not a number"},
        {"-1", nullptr, "is not a number"},
        {"65536", nullptr, "65536 is above 65535"},
        {"99999999999999999999", nullptr, "is above 65535"},
    };
    expectReadings(readPortText, "port", cases);
}

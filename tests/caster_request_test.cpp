#include "caster/CasterAddress.h"
#include "caster/CasterRequest.h"
#include "caster/EncodeCredentials.h"
#include "caster/ProxyTunnel.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

namespace {

CasterParams paramsOf(const char* host, const char* login, const char* password, const char* mountpoint) {
    CasterParams params;
    EXPECT_TRUE(setCasterField(params.host, host));
    EXPECT_TRUE(setCasterField(params.login, login));
    EXPECT_TRUE(setCasterField(params.password, password));
    EXPECT_TRUE(setCasterField(params.mountpoint, mountpoint));
    return params;
}

std::string built(const CasterParams& params) {
    RequestBuffer buffer;
    buffer.fill('#');
    const std::uint16_t length = buildCasterRequest(buffer.data(), buffer.size(), params);
    // Everything behind the request is zero.
    for (std::size_t i = length; i < buffer.size(); ++i) EXPECT_EQ(buffer[i], 0) << "at " << i;
    return std::string(buffer.data(), length);
}

// A buffer with guard bytes on both sides of the part that a function may write.
struct GuardedBuffer {
    static constexpr std::size_t kGuard = 16;
    std::array<char, 512> bytes;
    GuardedBuffer() { bytes.fill('\x5A'); }
    char* at() { return bytes.data() + kGuard; }
    bool guardsIntact(std::size_t capacity) const {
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
    EXPECT_EQ(built(cases[0].params).size(), 159u);
}

TEST(CasterRequest, LargestFieldsFitAndNothingIsWrittenPastTheCapacity) {
    const CasterParams largest =
        paramsOf("255.255.255.255:65535", "LLLLLLLLLLLLLLL", "PPPPPPPPPPPPPPP", "MMMMMMMMMMMMMMM");
    const std::string request = built(largest);
    ASSERT_FALSE(request.empty());
    EXPECT_LE(request.size(), 221u);

    for (const std::size_t capacity : {request.size(), request.size() - 1, std::size_t{40}, std::size_t{0}}) {
        GuardedBuffer buffer;
        const std::uint16_t length = buildCasterRequest(buffer.at(), capacity, largest);
        EXPECT_EQ(length, capacity == request.size() ? request.size() : 0u) << "capacity " << capacity;
        EXPECT_TRUE(buffer.guardsIntact(capacity)) << "capacity " << capacity;
    }
}

TEST(CasterRequest, FieldsRefuseTextsThatDoNotFit) {
    CasterParams params;
    EXPECT_TRUE(setCasterField(params.login, "fifteen-chars!!"));
    EXPECT_FALSE(setCasterField(params.login, "sixteen-chars!!!"));
    EXPECT_STREQ(params.login, "fifteen-chars!!");
    EXPECT_FALSE(setCasterField(params.host, "255.255.255.255:65535-and-more-x"));
    EXPECT_STREQ(params.host, "");
}

TEST(EncodeCredentials, CountsTheWholeEncodingWhateverTheRoom) {
    GuardedBuffer buffer;
    EXPECT_EQ(encodeCredentials(buffer.at(), 5, "user", "pass"), 12);
    EXPECT_STREQ(buffer.at(), "dXNl");
    EXPECT_TRUE(buffer.guardsIntact(5));

    GuardedBuffer none;
    EXPECT_EQ(encodeCredentials(none.at(), 0, "user", "pass"), 12);
    EXPECT_TRUE(none.guardsIntact(0));

    GuardedBuffer exact;
    EXPECT_EQ(encodeCredentials(exact.at(), 5, "", ""), 4);
    EXPECT_STREQ(exact.at(), "Og==");
}

TEST(ProxyTunnel, ConnectRequestCarriesTheProxyCredentials) {
    struct Case {
        const char* user;
        const char* password;
        std::string expected;
    };
    const Case cases[] = {
        {"proxy", "secret",
         "CONNECT 10.0.0.1:2101 HTTP/1.1\r\nHost: 10.0.0.1:2101\r\nProxy-Authorization: Basic "
         "cHJveHk6c2VjcmV0\r\n\r\n"},
        {"", "", "CONNECT 10.0.0.1:2101 HTTP/1.1\r\nHost: 10.0.0.1:2101\r\nProxy-Authorization: Basic Og==\r\n\r\n"},
    };
    for (const Case& c : cases) {
        RequestBuffer buffer;
        const std::uint16_t length =
            buildProxyConnectRequest(buffer.data(), buffer.size(), "10.0.0.1:2101", c.user, c.password);
        EXPECT_EQ(std::string(buffer.data(), length), c.expected) << c.user;
    }

    const std::string longPassword(200, 'p');
    GuardedBuffer buffer;
    EXPECT_EQ(buildProxyConnectRequest(buffer.at(), 256, "10.0.0.1:2101", "proxy", longPassword), 0);
    EXPECT_TRUE(buffer.guardsIntact(256));
}

TEST(ProxyTunnel, OnlyA2xxStatusOpensTheTunnel) {
    for (const char* line : {"HTTP/1.0 200 Connection established", "HTTP/1.1 200 OK", "HTTP/1.1 204"})
        EXPECT_TRUE(tunnelOpened(line)) << line;
    for (const char* line :
         {"HTTP/1.0 407 Proxy Authentication Required", "HTTP/1.1 403 Access violation", "HTTP/1.0 401 Unauthorized",
          "HTTP/1.1 301 Moved", "ICY 200 OK", "HTTP/1.1 2000 x", "HTTP/1.1 2x0 OK", ""})
        EXPECT_FALSE(tunnelOpened(line)) << line;
}

TEST(CasterRequest, LogTextLeavesOutCredentialValues) {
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
    for (const TypedCase& c : cases) {
        const CheckedText result = read(c.typed, what);
        if (c.text) {
            EXPECT_TRUE(result.usable()) << c.typed << ": " << result.problem;
            EXPECT_EQ(result.text, c.text) << c.typed;
        } else {
            EXPECT_FALSE(result.usable()) << c.typed;
            EXPECT_NE(result.problem.find(c.problem), std::string::npos) << result.problem;
            EXPECT_NE(result.problem.find(what), std::string::npos) << result.problem;
        }
    }
}

}  // namespace

TEST(CasterAddress, AddressTextsAreRebuiltOrRefused) {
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

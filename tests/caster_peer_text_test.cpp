// Text that casters and proxies send reaches the log with its control bytes shown as '?' and,
// where a whole line is theirs, behind the peer's name: a peer cannot write lines that look like
// the bench's own, nor send terminal controls into the log file.
#include "caster/LinkBench.h"
#include "platform/PeerText.h"
#include "support/ScriptedCaster.h"

#include <gtest/gtest.h>

#include <QTest>

#include <algorithm>
#include <string>
#include <vector>

namespace {

bool printable(const std::string& line) {
    return std::all_of(line.begin(), line.end(), [](char c) { return c >= 0x20 && c <= 0x7E; });
}

}  // namespace

TEST(PeerText, ControlBytesShowAsQuestionMarksAndLinesAreMarked) {
    struct Case {
        std::string text;
        std::string printable;
        std::string lines;
    };
    const Case cases[] = {
        {"plain", "plain", "Caster: plain"},
        {"\x1b[2J\aBell\x7f", "?[2J?Bell?", "Caster: ?[2J?Bell?"},
        {"a\r\nb\nc", "a??b?c", "Caster: a\nCaster: b\nCaster: c"},
        {"lone\rreturn\r\n", "lone?return??", "Caster: lone?return\n"},
        {"\r\n\r\nx", "????x", "\n\nCaster: x"},
        {std::string("nul\0byte", 8), "nul?byte", "Caster: nul?byte"},
        {"\xd0\x9f\xd1\x80\xd0\xb8", "??????", "Caster: ??????"},  // UTF-8 is not printable ASCII
        {"", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(printableText(c.text), c.printable) << c.printable;
        EXPECT_EQ(peerLines("Caster", c.text), c.lines) << c.printable;
    }
}

// A sourcetable chunk whose lines read like the bench's own: every line it leaves in the log is
// marked as the caster's, and no control byte gets through.
TEST(PeerText, SourcetableLinesCannotPassForTheBenchsOwn) {
    LinkBench bench;
    const std::string chunk =
        "SOURCETABLE 200 OK\r\nConnected\r\nDisconected\r\n\x1b[1A\x1b[2KReconnected\a\r\nCan't connect to "
        "server\rX\r\n"
        "STR;MNT;\r\n";
    bench.dispatch(chunk);
    const std::vector<std::string> expected = {
        "Caster: SOURCETABLE 200 OK",        "Caster: Connected", "Caster: Disconected", "Caster: ?[1A?[2KReconnected?",
        "Caster: Can't connect to server?X", "Caster: STR;MNT;",
    };
    EXPECT_EQ(bench.controls.logLines(), expected);
    EXPECT_TRUE(bench.chunks.empty());
}

// A caster's refusal and a proxy's status line, with ESC, BEL and CR in them.
TEST(PeerText, RefusalAndProxyStatusShowNoControlBytes) {
    struct Case {
        const char* peer;
        QByteArray reply;
        std::string line;
    };
    const Case cases[] = {
        {"caster", "HTTP/1.1 401 \x1b]0;title\a\rConnected\r\n\r\n",
         "Caster refused the request: HTTP/1.1 401 ?]0;title??Connected"},
        {"proxy", "HTTP/1.1 403 \x1b[2J\aForbidden\rConnected\r\n\r\n",
         "Proxy refused the tunnel: HTTP/1.1 403 ?[2J?Forbidden?Connected"},
    };
    for (const Case& c : cases) {
        ScriptedCaster peer;
        LinkBench bench;
        bench.aimAt(peer.port());
        if (std::string(c.peer) == "proxy") {
            bench.proxy = {true, "127.0.0.1", std::to_string(peer.port()), "", ""};
            bench.controls.setText("PortEdit", "2101");
        }
        bench.session.connectToCaster();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return peer.connectionCount() == 1 && peer.received(0).contains("\r\n\r\n"); }, 10000))
            << c.peer;
        peer.send(c.reply);
        if (std::string(c.peer) == "caster") {
            ASSERT_TRUE(QTest::qWaitFor([&] { return !bench.session.connecting(); }, 10000)) << c.peer;
            ASSERT_TRUE(bench.pumpUntil([&] { return !bench.controls.isTimerActive("TCPReceiveTimer"); })) << c.peer;
        } else {
            ASSERT_TRUE(QTest::qWaitFor([&] { return !bench.session.connecting(); }, 10000)) << c.peer;
        }
        EXPECT_TRUE(bench.logHas(c.line)) << c.peer;
        for (const std::string& line : bench.controls.logLines())
            EXPECT_TRUE(printable(line)) << c.peer << ": " << line;
    }
}

/*
 * Runs one sourcetable request at a time: plan the connection, open it, read the reply, check it
 * and report through the callback. done_ holds the callback while a request is pending and is what
 * fetching() looks at. finish takes the reply apart in order: first the verdict on its first line,
 * then an HTTP head and chunked coding if there are any, then whether the table came in full.
 */
#include "caster/SourcetableFetch.h"

#include "caster/ChunkedDecoder.h"
#include "caster/HttpReplyHead.h"
#include "caster/ReplyVerdict.h"
#include "caster/Sourcetable.h"

#include <string_view>

namespace {

// A sourcetable of this size is far beyond any caster's.
constexpr std::size_t kSourcetableLimit = 4 * 1024 * 1024;

}  // namespace

void SourcetableFetch::fetch(const CasterRequestFields& fields, Done done) {
    // Closing the socket and clearing done_ drops the request still pending; its callback is not
    // called.
    socket_.close();
    done_ = nullptr;
    ConnectPlan plan;
    const ProxySettings proxy = proxySettings_ ? proxySettings_() : ProxySettings{};
    // done_ is not set yet here, so fetching() stays false when the fields or the proxy cannot be
    // used.
    if (const std::string problem = planConnect(fields, proxy, ConnectPurpose::Sourcetable, plan); !problem.empty()) {
        done(std::nullopt, problem);
        return;
    }
    route_ = plan.route;
    request_ = plan.request;
    done_ = std::move(done);
    openCasterConnection(socket_, route_, request_, waits_, log_, [this](bool connected) {
        if (!connected) {
            // The callback is moved out and done_ cleared before the call, so that fetching() is
            // already false inside it and it may start a new fetch without its own being
            // overwritten. A moved-from std::function has no specified state, hence the explicit
            // nullptr.
            auto done = std::move(done_);
            done_ = nullptr;
            // The reason is asked for before the socket it is drawn from is closed.
            const std::string problem = casterConnectFailure(socket_, route_);
            socket_.close();
            done(std::nullopt, problem);
            return;
        }
        socket_.readToEnd(
            wait_, kSourcetableLimit,
            [](std::string_view received) { return received.find("ENDSOURCETABLE") != std::string_view::npos; },
            [this](std::string received, bool ended) { finish(std::move(received), ended); });
    });
}

void SourcetableFetch::finish(std::string received, bool ended) {
    auto done = std::move(done_);
    done_ = nullptr;
    socket_.close();
    std::string text = std::move(received);
    std::string line;
    const ReplyVerdict verdict = judgeReplyHead(text, line);
    // The other verdicts all go on. An HTTP status 200 is Accepted and may carry a table, "ICY 200
    // OK" is Accepted but fails the check for "SOURCETABLE" below, and an empty reply is
    // Incomplete and ends as "Caster sent nothing".
    if (verdict == ReplyVerdict::Refused) return done(std::nullopt, "Caster refused the request: " + line);
    if (text.starts_with("HTTP/")) {
        const HttpReplyHead head = readHttpReplyHead(text);
        if (!head.complete) return done(std::nullopt, "Caster's reply ended before its head did");
        std::string body;
        if (head.chunked) {
            ChunkedDecoder decoder;
            decoder.feed(reinterpret_cast<const std::uint8_t*>(text.data() + head.length), text.size() - head.length,
                         body);
        } else {
            body = text.substr(head.length);
        }
        text = std::move(body);
    } else if (!text.starts_with("SOURCETABLE")) {
        return done(std::nullopt, text.empty() ? "Caster sent nothing" : "Caster did not send a sourcetable");
    }
    // A reply not marked as ended counts only if its closing line is there. One that has ended is
    // passed on without that line, since some casters leave it out.
    if (!ended && !sourcetableComplete(text)) return done(std::nullopt, "The sourcetable did not arrive in time");
    done(std::move(text), {});
}

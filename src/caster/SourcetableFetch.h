// Asks the caster for its sourcetable ("GET /" with the same credentials and version as the
// stream request, directly or through the proxy tunnel) on a connection of its own, beside any
// reception. The entries are not read here: a large table is read where it is shown, in slices.
#pragma once

#include "caster/CasterConnection.h"
#include "caster/CasterRequestFields.h"
#include "caster/CasterSocket.h"
#include "caster/ConnectPlan.h"
#include "platform/ProxySettings.h"
#include "platform/OperatorLogView.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>

class SourcetableFetch {
public:
    // `log` outlives the fetch; `proxySettings` gives the proxy to go through at each request.
    SourcetableFetch(OperatorLogView& log, std::function<ProxySettings()> proxySettings)
        : log_(log), proxySettings_(std::move(proxySettings)) {}

    // `done` runs once from the event loop with the table's text (complete, its transfer coding
    // removed; read by ReadSourcetable or SourcetableRows), or with nothing and what went wrong.
    // A new request drops one still pending.
    using Done = std::function<void(std::optional<std::string> table, const std::string& problem)>;
    void fetch(const CasterRequestFields& fields, Done done);
    bool fetching() const { return static_cast<bool>(done_); }

    void setWaitLimits(const ConnectWaits& waits) { waits_ = waits; }
    // How long the sourcetable may take to arrive in full.
    void setWait(std::chrono::milliseconds wait) { wait_ = wait; }

private:
    void finish(std::string received, bool ended);

    OperatorLogView& log_;
    std::function<ProxySettings()> proxySettings_;
    ConnectWaits waits_;
    std::chrono::milliseconds wait_{15000};
    CasterSocket socket_;
    CasterRoute route_;
    std::string request_;
    Done done_;
};

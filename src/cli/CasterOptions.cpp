/*
 * Turns the CASTER argument and the command's options into checked connection settings, or into
 * one line of refusal. The target is parsed first, then a missing password is looked up, then the
 * options are laid over the target as text fields, and a trial connect plan judges the result. The
 * password sources come in as parameters, so the central function itself reads neither the
 * environment nor the terminal; the command's entry point at the end supplies the real ones.
 */
#include "cli/CasterOptions.h"

#include "caster/CasterAddress.h"
#include "caster/CasterHost.h"
#include "caster/ConnectPlan.h"
#include "caster/ProxyFields.h"
#include "cli/SilentLog.h"
#include "cli/TerminalPassword.h"
#include "platform/CasterSettingsValues.h"
#include "platform/SettingsStore.h"

#include <cstdlib>

namespace {

using Parse = std::variant<CasterOptions, std::string>;

// Splits `text` at every `separator`.
std::vector<std::string> split(const std::string& text, char separator) {
    // There is one part more than there are separators, empty ones included: "a,,b" gives "a", ""
    // and "b". The count check on --gga relies on this.
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t at = text.find(separator); at != std::string::npos; at = text.find(separator, start)) {
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    parts.push_back(text.substr(start));
    return parts;
}

// --proxy [user:pass@]host:port, the host a name or four numbers.
std::optional<std::string> splitProxyOption(const std::string& text, ProxyFields& proxy) {
    proxy.use = true;
    std::string address = text;
    // Searching from the end lets a password hold an '@': "me:a@b@box:3128" gives user "me",
    // password "a@b" and address "box:3128".
    if (const std::size_t at = text.rfind('@'); at != std::string::npos) {
        const std::string credentials = text.substr(0, at);
        address = text.substr(at + 1);
        const std::size_t colon = credentials.find(':');
        proxy.user = credentials.substr(0, colon);
        if (colon != std::string::npos) proxy.password = credentials.substr(colon + 1);
        if (proxy.user.empty()) return "--proxy has an empty user name before '@'";
    }
    // This only splits at the last colon; neither the host nor the port is checked here.
    const std::size_t colon = address.rfind(':');
    if (colon == std::string::npos) return "--proxy needs host:port";
    proxy.address = address.substr(0, colon);
    proxy.port = address.substr(colon + 1);
    return std::nullopt;
}

}  // namespace

Parse readCasterOptions(const std::string& casterArgument, const OptionValues& options,
                        std::optional<std::string> environmentPassword, const StoredPassword& storedPassword,
                        const AskedPassword& ask) {
    // The environment's password is used only when the argument names a user without a password.
    CasterTargetParse parsed = parseCasterTarget(casterArgument, environmentPassword);
    if (!parsed.target) return parsed.error;
    CasterOptions result;
    result.target = std::move(*parsed.target);
    result.passwordInArgument = parsed.passwordInArgument;
    CasterTarget& target = result.target;
    // An environment password that is set but empty also leads here. A store without a match
    // yields an empty password, which lets the prompt below take its turn.
    if (!target.user.empty() && target.password.empty() && storedPassword)
        target.password = storedPassword(target).value_or(std::string());
    if (!target.user.empty() && target.password.empty() && ask) {
        auto asked = ask(target);
        // Both alternatives are strings, so only the index tells a password (0) from the reason
        // there is none (1).
        if (asked.index() == 1) return std::get<1>(std::move(asked));
        target.password = std::get<0>(std::move(asked));
    }

    CasterRequestFields& fields = result.fields;
    fields.login = target.user;
    fields.password = target.password;
    fields.mountpoint = target.mountpoint;
    fields.address = target.host;
    fields.port = std::to_string(target.port);
    fields.options.ntrip2 = options.flag("ntrip2");
    fields.options.tls = target.tls || options.flag("tls");
    if (const auto pin = options.value("tls-pin")) {
        // Without TLS there is no certificate to compare the pin with, so the option is refused
        // rather than silently ignored.
        if (!fields.options.tls) return std::string("--tls-pin needs --tls or a CASTER written ntrips://");
        fields.options.tlsPin = *pin;
    }
    const auto gga = options.value("gga");
    const auto period = options.value("gga-period");
    if (period && !gga) return std::string("--gga-period needs --gga LAT,LON,H");
    if (gga) {
        const std::vector<std::string> parts = split(*gga, ',');
        // Decimal commas are caught by the count: "48,1,11,5,500" makes five parts. The three
        // texts are passed on as typed.
        if (parts.size() != 3)
            return std::string("--gga needs LAT,LON,H: degrees, degrees and metres with '.' decimals");
        fields.options.sendGga = true;
        fields.options.latitude = parts[0];
        fields.options.longitude = parts[1];
        fields.options.height = parts[2];
        fields.options.period = period.value_or("10");
    }
    if (const auto proxy = options.value("proxy")) {
        ProxyFields typed;
        if (const auto problem = splitProxyOption(*proxy, typed)) return *problem;
        result.proxy = readProxyFields(typed);
    }

    // Everything the connect will check, checked now, so a run never starts with input it cannot use.
    ConnectPlan plan;
    // This comes last because it needs the fields and the proxy complete. The plan is dropped and
    // only the problem is used; display() puts the target in front of it without the password.
    if (std::string problem = planConnect(fields, result.proxy, ConnectPurpose::Stream, plan); !problem.empty())
        return target.display() + ": " + problem;
    return result;
}

std::optional<std::string> settingsStorePassword(const CasterTarget& target) {
    CasterSettingsValues stored;
    SilentLog log;
    // A store that cannot be read counts as one without a password, so the next source is tried.
    if (!SettingsStore().LoadCasterSettings(stored, log).readable) return std::nullopt;
    const std::string password = stored.text(CasterSetting::Password);
    const CheckedText host = readCasterHost(stored.text(CasterSetting::Ip), "address");
    const CheckedText port = readPortText(stored.text(CasterSetting::Port), "port");
    // User, host and port must all match, so a password stored for one caster is not sent to
    // another. The stored host and port pass through their readers first, and the port is compared
    // as text with the target's number.
    if (password.empty() || stored.text(CasterSetting::Login) != target.user || !host.usable() ||
        host.text != target.host || !port.usable() || port.text != std::to_string(target.port))
        return std::nullopt;
    return password;
}

Parse readCommandCasterOptions(const std::string& casterArgument, const OptionValues& options) {
    // getenv gives null for an unset variable, and a std::string must not be built from null; the
    // call below turns that case into nullopt.
    const char* environment = std::getenv("SATPROBE_PASSWORD");
    const auto askOnTerminal = [](const CasterTarget& target) -> std::variant<std::string, std::string> {
        if (auto typed = askPasswordOnTerminal("Password for " + target.display() + ": "))
            return std::variant<std::string, std::string>(std::in_place_index<0>, std::move(*typed));
        // The index has to be named because the variant holds the same type twice; index 1 is what
        // readCasterOptions returns as its error.
        return std::variant<std::string, std::string>(
            std::in_place_index<1>, "the caster user " + target.user +
                                        " needs a password and there is no terminal to ask for it: give it in "
                                        "SATPROBE_PASSWORD");
    };
    return readCasterOptions(casterArgument, options,
                             environment ? std::optional<std::string>(environment) : std::nullopt,
                             settingsStorePassword, askOnTerminal);
}

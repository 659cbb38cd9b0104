// The options a subcommand runs with: each from the command line when given there, else from
// the config file, else absent. Flags hold "true" or "false".
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

class OptionValues {
public:
    void set(const std::string& name, std::string value) { values_[name] = std::move(value); }
    std::optional<std::string> value(const std::string& name) const;
    bool flag(const std::string& name) const { return value(name) == "true"; }
    // The value when it is given and not empty.
    std::optional<std::string> nonEmpty(const std::string& name) const;

private:
    std::map<std::string, std::string> values_;
};

// A decimal number written out in full ("12", "0.5", "-3.25"), finite; nothing for anything else.
std::optional<double> decimalNumber(std::string_view text);
// A whole number written out in full, from `least` to `most`; nothing for anything else.
std::optional<int> wholeNumber(std::string_view text, int least, int most);

// The options a subcommand runs with: each from the command line when given there, else from
// the config file, else absent. Flags hold "true" or "false". An option that may be given more
// than once holds every value in the order given; a config file's sections of one kind
// ([receiver.NAME]) are kept in the file's order as groups of their own values.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct OptionSection;

class OptionValues {
public:
    void set(const std::string& name, std::string value) { values_[name] = {std::move(value)}; }
    // Every value of an option that may be given more than once.
    void setAll(const std::string& name, std::vector<std::string> values) { values_[name] = std::move(values); }
    // The last value given.
    std::optional<std::string> value(const std::string& name) const;
    // Every value given, in order; none when absent.
    std::vector<std::string> values(const std::string& name) const;
    bool flag(const std::string& name) const { return value(name) == "true"; }
    // The value when it is given and not empty.
    std::optional<std::string> nonEmpty(const std::string& name) const;

    void addSection(OptionSection section);
    // The sections of a kind, in the file's order.
    std::vector<OptionSection> sections(const std::string& kind) const;

private:
    std::map<std::string, std::vector<std::string>> values_;
    std::vector<OptionSection> sections_;
};

// A config file's section [KIND.NAME] and the values it holds.
struct OptionSection {
    std::string kind;
    std::string name;
    OptionValues values;
};

// A decimal number written out in full ("12", "0.5", "-3.25"), finite; nothing for anything else.
std::optional<double> decimalNumber(std::string_view text);
// A whole number written out in full, from `least` to `most`; nothing for anything else.
std::optional<int> wholeNumber(std::string_view text, int least, int most);

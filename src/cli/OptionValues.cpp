#include "cli/OptionValues.h"

std::optional<std::string> OptionValues::value(const std::string& name) const {
    const auto found = values_.find(name);
    if (found == values_.end()) return std::nullopt;
    return found->second;
}

/*
 * Turns typed text into a checked host: text without an ASCII letter goes to the dotted address
 * reader, while the rest loses its outer spaces and is checked label by label, ending as the name
 * or as a problem that quotes it.
 */
#include "caster/CasterHost.h"

#include <algorithm>
#include <cctype>

namespace {

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool validLabel(std::string_view label) {
    if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-') return false;
    return std::all_of(label.begin(), label.end(),
                       [](char c) { return isLetter(c) || (c >= '0' && c <= '9') || c == '-'; });
}

}  // namespace

CheckedText readCasterHost(std::string_view typed, std::string_view what) {
    if (std::none_of(typed.begin(), typed.end(), isLetter)) return readDottedAddress(typed, what);
    std::string_view name = typed;
    while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    // A fully qualified name may end in a dot.
    std::string_view labels = name.ends_with('.') ? name.substr(0, name.size() - 1) : name;
    bool valid = !labels.empty() && name.size() <= 253;
    // Stops at the first bad label. In "a..b" the second search finds its dot at once, so the
    // label is empty and the name fails.
    for (std::size_t from = 0; valid;) {
        const std::size_t dot = labels.find('.', from);
        valid = validLabel(labels.substr(from, dot == std::string_view::npos ? std::string_view::npos : dot - from));
        if (dot == std::string_view::npos) break;
        from = dot + 1;
    }
    CheckedText result;
    if (valid)
        result.text = std::string(name);
    else
        result.problem = std::string(what) + " \"" + std::string(name) + "\" is not a host name";
    return result;
}

/*
 * Adds an amount to the integer held in a label's caption, which is the counter's only storage.
 */
#include "app/Counters.h"

#include <charconv>
#include <string>

void advanceCounter(ControlsByName& controls, std::string_view label, long long amount) {
    const std::string caption = controls.text(label);
    long long value = 0;
    // A caption that doesn't begin with a number leaves value at 0, so the count starts again from
    // amount.
    std::from_chars(caption.data(), caption.data() + caption.size(), value);
    controls.setText(label, std::to_string(value + amount));
}

// Runs an event handler so that an exception reaching its top is shown in the error box and
// the program goes on.
#pragma once

#include "platform/Prompt.h"

#include <exception>

template <class Handler>
void runGuarded(Prompt& prompt, Handler&& handler) {
    try {
        handler();
    } catch (const std::exception& error) {
        prompt.exception(error.what());
    } catch (...) {
        prompt.exception("");
    }
}

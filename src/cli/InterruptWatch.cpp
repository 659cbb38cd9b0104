#include "cli/InterruptWatch.h"

#include <csignal>

namespace {

volatile std::sig_atomic_t interrupts = 0;

extern "C" void countInterrupt(int) { interrupts = interrupts + 1; }

}  // namespace

InterruptWatch::InterruptWatch() {
    interrupts = 0;
    struct sigaction action {};
    action.sa_handler = countInterrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &oldInt_);
    sigaction(SIGTERM, &action, &oldTerm_);
}

InterruptWatch::~InterruptWatch() {
    sigaction(SIGINT, &oldInt_, nullptr);
    sigaction(SIGTERM, &oldTerm_, nullptr);
}

int InterruptWatch::count() { return interrupts; }

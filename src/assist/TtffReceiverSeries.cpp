/*
 * Holds one receiver's cycles and gives out what the statistics need from them. A cycle that still
 * waits for its fix is left out of the count and of the lists. The list getters run through one
 * filter, so outcomes and errors taken with the same argument agree in length and order and can be
 * paired by index.
 */
#include "assist/TtffReceiverSeries.h"

TtffError TtffCycle::horizontalError() const {
    if (!error) return std::nullopt;
    return error->horizontal();
}

TtffReceiverSeries::TtffReceiverSeries(std::string label, std::string port, TtffReceiverActions actions)
    : label_(std::move(label)), port_(std::move(port)), actions_(std::move(actions)) {}

void TtffReceiverSeries::rename(std::string label, std::string port) {
    label_ = std::move(label);
    port_ = std::move(port);
}

int TtffReceiverSeries::finishedCycles() const {
    // Only the last cycle can still be waiting: of five cycles with the fifth waiting, four have
    // ended.
    const int all = static_cast<int>(cycles_.size());
    return waiting_ ? all - 1 : all;
}

template <class Value>
std::vector<Value> TtffReceiverSeries::ofEndedCycles(Value (*value)(const TtffCycle&),
                                                     std::optional<bool> assisted) const {
    std::vector<Value> result;
    for (int i = 0; i < finishedCycles(); ++i) {
        const TtffCycle& cycle = cycles_[static_cast<std::size_t>(i)];
        // An empty filter takes the cycles of both kinds.
        if (!assisted || cycle.assisted == *assisted) result.push_back(value(cycle));
    }
    return result;
}

namespace {

TtffOutcome outcomeOf(const TtffCycle& cycle) { return cycle.ttff; }
TtffError errorOf(const TtffCycle& cycle) { return cycle.horizontalError(); }

}  // namespace

std::vector<TtffOutcome> TtffReceiverSeries::outcomes() const { return ofEndedCycles(&outcomeOf, std::nullopt); }

std::vector<TtffOutcome> TtffReceiverSeries::outcomes(bool assisted) const {
    return ofEndedCycles(&outcomeOf, assisted);
}

std::vector<TtffError> TtffReceiverSeries::errors() const { return ofEndedCycles(&errorOf, std::nullopt); }

std::vector<TtffError> TtffReceiverSeries::errors(bool assisted) const { return ofEndedCycles(&errorOf, assisted); }

// The Assisted page as the assistance store, its chunk handler and the transfer see it: which
// parts of the assistance set are shown as arrived, the operator's choice of reference time and position with their
// fields, the manual UTC date and time, the transfer time and the send order of the resend. The main window implements
// it over its controls; the operator log is a view of its own.
#pragma once

#include "platform/DateTime.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class AssistedPageView {
public:
    virtual ~AssistedPageView() = default;

    // Indicators of the assistance set. `system` is 1 for GPS, 2 for GLONASS; `satellite` counts
    // from 1 (GPS 1..32, GLONASS 1..24).
    virtual void showSatelliteAssist(std::uint8_t system, int satellite, bool arrived) = 0;
    virtual void showSystemAssist(std::uint8_t system, bool arrived) = 0;
    virtual void showCommonAssist(bool arrived) = 0;
    // All of them off, as at a new reception.
    virtual void clearAssistIndicators() = 0;

    // Reference time: the computer's clock, the caster's, or the manual date and time with a deviation.
    virtual bool usesLocalTime() const = 0;
    virtual void setUsesLocalTime(bool checked) = 0;
    virtual bool usesServerTime() const = 0;
    virtual void setUsesServerTime(bool checked) = 0;
    virtual void setLocalTimeChoiceEnabled(bool enabled) = 0;
    virtual void setServerTimeChoiceEnabled(bool enabled) = 0;
    virtual void setManualTimeEnabled(bool enabled) = 0;  // the date and time pickers
    virtual void setDeviationEnabled(bool enabled) = 0;
    virtual std::string deviationText() const = 0;
    // The manual reference date and time in UTC, and both pickers set at once.
    virtual DateTime manualTime() const = 0;
    virtual void showManualTime(DateTime utc) = 0;

    // Reference position: the caster's, or the operator's latitude, longitude and height.
    virtual bool usesServerPosition() const = 0;
    virtual std::string latitudeText() const = 0;
    virtual std::string longitudeText() const = 0;
    virtual std::string heightText() const = 0;
    virtual void showPosition(std::string_view latitude, std::string_view longitude, std::string_view height) = 0;
    virtual void setPositionEnabled(bool enabled) = 0;

    virtual void showTransferTime(std::string_view time) = 0;

    // The resend's send order: the BINR id that box 1..6 names (see SendOrder.h); nothing when it
    // names none.
    virtual std::optional<std::uint8_t> sendOrderId(int box) const = 0;
};

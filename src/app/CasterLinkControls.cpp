/*
 * Switches the caster group between editable and locked as reception events arrive, and converts
 * between stream modes and control positions. The mode's number serves both as the index of its
 * radio item and as its index in kStreamModePages, so the enum, the radio group and that array
 * must keep the same order.
 */
#include "app/CasterLinkControls.h"

#include "app/NtripOptionsFields.h"

#include <iterator>

namespace {

// ServerDisconnectButton is left out because it moves opposite to these inputs.
constexpr std::string_view kConnectInputs[] = {"IPMaskEdit",
                                               "PortEdit",
                                               "LoginEdit",
                                               "PasswordEdit",
                                               "MNTEdit",
                                               "MNTPickButton",
                                               ntrip_controls::kNtrip2,
                                               ntrip_controls::kTls,
                                               ntrip_controls::kTlsPin,
                                               ntrip_controls::kSendGga,
                                               ntrip_controls::kGgaPeriod,
                                               ntrip_controls::kGgaFromReference,
                                               ntrip_controls::kGgaLatitude,
                                               ntrip_controls::kGgaLongitude,
                                               ntrip_controls::kGgaHeight};

}  // namespace

void CasterLinkControls::setConnectInputsEnabled(bool enabled) {
    for (const std::string_view input : kConnectInputs) controls_.setEnabled(input, enabled);
    controls_.setEnabled("ProtocolsRadioGroup", enabled);
    controls_.setEnabled("ServerConnectButton", enabled);
    controls_.setEnabled("ServerDisconnectButton", !enabled);
}

void CasterLinkControls::showReceptionTime(std::string_view text) { controls_.setText("WorkTimeLabel", text); }

// The index is not range-checked, so a new mode needs its page in the array first.
void CasterLinkControls::showModePage(StreamMode mode) { controls_.showPage(kStreamModePages[static_cast<int>(mode)]); }

CasterRequestFields CasterLinkControls::requestFields() const { return casterRequestFields(controls_); }

std::optional<StreamMode> CasterLinkControls::selectedStreamMode() const {
    const int index = controls_.itemIndex("ProtocolsRadioGroup");
    // With four pages, index 3 gives the mode shown on page BINR, while -1 (no selection) or 4
    // gives nothing instead of an invalid enum value.
    if (index < 0 || index >= static_cast<int>(std::size(kStreamModePages))) return std::nullopt;
    return static_cast<StreamMode>(index);
}

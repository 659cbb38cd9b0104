// The caster link's view on the main window's controls: the caster group's inputs and buttons,
// WorkTimeLabel, and the page of each stream mode.
#pragma once

#include "caster/CasterLinkView.h"
#include "app/ControlsByName.h"
#include "platform/StreamMode.h"

#include <optional>
#include <string_view>

// The page of each mode on the page control, by mode index.
inline constexpr std::string_view kStreamModePages[] = {"TabSheet1", "TabSheet2", "TabSheet3", "BINR"};

class CasterLinkControls : public CasterLinkView {
public:
    explicit CasterLinkControls(ControlsByName& controls) : controls_(controls) {}

    void setConnectInputsEnabled(bool enabled) override;
    void showReceptionTime(std::string_view text) override;
    void showModePage(StreamMode mode) override;
    CasterRequestFields requestFields() const override;

    // The mode selected on ProtocolsRadioGroup; nothing when no mode is.
    std::optional<StreamMode> selectedStreamMode() const;

private:
    ControlsByName& controls_;
};

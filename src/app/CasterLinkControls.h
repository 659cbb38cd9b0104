// The caster link's view on the main window's controls: the caster group's inputs and buttons,
// WorkTimeLabel, and the page of each stream mode. The inputs follow the reception's events:
// disabled from a connect's or a playback's start, enabled again at its end.
#pragma once

#include "caster/CasterLinkView.h"
#include "caster/ReceptionListener.h"
#include "app/ControlsByName.h"
#include "platform/StreamMode.h"

#include <optional>
#include <string_view>

// The page of each mode on the page control, by mode index.
inline constexpr std::string_view kStreamModePages[] = {"TabSheet1", "TabSheet2", "TabSheet3", "BINR"};

class CasterLinkControls : public CasterLinkView, public ReceptionListener {
public:
    explicit CasterLinkControls(ControlsByName& controls) : controls_(controls) {}

    void connecting() override { setConnectInputsEnabled(false); }
    void started(ReceptionSource) override { setConnectInputsEnabled(false); }
    // Input that the connect refused changed nothing, so nothing changes back.
    void ended(const ReceptionEnd& end) override {
        if (end.reason != ReceptionEndReason::UnusableInput) setConnectInputsEnabled(true);
    }
    void showReceptionTime(std::string_view text) override;
    void showModePage(StreamMode mode) override;
    CasterRequestFields requestFields() const override;

    // The mode selected on ProtocolsRadioGroup; nothing when no mode is.
    std::optional<StreamMode> selectedStreamMode() const;

private:
    // The caster fields and the mode selector enabled, with the connect button, and the
    // disconnect button the other way round.
    void setConnectInputsEnabled(bool enabled);

    ControlsByName& controls_;
};

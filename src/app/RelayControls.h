// The relay's view on the main window: per stream its transfer button, sent-bytes counter label
// and progress bar, ProtocolsRadioGroup and BINRPackCheck.
#pragma once

#include "app/ControlsByName.h"
#include "receiver/RelayView.h"

class RelayControls final : public RelayView {
public:
    // The captions of a transfer button: it offers to start, or to stop.
    static constexpr const char* kTransferCaption = "Передать в приемник";
    static constexpr const char* kStopCaption = "Остановить передачу";

    // The transfer button of a stream.
    static const char* buttonOf(RelayedStream stream);

    // `controls` outlives the view.
    explicit RelayControls(ControlsByName& controls) : controls_(controls) {}

    void showTransferRunning(RelayedStream stream, bool running) override;
    void showSentCount(RelayedStream stream, std::uint64_t count) override;
    void setProgressMaximum(RelayedStream stream, int maximum) override;
    void showProgress(RelayedStream stream, int position) override;
    StreamMode selectedMode() const override;
    bool wrapsRtkInBinr() const override;

private:
    ControlsByName& controls_;
};

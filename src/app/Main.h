// TMainForm: the bench's main window. It hosts the caster group, the receiver group, the four
// mode pages with their indicator grids, the log and the menu, and wires them to the code
// below. Every control's objectName is its control name.
#pragma once

#include "app/QtControls.h"
#include "platform/SettingsStore.h"
#include "binr/BinrFrameReader.h"
#include "caster/CaptureFiles.h"
#include "caster/CasterLink.h"
#include "caster/DiffTimes.h"
#include "dgps/DiffDisplay.h"
#include "platform/Clock.h"
#include "platform/HttpProxy.h"
#include "platform/Prompt.h"
#include "receiver/ReceiverPort.h"
#include "rtk/RtkChunkHandler.h"

#include <QMainWindow>

#include <memory>

class TProxForm;
class TUpdateOptionsForm;

class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    // `ports` lists the receiver's serial ports; the system's when empty.
    TMainForm(Clock& clock, Prompt& prompt, const SettingsStore& store, ReceiverPort::PortLister ports = {},
              QWidget* parent = nullptr);
    ~TMainForm() override;

    // The windows created after this one that the menu shows.
    void setWindows(TProxForm* proxy, TUpdateOptionsForm* updateOptions);

    ControlsByName& controls() { return *controls_; }
    // The caster link, for tests and tools that drive its pump directly.
    CasterLink& casterLink() { return *casterLink_; }
    // The proxy parameters of the HTTP client, set by the proxy window's apply.
    HttpProxy& HTTP() { return http_; }

    void ProtocolsRadioGroupClick();
    void N2Click();
    void N3Click();
    void FormClose();
    // "..." beside the mountpoint: asks the caster for its sourcetable and offers its streams.
    void MNTPickButtonClick();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void wireAssistedPage();
    void wireRelayAndBinrPage();
    void wireHandlers();
    // Connects a control's signal to a handler that runs guarded against exceptions.
    template <class Signal, class Handler>
    void wire(const char* control, Signal signal, Handler handler);

    Clock& clock_;
    Prompt& prompt_;
    const SettingsStore& store_;
    HttpProxy http_;
    std::unique_ptr<QtControls> controls_;

    // The stream side, alive for the whole run.
    CaptureFiles captures_;
    DiffTimes diffTimes_;
    BinrFrameReader casterReader_;    // frames of the caster's stream
    BinrFrameReader receiverReader_;  // the receiver's replies
    DgpsDecoder dgpsDecoder_;
    std::unique_ptr<CasterLink> casterLink_;
    std::unique_ptr<DiffDisplay> diffDisplay_;
    RtkDecoder rtkDecoder_;
    std::unique_ptr<RtkChunkHandler> rtkHandler_;
    std::unique_ptr<ReceiverPort> receiverPort_;

    TProxForm* proxForm_ = nullptr;
    TUpdateOptionsForm* updateOptionsForm_ = nullptr;
};

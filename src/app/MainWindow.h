// MainWindow: the bench's main window. It hosts the caster group, the receiver group, the four
// mode pages with their indicator grids, the log and the menu, and wires them to the code
// below. Every control's objectName is its control name.
#pragma once

#include "app/AssistedPageControls.h"
#include "app/CasterLinkControls.h"
#include "app/DiffControls.h"
#include "app/LogFileSwitch.h"
#include "app/QtControls.h"
#include "app/BinrIdListsControls.h"
#include "app/ReceivedBytesLabel.h"
#include "app/ReceiverLogSwitch.h"
#include "app/ReceiverPortControls.h"
#include "app/RelayControls.h"
#include "app/RtkPageControls.h"
#include "assist/AssistStore.h"
#include "assist/AssistedChunkHandler.h"
#include "assist/AssistedReceiver.h"
#include "assist/TtffCampaign.h"
#include "binr/BinrFrameReader.h"
#include "stream/CaptureFiles.h"
#include "caster/CasterLink.h"
#include "dgps/DiffDisplay.h"
#include "dgps/DiffTimes.h"
#include "history/DatabaseConnection.h"
#include "history/TtffSeriesLog.h"
#include "monitor/StreamMonitor.h"
#include "platform/Clock.h"
#include "platform/ProxySettings.h"
#include "platform/QtScheduler.h"
#include "platform/Prompt.h"
#include "platform/SettingsStore.h"
#include "playback/PlaybackPacer.h"
#include "playback/RecordingLoader.h"
#include "receiver/BinrChunkHandler.h"
#include "receiver/BinrIdLists.h"
#include "receiver/CorrectionRelay.h"
#include "receiver/ReceiverPort.h"
#include "rtk/RtkChunkHandler.h"
#include "update/UpdateCheck.h"

#include <QMainWindow>

#include <memory>
#include <optional>

class AboutWindow;
class StreamMonitorWindow;
class TtffCampaignWindow;
class TtffReceivers;
class ProxyWindow;
class UpdateDownloadWindow;
class UpdateOptionsWindow;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    // `ports` lists the receiver's serial ports; the system's when empty. `updateFolders` is
    // where the update check and download keep their files.
    MainWindow(Clock& clock, Prompt& prompt, const SettingsStore& store, ReceiverPort::PortLister ports = {},
               UpdateFolders updateFolders = UpdateFolders::ForThisProgram(), QWidget* parent = nullptr);
    ~MainWindow() override;

    // The windows created after this one that the menu shows.
    void setWindows(ProxyWindow* proxy, UpdateDownloadWindow* update, UpdateOptionsWindow* updateOptions);

    ControlsByName& controls() { return *controls_; }
    // The caster link, for tests and tools that drive its pump directly.
    CasterLink& casterLink() { return *casterLink_; }
    // The assisted page's parts, for tests and tools that drive their timers directly.
    AssistedChunkHandler& assistedChunks() { return *assistedChunks_; }
    FixMonitor& fixMonitor() { return assistedReceiver_->fixMonitor(); }
    TtffCampaign& ttffCampaign() { return *ttffCampaign_; }
    // The further receivers of the series, which the TTFF window lists.
    TtffReceivers& ttffReceivers() { return *ttffReceivers_; }
    // Where the series that end are stored.
    TtffSeriesLog& ttffSeriesLog() { return *ttffSeriesLog_; }
    // The log file and the saved log of the menu.
    LogFileSwitch& logFile() { return *logFile_; }
    // The proxy parameters of the HTTP client, set by the proxy window's apply.
    std::optional<Proxy>& HTTP() { return http_; }
    // The update check, started at creation when it is due, and used by the update windows.
    UpdateCheck& updateCheck() { return *updateCheck_; }

    void showSelectedModePage();
    void showUpdateOptions();
    void showProxyWindow();
    void offerStartupUpdate();
    // Opens the stream monitor's window beside this one.
    void showStreamMonitor();
    // Shows the window of the NTRIP options (version, GGA report) beside this one.
    void showNtripOptions();
    // Lets that window close only when the GGA values typed in it can be used; otherwise
    // "Ошибка: " and what is wrong.
    bool ntripOptionsMayClose();
    // Opens the TTFF series window beside this one.
    void showTtffCampaign();
    // "О программе": the version, the licence, the release key in use and where the settings and
    // the TTFF series are kept, as they are now.
    void showAbout();
    void saveCasterSettings();
    // "Воспроизвести файл...": asks for a recording and its pace, then PlayFile.
    void askAndPlayFile();
    // Plays the recording through the caster link in the mode selected; false (logged) when it
    // cannot be read. At the recording's rate its epochs are found first, one slice of the file
    // per turn of the event loop, and the playback starts once they are (at once for a recording
    // of one slice). Without `bytesPerSecond` the operator is asked for a rate when the recording
    // has no epochs. A later PlayFile, or a reception started meanwhile, drops a pending one.
    bool PlayFile(const std::filesystem::path& recording, PlaybackPacer::Pace pace, std::optional<int> bytesPerSecond);
    // "..." beside the mountpoint: asks the caster for its sourcetable and offers its streams.
    void pickMountpoint();

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void wireAssistedPage();
    // The series' history is an SQLite file in `dataFolder` until a server is set.
    void wireTtffCampaign(const QString& dataFolder);
    // The series' label and database as the last run left them; a stored connection that does not
    // parse is logged and not used.
    void loadTtffHistorySettings();
    // Keeps the label, or the database the operator applied, for the next run; a failure is logged.
    void saveTtffLabel();
    void saveTtffDatabase(const QString& url, const QString& password);
    void wireRelayAndBinrPage();
    void wireHandlers();
    // Connects a control's signal to a handler that runs guarded against exceptions.
    template <class Signal, class Handler>
    void wire(const char* control, Signal signal, Handler handler);

    Clock& clock_;
    Prompt& prompt_;
    const SettingsStore& store_;
    ReceiverPort::PortLister ports_;  // the receivers' serial ports to choose from
    std::optional<Proxy> http_;
    // The parts' timers: children of this window under their control names, ticking guarded.
    QtScheduler scheduler_;
    std::unique_ptr<QtControls> controls_;
    std::unique_ptr<LogFileSwitch> logFile_;

    // The stream side, alive for the whole run.
    CaptureFiles captures_;
    DiffTimes diffTimes_;
    BinrFrameReader casterReader_;  // frames of the caster's stream
    DgpsDecoder dgpsDecoder_;
    std::unique_ptr<CasterLinkControls> casterLinkView_;
    std::unique_ptr<DiffControls> diffView_;
    std::unique_ptr<CasterLink> casterLink_;
    std::unique_ptr<DiffDisplay> diffDisplay_;
    std::unique_ptr<RtkPageControls> rtkPage_;
    std::unique_ptr<ReceivedBytesLabel> rtkReceived_;
    std::unique_ptr<RtkChunkHandler> rtkHandler_;
    std::unique_ptr<ReceiverPortControls> receiverPortView_;
    std::unique_ptr<ReceiverPort> receiverPort_;
    std::unique_ptr<ReceiverLogSwitch> receiverLog_;  // after the port, so it lets go of it first
    std::unique_ptr<RelayControls> relayView_;
    std::unique_ptr<CorrectionRelay> relay_;
    std::unique_ptr<BinrIdListsControls> binrIdsView_;
    std::unique_ptr<BinrIdLists> binrIds_;
    std::unique_ptr<ReceivedBytesLabel> binrReceived_;
    std::unique_ptr<BinrChunkHandler> binrHandler_;
    AssistStore assistStore_;
    std::unique_ptr<AssistedPageControls> assistedPage_;
    std::unique_ptr<AssistedChunkHandler> assistedChunks_;
    std::unique_ptr<AssistedReceiver> assistedReceiver_;
    std::unique_ptr<TtffCampaign> ttffCampaign_;
    std::unique_ptr<TtffSeriesLog> ttffSeriesLog_;
    // The series' receivers beside the main one; they leave the series before it goes.
    std::unique_ptr<TtffReceivers> ttffReceivers_;
    DatabaseConnection ttffDatabase_;  // the connection the series log uses, as the fields show it
    TtffCampaignWindow* ttffCampaignWindow_ = nullptr;
    std::unique_ptr<UpdateCheck> updateCheck_;
    std::unique_ptr<StreamMonitor> streamMonitor_;  // sees every DIFF and RTK chunk
    StreamMonitorWindow* streamMonitorWindow_ = nullptr;
    AboutWindow* aboutWindow_ = nullptr;

    ProxyWindow* proxyWindow_ = nullptr;
    UpdateDownloadWindow* updateDownloadWindow_ = nullptr;
    UpdateOptionsWindow* updateOptionsWindow_ = nullptr;
    RecordingLoader recordingLoader_{scheduler_, clock_};  // the recording being read and scanned
};

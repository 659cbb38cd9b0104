/*
 * Builds the bench's parts around one widget tree and joins them by callbacks, so that operator
 * clicks reach the parts and caster data reaches the page of the selected mode. Bytes received
 * through the caster link go to its dispatcher, which holds one page handler per stream mode next
 * to observers that see chunks across modes. The caster frame reader and the assistance store are
 * shared between parts, and connect, disconnect and port-close actions keep them in step.
 * Construction order matters: widgets come first, then the parts, then the button wiring, then the
 * stored settings. Windows opened from the menu are created on first use or handed over through
 * setWindows.
 */
#include "app/MainWindow.h"

#include "app/AboutText.h"
#include "app/AboutWindow.h"
#include "app/CasterSettingsControls.h"
#include "app/HandlerGuard.h"
#include "app/MainWindowControls.h"
#include "app/NtripOptionsFields.h"
#include "app/NtripOptionsWindow.h"
#include "app/RadioGroup.h"
#include "app/SourcetableWindow.h"
#include "app/StreamMonitorWindow.h"
#include "app/TtffCampaignWindow.h"
#include "app/TtffHistoryPage.h"
#include "app/TtffReceivers.h"
#include "assist/TtffReference.h"
#include "app/ProxyWindow.h"
#include "caster/NtripOptions.h"
#include "dgps/DiffAgeing.h"
#include "platform/StreamMode.h"
#include "receiver/SerialPortList.h"
#include "app/UpdateOptionsWindow.h"
#include "app/UpdateDownloadWindow.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDateEdit>
#include <QDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTimeEdit>
#include <QToolButton>

#include <stdexcept>
#include <string>

// The initializer list settles what later steps depend on: an empty lister becomes the system's
// port list, and scheduled tasks run guarded, so an exception in a timer task is handled through
// prompt_. In the body each part is created before the first statement that dereferences it.
// Callbacks registered earlier may name parts that do not exist yet, because they capture `this`
// and look the member up when they run.
MainWindow::MainWindow(Clock& clock, Prompt& prompt, const SettingsStore& store, ReceiverPort::PortLister ports,
                       UpdateFolders updateFolders, QWidget* parent)
    : QMainWindow(parent),
      clock_(clock),
      prompt_(prompt),
      store_(store),
      ports_(ports ? std::move(ports) : ReceiverPort::PortLister(systemSerialPorts)),
      scheduler_(this, [this](const Scheduler::Task& task) { runGuarded(prompt_, task); }) {
    // The widgets must exist before anything else here: the pickers and the wired buttons are
    // looked up by objectName with findChild, which finds nothing in an empty window.
    buildMainWindowControls(*this);
    controls_ = std::make_unique<QtControls>(this);
    logFile_ = std::make_unique<LogFileSwitch>(*controls_, clock_);
    captures_.setLog([this](std::string_view line) { controls_->appendLog(line); });
    casterLinkView_ = std::make_unique<CasterLinkControls>(*controls_);
    // The proxy is asked for through a callback because proxyWindow_ is still null here and
    // arrives later with setWindows. Until then the link gets default ProxySettings; afterwards it
    // gets whatever the window returns at the moment of the call.
    casterLink_ = std::make_unique<CasterLink>(*casterLinkView_, *controls_, clock_, scheduler_, captures_, [this] {
        return proxyWindow_ ? proxyWindow_->proxySettings() : ProxySettings{};
    });
    NtripSession& session = casterLink_->session;
    StreamDispatcher& dispatcher = casterLink_->dispatcher;
    session.addReceptionListener(*casterLinkView_);
    receiverPortView_ = std::make_unique<ReceiverPortControls>(*controls_);
    receiverPort_ = std::make_unique<ReceiverPort>(*receiverPortView_, *controls_, prompt_, ports_);
    receiverLog_ = std::make_unique<ReceiverLogSwitch>(*controls_, *receiverPort_, clock_);
    receiverPort_->addCloseAction([this] { receiverLog_->follow(); });
    // The assisted and the BINR chunk handlers both read through casterReader_, so it is reset at
    // a connect to keep bytes left from one connection out of the next. assistedReceiver_ is
    // created a few steps further on, which is fine as long as no connect happens during
    // construction.
    session.addConnectReset([this] {
        casterReader_.Reset();
        assistedReceiver_->resetReader();
    });
    wireAssistedPage();
    // The data folder is read here because updateFolders is moved into the update check later in
    // this constructor; the two steps must keep this order.
    wireTtffCampaign(updateFolders.dataFolder());
    initDgpsDecoder(dgpsDecoder_);
    diffView_ = std::make_unique<DiffControls>(*controls_);
    diffDisplay_ = std::make_unique<DiffDisplay>(*diffView_, *controls_, clock_, captures_, diffTimes_, dgpsDecoder_);
    // The DIFF indicators age with every chunk received, whatever the mode.
    dispatcher.addArrivalAction([this] { ageDiffIndicators(*diffView_, diffTimes_, clock_.localNow()); });
    rtkPage_ = std::make_unique<RtkPageControls>(*controls_);
    rtkReceived_ = std::make_unique<ReceivedBytesLabel>(*controls_, "RTKReceivedBytesCounterLabel");
    rtkHandler_ = std::make_unique<RtkChunkHandler>(*rtkPage_, *rtkReceived_, *controls_, clock_, captures_);
    streamMonitor_ = std::make_unique<StreamMonitor>(clock_);
    // Observers get chunks of every mode, so the filter sits here: an Assisted or BINR chunk does
    // not reach the monitor.
    dispatcher.addChunkObserver([this](StreamMode mode, std::span<const std::uint8_t> chunk) {
        if (mode == StreamMode::DIFF || mode == StreamMode::RTK) streamMonitor_->feed(chunk.data(), chunk.size());
    });
    session.addConnectReset([this] { streamMonitor_->reset(); });
    // Has to run before the pages are set and the handlers wired, since both dereference what it
    // creates: binrHandler_ for the BINR page, relay_ and binrIds_ for the buttons.
    wireRelayAndBinrPage();
    // The page of each stream mode, in one place.
    dispatcher.setPage(StreamMode::Assisted, *assistedChunks_);
    dispatcher.setPage(StreamMode::DIFF, *diffDisplay_);
    dispatcher.setPage(StreamMode::RTK, *rtkHandler_);
    dispatcher.setPage(StreamMode::BINR, *binrHandler_);
    wireHandlers();

    controls_->setItemIndex("ProtocolsRadioGroup", 0);
    // The mode is given to the dispatcher explicitly, after the first radio item is selected, so
    // the dispatcher, the radio group and the visible page agree from the start without relying on
    // a selection signal.
    casterLink_->dispatcher.setMode(casterLinkView_->selectedStreamMode());
    controls_->showPage("TabSheet1");

    // The pickers hold the manual reference time in UTC; they start at the present.
    const CalendarTime now = calendarFromDateTime(utcDateTime(clock_.utcNow()));
    findChild<QDateEdit*>(QStringLiteral("DatePicker"))->setDate(QDate(now.year, now.month, now.day));
    findChild<QTimeEdit*>(QStringLiteral("TimePicker"))->setTime(QTime(now.hour, now.minute, now.second));

    // Conversions between numbers and texts use the comma as the decimal separator.
    QLocale comma(QLocale::Russian, QLocale::Russia);
    // Without this option the Russian locale puts a space-like separator between thousands. With
    // it, QLocale writes 12345.5 as "12345,5", with nothing inside the digits that a later parse
    // would have to skip.
    comma.setNumberOptions(QLocale::OmitGroupSeparator);
    QLocale::setDefault(comma);

    updateCheck_ = std::make_unique<UpdateCheck>(http_, prompt_, std::move(updateFolders), store_, clock_);
    updateCheck_->setLog([this](std::string_view line) { controls_->appendLog(line); });
    CasterSettingsControls fields(*controls_);
    // Two outcomes are told apart. Unreadable settings give an error message and no startup update
    // check, while a lost password is reported separately and does not hold the check back.
    const CasterSettingsLoad stored =
        store_.LoadCasterSettings(fields, *controls_, CasterSettingsControls::optionCheck());
    if (stored.readable)
        updateCheck_->StartupUpdateCheck(store_.ReadUpdateOptions(), clock_.localNow(),
                                         [this] { offerStartupUpdate(); });
    else
        prompt_.message("Ошибка");
    if (stored.passwordLost) prompt_.message("Сохраненный пароль недоступен: введите его снова");
    // Needs ttffSeriesLog_, created in wireTtffCampaign, because the label and the database are
    // handed straight to it.
    loadTtffHistorySettings();

    receiverPort_->EnumeratePorts();
}

// The stream monitor's window is a child, which QWidget deletes only after these members: it goes
// first, while the monitor it watches is still there.
MainWindow::~MainWindow() { delete streamMonitorWindow_; }

// The assisted page: its chunk handler with the store, the transfer and the fix monitor, each
// registering what it resets at a connect and stops at a disconnect or when the port closes.
void MainWindow::wireAssistedPage() {
    auto* datePicker = findChild<QDateEdit*>(QStringLiteral("DatePicker"));
    auto* timePicker = findChild<QTimeEdit*>(QStringLiteral("TimePicker"));
    // The page sees the two widgets as one date and time through this pair of functions. The
    // widgets belong to this window, so the captured raw pointers stay usable while the window's
    // children exist.
    AssistedPageControls::Pickers pickers{
        [datePicker, timePicker] {
            const QDate d = datePicker->date();
            const QTime t = timePicker->time();
            return dateTimeFromCalendar({d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second(), t.msec()});
        },
        [datePicker, timePicker](DateTime value) {
            const CalendarTime c = calendarFromDateTime(value);
            datePicker->setDate(QDate(c.year, c.month, c.day));
            // Only whole seconds are written back: QTime(h, m, s) has zero milliseconds. A value
            // set here and read again through the first function therefore comes back without its
            // fraction of a second.
            timePicker->setTime(QTime(c.hour, c.minute, c.second));
        }};
    assistedPage_ = std::make_unique<AssistedPageControls>(*controls_, std::move(pickers));

    // The last argument lets the chunk handler end the reception itself without knowing the caster
    // link. It runs on the session that is delivering the chunks.
    assistedChunks_ =
        std::make_unique<AssistedChunkHandler>(*assistedPage_, *controls_, scheduler_, assistStore_, casterReader_,
                                               [this] { casterLink_->session.endReception(); });
    casterLink_->session.addDisconnectAction([this] { assistedChunks_->StopAtDisconnect(); });

    assistedReceiver_ = std::make_unique<AssistedReceiver>(*receiverPort_, *assistedPage_, *assistedPage_, *controls_,
                                                           prompt_, clock_, scheduler_, assistStore_);
}

// The TTFF series restarts and waits through the fix monitor and sends the full transfer; while
// it runs, the Assisted page's transfer and restart buttons rest, and a closed port fails the
// receiver's cycle. Every series that ends is stored with the receiver's port; what cannot be
// stored is logged.
void MainWindow::wireTtffCampaign(const QString& dataFolder) {
    // The reference position is supplied by a function, so the campaign gets the position as it
    // stands when it asks and not the one at startup.
    ttffCampaign_ =
        std::make_unique<TtffCampaign>(clock_, [this] { return sentReferencePosition(assistStore_, *assistedPage_); });
    assistedReceiver_->joinSeries(*ttffCampaign_, {}, {});
    ttffReceivers_ = std::make_unique<TtffReceivers>(*ttffCampaign_, *assistedReceiver_, *assistedPage_, assistStore_,
                                                     *controls_, clock_, *this);
    ttffCampaign_->onChange([this] {
        // Both conditions are needed. If the port closes during a series, the end of the series
        // alone must not enable the buttons, since there would be no open port to send to.
        const bool free = !ttffCampaign_->running() && receiverPort_->IsPortOpen();
        controls_->setEnabled("AssistedTransferButton", free);
        controls_->setEnabled("AssistedRebootButton", free);
    });
    // The port name is likewise read from the port list through a function, so a record can carry
    // the port selected at the time of the call. The SQLite path is fixed here for the whole run.
    ttffSeriesLog_ = std::make_unique<TtffSeriesLog>(
        *ttffCampaign_, clock_, [this] { return controls_->text("COMList"); },
        (dataFolder + QStringLiteral("/ttff-history.sqlite")).toStdString(),
        [this](const std::string& line) { controls_->appendLog(line); });
    ttffSeriesLog_->onStored([this](const TtffSeriesRecord&, const std::optional<HistoryError>& error) {
        if (error) controls_->appendLog(error->line());
    });
    // The label a series starts with is the one kept for the next run.
    ttffCampaign_->onChange([this, wasRunning = false]() mutable {
        // onChange reports changes of many kinds, so the start is found as a step from not running
        // to running. For the running values no, yes, yes, no, yes the label is saved at the
        // second and at the fifth call. The previous value lives inside the lambda, which is why
        // it is mutable.
        const bool started = ttffCampaign_->running() && !wasRunning;
        wasRunning = ttffCampaign_->running();
        if (started) saveTtffLabel();
    });
}

void MainWindow::loadTtffHistorySettings() {
    const TtffHistorySettings stored = store_.readTtffHistory(*controls_);
    ttffSeriesLog_->setLabel(stored.label);
    if (stored.passwordLost)
        controls_->appendLog("История TTFF: сохраненный пароль базы недоступен: введите его снова");
    // The result holds either a usable connection or a HistoryError. On an error the method
    // returns early, so ttffDatabase_ stays as it was and the series log keeps the SQLite file it
    // was created with.
    const auto given = DatabaseConnection::Of(stored.databaseUrl, stored.databasePassword);
    if (const auto* error = std::get_if<HistoryError>(&given)) {
        controls_->appendLog(error->line() + "; сохраненное подключение не используется");
        return;
    }
    // A copy is kept in the window because the TTFF window is created later and fills its
    // connection fields from it.
    ttffDatabase_ = std::get<DatabaseConnection>(given);
    ttffSeriesLog_->setDatabase(ttffDatabase_.url, ttffDatabase_.password);
}

void MainWindow::saveTtffLabel() {
    // The label comes from the series log and not from an edit field, so this works the same when
    // a series starts and when the operator finishes editing, even if the TTFF window was never
    // opened.
    if (!store_.writeTtffLabel(ttffSeriesLog_->label()))
        controls_->appendLog("История TTFF: не удалось сохранить метку в " + store_.location().toStdString());
}

void MainWindow::saveTtffDatabase(const QString& url, const QString& password) {
    // The copy in memory changes before the write is tried, so a failed save still leaves the
    // applied connection known for this run; only the next run misses it.
    ttffDatabase_ = {url.toStdString(), password.toStdString()};
    if (!store_.writeTtffDatabase(ttffDatabase_.url, ttffDatabase_.password))
        controls_->appendLog("История TTFF: не удалось сохранить подключение в " + store_.location().toStdString());
}

// The relay and the BINR page: the BINR stream goes to its chunk handler, the id lists empty at a
// connect, the relay's position, counters and bars and the received-bytes counter start again
// after one, and the relay stops with the port.
void MainWindow::wireRelayAndBinrPage() {
    ReceiverPort& port = *receiverPort_;
    relayView_ = std::make_unique<RelayControls>(*controls_);
    // The relay writes to the port through a function that returns WritePort's result, so it needs
    // no knowledge of ReceiverPort. The captured reference stays valid because relay_ is declared
    // after receiverPort_ and is therefore destroyed before it.
    relay_ = std::make_unique<CorrectionRelay>(
        *relayView_, *controls_, scheduler_, captures_,
        [&port](const std::uint8_t* bytes, int count) { return port.WritePort(bytes, count); });
    binrIdsView_ = std::make_unique<BinrIdListsControls>(*controls_);
    binrIds_ = std::make_unique<BinrIdLists>(*binrIdsView_);
    binrReceived_ = std::make_unique<ReceivedBytesLabel>(*controls_, "BINRGetCnt");
    binrHandler_ = std::make_unique<BinrChunkHandler>(*binrReceived_, *controls_, casterReader_, captures_, *binrIds_);
    casterLink_->session.addConnectReset([this] { binrIds_->Clear(); });
    casterLink_->session.addConnectedReset([this] { relay_->ResetAfterConnect(); });
    receiverPort_->addCloseAction([this] { relay_->StopAtPortClose(); });
}

// The widget class to look for is taken from the signal's type, so name and kind are checked
// together. An inherited signal carries the class that declares it: &QPushButton::clicked belongs
// to QAbstractButton, so the search, and the error text, use QAbstractButton. Handlers take no
// arguments; whatever the signal carries, such as the checked flag, is dropped.
template <class Signal, class Handler>
void MainWindow::wire(const char* control, Signal signal, Handler handler) {
    using Sender = typename QtPrivate::FunctionPointer<Signal>::Object;
    auto* sender = findChild<Sender*>(QLatin1String(control));
    // A handler wired to nothing would fail silently at every click: refuse to start instead.
    if (!sender)
        throw std::logic_error(std::string("No control ") + control + " of the kind " +
                               Sender::staticMetaObject.className() + " to wire");
    // `this` as the context object ends the connection with the window, and the handler is copied
    // into the lambda because the caller's temporary is gone by the time of the click. The guard
    // matters because an exception must not travel through Qt's signal delivery.
    connect(sender, signal, this, [this, handler] { runGuarded(prompt_, handler); });
}

// Runs once, after all parts named here exist. Many lambdas capture references to the objects
// themselves, not to the owning pointers, so replacing one of those parts later would leave its
// buttons calling a destroyed object.
void MainWindow::wireHandlers() {
    wire("N3", &QAction::triggered, [this] { showProxyWindow(); });
    wire("N2", &QAction::triggered, [this] { showUpdateOptions(); });
    wire("StreamMonitorItem", &QAction::triggered, [this] { showStreamMonitor(); });
    wire("TtffCampaignItem", &QAction::triggered, [this] { showTtffCampaign(); });
    wire("NtripOptionsItem", &QAction::triggered, [this] { showNtripOptions(); });
    findChild<NtripOptionsWindow*>(QStringLiteral("NtripOptionsForm"))->setCloseQuery([this] {
        return ntripOptionsMayClose();
    });
    wire("LogToFileItem", &QAction::triggered, [this] { logFile_->toggleLogToFile(); });
    wire("PlayFileItem", &QAction::triggered, [this] { askAndPlayFile(); });
    wire("SaveLogItem", &QAction::triggered, [this] { logFile_->saveLogAs(this); });
    wire("AboutItem", &QAction::triggered, [this] { showAbout(); });
    wire("ProtocolsRadioGroup", &RadioGroup::itemSelected, [this] { showSelectedModePage(); });

    NtripSession& session = casterLink_->session;
    wire("ServerConnectButton", &QPushButton::clicked, [&session] { session.connectToCaster(); });
    wire("ServerDisconnectButton", &QPushButton::clicked, [&session] { session.disconnectFromCaster(); });
    wire("MNTPickButton", &QToolButton::clicked, [this] { pickMountpoint(); });

    ReceiverPort& port = *receiverPort_;
    wire("COMConnectButton", &QPushButton::clicked, [this, &port] {
        port.OpenPort();
        receiverLog_->follow();
    });
    // The receiver log is told to follow at three moments: after an attempt to open the port, when
    // the port closes, and at a click on this box. Qt emits clicked for a click but not for
    // setChecked, so setting the box that way does not reach this handler.
    wire("RxLogCheckBox", &QCheckBox::clicked, [this] { receiverLog_->follow(); });
    wire("COMDisconnectButton", &QPushButton::clicked, [&port] { port.ClosePort(); });

    CorrectionRelay& relay = *relay_;
    // One relay object serves all three buttons, and the argument says which stream is meant.
    // Since the same call both starts and stops, the buttons need no state of their own.
    wire("DIFFTransferButton", &QPushButton::clicked, [&relay] { relay.toggleRelay(RelayedStream::Diff); });
    wire("RTKTransferButton", &QPushButton::clicked, [&relay] { relay.toggleRelay(RelayedStream::Rtk); });
    wire("BINRTransferButton", &QPushButton::clicked, [&relay] { relay.toggleRelay(RelayedStream::Binr); });

    BinrIdLists& ids = *binrIds_;
    wire("BINRIdAddBtn", &QPushButton::clicked, [&ids] { ids.pickSelected(); });
    wire("BINRIdAddAllBtn", &QPushButton::clicked, [&ids] { ids.pickAll(); });
    wire("BINRIdRemBtn", &QPushButton::clicked, [&ids] { ids.unpickSelected(); });
    wire("BINRIdRemAllBtn", &QPushButton::clicked, [&ids] { ids.unpickAll(); });

    AssistedTransfer& transfer = assistedReceiver_->transfer();
    wire("AssistedTransferButton", &QPushButton::clicked, [&transfer] { transfer.sendAssistance(); });
    // The check boxes cascade among themselves as operator clicks would.
    wire("UseServerCoordinatesCheckBox", &QCheckBox::clicked, [&transfer] { transfer.applyServerPositionChoice(); });
    wire("UseLocalTimeCheckBox", &QCheckBox::clicked, [&transfer] { transfer.applyLocalTimeChoice(); });
    wire("UseServerTimeCheckBox", &QCheckBox::clicked, [&transfer] { transfer.applyServerTimeChoice(); });
    FixMonitor& fix = assistedReceiver_->fixMonitor();
    wire("AssistedRebootButton", &QPushButton::clicked, [&fix] { fix.restartReceiver(); });
}

// The windows are not owned here and any of the pointers may be null; each place that uses one
// checks it first. They must outlive their use by the menu and by the proxy callback of the caster
// link.
void MainWindow::setWindows(ProxyWindow* proxy, UpdateDownloadWindow* update, UpdateOptionsWindow* updateOptions) {
    proxyWindow_ = proxy;
    updateDownloadWindow_ = update;
    updateOptionsWindow_ = updateOptions;
}

void MainWindow::showSelectedModePage() {
    const int mode = controls_->itemIndex("ProtocolsRadioGroup");
    casterLink_->dispatcher.setMode(casterLinkView_->selectedStreamMode());
    // The relay is stopped at every mode selection, because what it was forwarding belongs to the
    // mode being left.
    relay_->Stop();
    // The chosen page is left for last so that it ends up on top. With mode 2, pages 0, 1 and 3
    // are disabled and shown in turn, then page 2 is enabled and shown. With no valid selection
    // all four end up disabled.
    for (int page = 0; page < 4; ++page) {
        if (page == mode) continue;
        controls_->setEnabled(kStreamModePages[page], false);
        controls_->showPage(kStreamModePages[page]);
    }
    // Keeps an index such as -1, which matches no page, from reaching the page table.
    if (mode < 0 || mode > 3) return;
    controls_->setEnabled(kStreamModePages[mode], true);
    controls_->showPage(kStreamModePages[mode]);
}

void MainWindow::pickMountpoint() {
    // The button rests until the answer arrives, so a second click cannot start another fetch
    // while one is pending.
    controls_->setEnabled("MNTPickButton", false);
    casterLink_->sourcetable.fetch(
        casterLinkView_->requestFields(), [this](std::optional<std::string> table, const std::string& problem) {
            // Done first, so that it covers failure as well as success. An enabled disconnect
            // button is this window's sign of a running reception: if one began during the fetch,
            // the button stays disabled.
            controls_->setEnabled("MNTPickButton", !controls_->isEnabled("ServerDisconnectButton"));
            if (!table) {
                controls_->appendLog("Sourcetable: " + problem);
                return;
            }
            auto* form =
                new SourcetableWindow(std::move(*table), referencePosition(referencePositionText(*controls_)), this);
            // The window is made anew for each fetched table and deletes itself on closing, so
            // nothing keeps a pointer to it beyond its own signal handler.
            form->setAttribute(Qt::WA_DeleteOnClose);
            connect(form, &QDialog::accepted, this, [this, form] {
                const std::optional<SourcetableStream> stream = form->chosen();
                // Checked again because open() returns at once and the operator may have connected
                // while the list was showing. The mountpoint and mode of a running reception must
                // not be changed under it.
                if (!stream || controls_->isEnabled("ServerDisconnectButton")) return;
                controls_->setText("MNTEdit", stream->mountpoint);
                // A format with no suggested mode leaves the selection alone. The enumerator's
                // value is used directly as the radio item's index, so the order of StreamMode and
                // of the radio items must stay the same.
                if (const auto mode = suggestedMode(stream->format))
                    controls_->setItemIndex("ProtocolsRadioGroup", static_cast<int>(*mode));
            });
            form->open();
        });
}

void MainWindow::askAndPlayFile() {
    if (controls_->isEnabled("ServerDisconnectButton")) return;  // a reception is running
    const QString name = QFileDialog::getOpenFileName(this, QStringLiteral("Воспроизвести файл"), QString(),
                                                      QStringLiteral("*.dat *.rtcm2 *.rtcm3 *.bin;;*"));
    if (name.isEmpty()) return;
    const QStringList paces{QStringLiteral("В темпе записи"), QStringLiteral("Как можно быстрее")};
    bool chosen = false;
    const QString pace = QInputDialog::getItem(this, QStringLiteral("Воспроизвести файл"), QStringLiteral("Темп"),
                                               paces, 0, false, &chosen);
    // The flag is what tells a cancelled dialog from a choice; the returned text alone does not
    // settle it, and a cancel must not start a playback.
    if (!chosen) return;
    // At the recording's rate the byte rate is asked for once it is known the file has no epochs.
    if (pace == paces[0])
        PlayFile(name.toStdString(), PlaybackPacer::Pace::RecordingRate, std::nullopt);
    else
        PlayFile(name.toStdString(), PlaybackPacer::Pace::AsFastAsPossible, 1000);
}

bool MainWindow::PlayFile(const std::filesystem::path& recording, PlaybackPacer::Pace pace,
                          std::optional<int> bytesPerSecond) {
    // Remembered at the call so that the ready callback can spot a reception that began in
    // between. With false here and a running reception later, the recording is dropped. If a
    // reception was already running at the call, the test lets startPlayback go ahead.
    const bool receiving = controls_->isEnabled("ServerDisconnectButton");
    return recordingLoader_.load(
        recording, pace, bytesPerSecond,
        [this]() -> std::optional<int> {
            // A cancelled rate dialog is passed on as an empty optional, distinct from any rate,
            // since the dialog accepts 1 to 1,000,000 bytes per second and starts at 1000.
            bool chosen = false;
            const int rate = QInputDialog::getInt(this, QStringLiteral("Воспроизвести файл"),
                                                  QStringLiteral("Байт в секунду"), 1000, 1, 1'000'000, 100, &chosen);
            return chosen ? std::optional<int>(rate) : std::nullopt;
        },
        [this, recording, receiving](std::shared_ptr<Playback> playback) {
            // The operator connected while the recording was prepared: the reception goes on.
            if (!receiving && controls_->isEnabled("ServerDisconnectButton")) return;
            // The read function holds its own shared_ptr to the playback, so the recording stays
            // alive exactly as long as the session, or anyone else, keeps that function.
            casterLink_->session.startPlayback(
                recording, [playback](std::uint8_t* into, int capacity) { return playback->next(into, capacity); });
        },
        [this](const std::string& line) { controls_->appendLog(line); });
}

void MainWindow::showProxyWindow() {
    if (proxyWindow_) proxyWindow_->exec();
}

void MainWindow::showTtffCampaign() {
    // The window is created once and then reused, which also keeps the connections and the port
    // listener single. Setting them up at every showing would save and refresh several times for
    // one event.
    if (!ttffCampaignWindow_) {
        ttffCampaignWindow_ = new TtffCampaignWindow(
            *ttffCampaign_, [this] { return receiverPort_->IsPortOpen(); }, *ttffSeriesLog_, this);
        TtffHistoryPage& history = ttffCampaignWindow_->historyPage();
        // The fields are filled before databaseConnected is connected, so filling them cannot be
        // mistaken for the operator applying a connection and written back to the store.
        history.showConnection(QString::fromStdString(ttffDatabase_.url),
                               QString::fromStdString(ttffDatabase_.password));
        // Connected by hand because the handler needs the signal's two arguments, which wire()
        // would drop. The guard is therefore repeated here.
        connect(&history, &TtffHistoryPage::databaseConnected, this,
                [this](const QString& url, const QString& password) {
                    runGuarded(prompt_, [&] { saveTtffDatabase(url, password); });
                });
        // editingFinished comes with Enter or when the field loses focus, so the settings are not
        // written at every keystroke.
        connect(ttffCampaignWindow_->findChild<QLineEdit*>(QStringLiteral("TtffLabelEdit")),
                &QLineEdit::editingFinished, this, [this] { runGuarded(prompt_, [this] { saveTtffLabel(); }); });
        ttffCampaignWindow_->manageReceivers(
            *ttffReceivers_, [this] { return controls_->text("COMList"); }, ports_);
        // The list shows whether the main window's port is open as it opens and closes.
        receiverPort_->addEventListener([this](const PortEvent&) { ttffCampaignWindow_->refresh(); });
    }
    ttffCampaignWindow_->show();
    ttffCampaignWindow_->raise();
}

void MainWindow::showAbout() {
    if (!aboutWindow_) aboutWindow_ = new AboutWindow(this);
    // The window is reused but its text is built again at each showing, since the update options
    // and the series' target may have changed in between.
    aboutWindow_->setText(
        aboutText(store_.ReadUpdateOptions(), store_.location().toStdString(), ttffSeriesLog_->target().shown()));
    aboutWindow_->show();
    aboutWindow_->raise();
}

void MainWindow::showStreamMonitor() {
    if (!streamMonitorWindow_) {
        // Without a station position in the stream, the sky is seen from the position of the
        // NTRIP options' GGA report, or else of the Assisted page.
        auto entered = [this]() -> std::optional<StreamMonitorWindow::EnteredPosition> {
            NtripOptions options;
            // An empty string from readNtripOptions means the fields could be read. The order of
            // the tests matters: the call fills `options`, and only then is its optional GGA
            // report looked at. Unusable fields, or no GGA report, lead on to the Assisted page's
            // reference.
            if (readNtripOptions(ntripOptionsText(*controls_), options).empty() && options.gga) {
                const GgaPosition& p = options.gga->position;
                // Only the label depends on this box: the coordinates come from the GGA report
                // either way, and the text tells the operator which page they were entered on.
                const bool reference = controls_->isChecked(ntrip_controls::kGgaFromReference);
                return StreamMonitorWindow::EnteredPosition{
                    {p.latitude, p.longitude, p.height},
                    reference ? QStringLiteral("Assisted page") : QStringLiteral("NTRIP options")};
            }
            if (const auto reference = referencePosition(referencePositionText(*controls_)))
                return StreamMonitorWindow::EnteredPosition{
                    {reference->latitude, reference->longitude, reference->height}, QStringLiteral("Assisted page")};
            return std::nullopt;
        };
        streamMonitorWindow_ = new StreamMonitorWindow(*streamMonitor_, clock_, store_, entered, this);
    }
    streamMonitorWindow_->show();
    streamMonitorWindow_->raise();
}

void MainWindow::showNtripOptions() {
    auto* options = findChild<QDialog*>(QStringLiteral("NtripOptionsForm"));
    options->show();
    options->raise();
}

bool MainWindow::ntripOptionsMayClose() {
    const std::string problem = typedOptionsProblem(ntripOptionsText(*controls_));
    if (problem.empty()) return true;
    prompt_.message("Ошибка: " + problem);
    return false;
}

void MainWindow::showUpdateOptions() {
    if (updateOptionsWindow_) updateOptionsWindow_->exec();
}

void MainWindow::offerStartupUpdate() {
    // This is reached from two sides, the completed startup check and each activation of the
    // window, so it may be called with nothing to act on. Whether there is an answer to act on is
    // left to ActOnStartupAnswer; the lambda just opens the download window.
    updateCheck_->ActOnStartupAnswer([this] {
        if (updateDownloadWindow_) updateDownloadWindow_->exec();
    });
}

void MainWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // Qt sends ActivationChange both when the window gains and when it loses activation;
    // isActiveWindow keeps the first case. The call is guarded because an exception must not leave
    // a Qt event handler.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        runGuarded(prompt_, [this] { offerStartupUpdate(); });
}

void MainWindow::saveCasterSettings() {
    if (!store_.SaveCasterSettings(CasterSettingsControls(*controls_))) prompt_.message("Error");
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // Saving is tried before the window closes, and the close is accepted whatever happens: a
    // failed save shows a message and an exception stops at the guard, so neither can hold the
    // window open.
    runGuarded(prompt_, [this] { saveCasterSettings(); });
    event->accept();
}

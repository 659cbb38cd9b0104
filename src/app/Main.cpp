/*
 * Builds the main window and joins its parts: the caster link receives the stream, the chunk
 * handlers for DIFF and RTK process it, and the receiver port serves the COM side. The parts share
 * the controls by name, and the form registers what each must reset or stop when a connection
 * starts or a port closes. Widget signals reach the handlers through wire, which shows exceptions
 * to the operator. Caster settings are loaded at the end of construction and saved when the window
 * closes.
 */
#include "app/Main.h"

#include "app/HandlerGuard.h"
#include "app/MainFormControls.h"
#include "app/RadioGroup.h"
#include "app/SourcetableForm.h"
#include "app/prox.h"
#include "platform/IndicatorGrid.h"
#include "platform/StreamMode.h"
#include "update/UpOptions.h"

#include <QAction>
#include <QCloseEvent>
#include <QDateEdit>
#include <QLocale>
#include <QPushButton>
#include <QTimeEdit>
#include <QTimer>

#include <stdexcept>
#include <string>

TMainForm::TMainForm(Clock& clock, Prompt& prompt, const SettingsStore& store, ReceiverPort::PortLister ports,
                     QWidget* parent)
    : QMainWindow(parent), clock_(clock), prompt_(prompt), store_(store) {
    // The widgets must exist before the rest of the constructor, since wire and the findChild
    // calls look them up by name.
    BuildMainFormControls(*this);
    controls_ = std::make_unique<QtControls>(this);
    // The proxy settings are asked for through a function because proxForm_ arrives later, through
    // setWindows; until then the link gets default ProxySettings.
    casterLink_ = std::make_unique<CasterLink>(*controls_, clock_, captures_, diffTimes_, [this] {
        return proxForm_ ? proxForm_->proxySettings() : ProxySettings{};
    });
    receiverPort_ = std::make_unique<ReceiverPort>(*controls_, prompt_, std::move(ports));
    casterLink_->addConnectReset([this] {
        casterReader_.Reset();
        receiverReader_.Reset();
    });
    wireAssistedPage();
    // The decoder is initialised before any DIFF chunk can reach it through the display.
    InitDgpsDecoder(dgpsDecoder_);
    diffDisplay_ = std::make_unique<DiffDisplay>(*controls_, clock_, captures_, diffTimes_, dgpsDecoder_);
    casterLink_->setChunkHandler(StreamMode::DIFF, [this](const std::uint8_t* bytes, int count) {
        diffDisplay_->HandleDiffChunk(bytes, count);
    });
    // Indicators and counters are registered in separate lists, as connect resets and connected
    // resets, so the two kinds of reset can run at different moments.
    casterLink_->addConnectReset([this] { diffDisplay_->ResetIndicators(); });
    casterLink_->addConnectedReset([this] { diffDisplay_->ResetCounter(); });
    rtkHandler_ = std::make_unique<RtkChunkHandler>(*controls_, clock_, captures_, rtkDecoder_);
    casterLink_->setChunkHandler(StreamMode::RTK, [this](const std::uint8_t* bytes, int count) {
        rtkHandler_->HandleRtkChunk(bytes, count);
    });
    casterLink_->addConnectReset([this] { rtkHandler_->ResetIndicators(); });
    casterLink_->addConnectedReset([this] { rtkHandler_->ResetCounter(); });
    wireRelayAndBinrPage();
    // Comes after casterLink_ and receiverPort_ are created, because wireHandlers dereferences
    // both.
    wireHandlers();

    controls_->setItemIndex("ProtocolsRadioGroup", 0);
    controls_->showPage("TabSheet1");

    const CalendarTime now = calendarFromDateTime(clock_.localNow());
    findChild<QDateEdit*>(QStringLiteral("DatePicker"))->setDate(QDate(now.year, now.month, now.day));
    findChild<QTimeEdit*>(QStringLiteral("TimePicker"))->setTime(QTime(now.hour, now.minute, now.second));

    // Conversions between numbers and texts use the comma as the decimal separator.
    QLocale comma(QLocale::Russian, QLocale::Russia);
    // Without group separators a number such as 1234.5 becomes "1234,5", with no space inside that
    // would hinder reading it back.
    comma.setNumberOptions(QLocale::OmitGroupSeparator);
    // The default applies to QLocale objects default-constructed from here on, so it is set before
    // the settings are loaded.
    QLocale::setDefault(comma);

    // A failed load is reported and start-up goes on.
    if (!store_.LoadCasterSettings(*controls_)) prompt_.message("Ошибка");

    receiverPort_->EnumeratePorts();
}

TMainForm::~TMainForm() = default;

// The assisted page's indicators go dark at a connect; its timers stop with the reception and
// with the port.
void TMainForm::wireAssistedPage() {
    casterLink_->addConnectReset([this] {
        DimIndicators(*controls_, "GPS0x62N", 1, 32);
        DimIndicators(*controls_, "GLONASS0x62N", 1, 24);
        for (const char* box : {"GPS0x64CheckBox", "GPS0x63CheckBox", "GLONASS0x63CheckBox"})
            controls_->setChecked(box, false);
    });
    casterLink_->addDisconnectAction([this] { controls_->stopTimer("AssistedDisconnectTimer"); });
    receiverPort_->addCloseAction([this] {
        controls_->stopTimer("Check6FTimer");
        controls_->stopTimer("Check88Timer");
    });
}

// The BINR page's id lists empty at a connect; the relay's counters and bars start again after
// one, and the relay stops with the port.
void TMainForm::wireRelayAndBinrPage() {
    casterLink_->addConnectReset([this] {
        controls_->clearItems("BINRInList");
        controls_->clearItems("BINROutList");
    });
    casterLink_->addConnectedReset([this] {
        for (const char* counter : {"DIFFSendedBytesCounterLabel", "RTKSendedBytesCounterLabel", "BINRGetCnt",
                                    "BINRSendCnt"})
            controls_->setText(counter, "0");
        for (const char* progress : {"DIFFSendProgress", "RTKSendProgress", "BINRSendProgress"})
            controls_->setPosition(progress, 0);
    });
    receiverPort_->addCloseAction([this] { controls_->stopTimer("TransferTimer"); });
}

// Connects a named control's signal to a handler run under runGuarded. The sender's class is
// deduced from the signal's member pointer, so &QTimer::timeout makes the search below look for a
// QTimer.
template <class Signal, class Handler>
void TMainForm::wire(const char* control, Signal signal, Handler handler) {
    using Sender = typename QtPrivate::FunctionPointer<Signal>::Object;
    // Matches both name and class: a push button's name paired with a QAction signal finds nothing
    // and throws.
    auto* sender = findChild<Sender*>(QLatin1String(control));
    // A handler wired to nothing would fail silently at every click: refuse to start instead.
    if (!sender)
        throw std::logic_error(std::string("No control ") + control + " of the kind " +
                               Sender::staticMetaObject.className() + " to wire");
    // The guard keeps exceptions from leaving a slot and passing through Qt's event loop. With
    // this as the context object, the connection ends with the form.
    connect(sender, signal, this, [this, handler] { runGuarded(prompt_, handler); });
}

void TMainForm::wireHandlers() {
    wire("N3", &QAction::triggered, [this] { N3Click(); });
    wire("N2", &QAction::triggered, [this] { N2Click(); });
    wire("ProtocolsRadioGroup", &RadioGroup::itemSelected, [this] { ProtocolsRadioGroupClick(); });

    // The lambdas hold a reference to the CasterLink object itself, so casterLink_ must not be
    // replaced once the handlers are wired; the same goes for receiverPort_ below.
    CasterLink& caster = *casterLink_;
    wire("ServerConnectButton", &QPushButton::clicked, [&caster] { caster.ServerConnectButtonClick(); });
    wire("ServerDisconnectButton", &QPushButton::clicked, [&caster] { caster.ServerDisconnectButtonClick(); });
    wire("MNTPickButton", &QPushButton::clicked, [this] { MNTPickButtonClick(); });
    wire("TCPReceiveTimer", &QTimer::timeout, [&caster] { caster.TCPReceiveTimerTimer(); });
    wire("ReconnectTimer", &QTimer::timeout, [&caster] { caster.ReconnectTimerTimer(); });

    ReceiverPort& port = *receiverPort_;
    wire("COMConnectButton", &QPushButton::clicked, [&port] { port.COMConnectButtonClick(); });
    wire("COMDisconnectButton", &QPushButton::clicked, [&port] { port.COMDisconnectButtonClick(); });
}

// Either pointer may be null: the menu handlers and the proxy settings callback check before use.
void TMainForm::setWindows(TProxForm* proxy, TUpdateOptionsForm* updateOptions) {
    proxForm_ = proxy;
    updateOptionsForm_ = updateOptions;
}

void TMainForm::ProtocolsRadioGroupClick() {
    const int mode = controls_->itemIndex("ProtocolsRadioGroup");
    // A transfer doesn't carry on across a change of mode.
    controls_->stopTimer("TransferTimer");
    // Disables every page but the chosen one, which is enabled and shown last so that it stays in
    // front. For mode 2, pages 0, 1 and 3 are passed over first, then page 2 comes up.
    for (int page = 0; page < 4; ++page) {
        if (page == mode) continue;
        controls_->setEnabled(kStreamModePages[page], false);
        controls_->showPage(kStreamModePages[page]);
    }
    // With nothing selected the index is -1: the loop has then disabled all four pages, and none
    // is enabled again.
    if (mode < 0 || mode > 3) return;
    controls_->setEnabled(kStreamModePages[mode], true);
    controls_->showPage(kStreamModePages[mode]);
}

void TMainForm::MNTPickButtonClick() {
    // Stays disabled until the callback runs, so a second click can't start another fetch
    // meanwhile.
    controls_->setEnabled("MNTPickButton", false);
    casterLink_->fetchSourcetable([this](std::optional<Sourcetable> table, const std::string& problem) {
        // The disconnect button's enabled state stands for an active connection; while it is on,
        // picking a mountpoint stays unavailable.
        controls_->setEnabled("MNTPickButton", !controls_->isEnabled("ServerDisconnectButton"));
        if (!table) {
            controls_->appendLog("Sourcetable: " + problem);
            return;
        }
        // The form is created on the heap because open returns at once, long before the operator
        // chooses; WA_DeleteOnClose frees it afterwards.
        auto* form = new TSourcetableForm(*table, ReferencePosition(*controls_), this);
        form->setAttribute(Qt::WA_DeleteOnClose);
        connect(form, &QDialog::accepted, this, [this, form] {
            const std::optional<SourcetableStream> stream = form->chosen();
            // Checked again because a connection may have started while the dialog was open; the
            // choice is then dropped, leaving the mountpoint in use on screen.
            if (!stream || controls_->isEnabled("ServerDisconnectButton")) return;
            controls_->setText("MNTEdit", stream->mountpoint);
            // The cast relies on StreamMode values matching the radio group's item order. When the
            // format suggests no mode, the current selection stays.
            if (const auto mode = SuggestedMode(stream->format))
                controls_->setItemIndex("ProtocolsRadioGroup", static_cast<int>(*mode));
        });
        form->open();
    });
}

void TMainForm::N3Click() {
    if (proxForm_) proxForm_->exec();
}

void TMainForm::N2Click() {
    if (updateOptionsForm_) updateOptionsForm_->exec();
}

void TMainForm::FormClose() {
    // A failed save is reported but doesn't keep the window open.
    if (!store_.SaveCasterSettings(*controls_)) prompt_.message("Error");
}

void TMainForm::closeEvent(QCloseEvent* event) {
    // The guard also catches an exception from saving, so accept is still reached and the window
    // closes.
    runGuarded(prompt_, [this] { FormClose(); });
    event->accept();
}

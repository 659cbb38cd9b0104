/*
 * Builds the bench's main window in code and fits it to a screen. Small factories create named,
 * mostly parentless widgets in their start state; the group and page builders arrange them in
 * layouts, which hand them to their parents, and buildMainWindowControls assembles the results,
 * adds the menu and log, then sets spacing, widths and the fixed size. Object names tie the parts
 * together: later steps find controls by name instead of through pointers. fitMainWindowToScreen
 * works on the finished window, so it has to run after buildMainWindowControls.
 */
#include "app/MainWindowControls.h"

#include "app/HostEdit.h"
#include "app/MaskEdit.h"
#include "app/NtripOptionsWindow.h"
#include "app/RadioGroup.h"
#include "assist/SendOrder.h"
#include "caster/CasterParams.h"
#include "platform/BenchVersion.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

namespace {

// Coordinates: degrees, minutes with thousandths and the hemisphere letter.
const QString kCoordinateMask = QStringLiteral("999°99,999 l;0;_");
// Login, password and mountpoint as long as real casters take them.
constexpr int kLoginLength = static_cast<int>(kMaxLoginLength);
constexpr int kPasswordLength = static_cast<int>(kMaxPasswordLength);
constexpr int kMountpointLength = static_cast<int>(kMaxMountpointLength);

// Returns the widget as its own type, so creation, naming and placing fit in one expression. It
// needs no more than setObjectName(), which is why menu actions go through it too. The name is
// copied into a QString, so a temporary buffer will do.
template <class W>
W* named(W* widget, const char* name) {
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// Captions get no object name because no code here looks them up. Like the other parentless
// widgets, a caption gets its owner when its layout is installed on a widget.
QLabel* caption(const QString& text) { return new QLabel(text); }

// Passing false gives a button that starts greyed out, such as a "disconnect" before there is a
// connection.
QPushButton* button(const char* name, const QString& text, bool enabled = true) {
    auto* b = named(new QPushButton(text), name);
    b->setEnabled(enabled);
    return b;
}

// 32767 is QLineEdit's own default limit, so leaving out maxLength changes nothing.
QLineEdit* lineEdit(const char* name, int maxLength = 32767) {
    auto* edit = named(new QLineEdit, name);
    edit->setMaxLength(maxLength);
    return edit;
}

// The list is not editable, so setCurrentText() selects the item whose text equals `selected`.
// Without a match the first item stays selected and no error is raised, so `selected` must be
// spelled exactly as in `items`.
QComboBox* pickList(const char* name, const QStringList& items, const QString& selected) {
    auto* combo = named(new QComboBox, name);
    combo->addItems(items);
    combo->setCurrentText(selected);
    return combo;
}

// An indicator grid: one bold label per number, named prefix + number + "Label", off (disabled).
QWidget* indicatorGrid(const QString& prefix, const QList<int>& numbers, int columns) {
    auto* box = new QWidget;
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(1);
    for (int i = 0; i < numbers.size(); ++i) {
        auto* label = new QLabel(QString::number(numbers[i]));
        // Prefix "RTKMessage" and number 1001 give "RTKMessage1001Label". Code that switches an
        // indicator has to build the same string.
        label->setObjectName(prefix + QString::number(numbers[i]) + QStringLiteral("Label"));
        QFont bold = label->font();
        bold.setBold(true);
        label->setFont(bold);
        label->setAlignment(Qt::AlignCenter);
        label->setEnabled(false);
        // Fills row by row: with 16 columns, index 15 ends row 0 and index 16, satellite 17,
        // starts row 1 at column 0. `columns` must not be zero.
        grid->addWidget(label, i / columns, i % columns);
    }
    return box;
}

// Both ends are included, so range(1, 32) gives 32 numbers; first > last gives an empty list.
QList<int> range(int first, int last) {
    QList<int> numbers;
    for (int n = first; n <= last; ++n) numbers << n;
    return numbers;
}

// GPS satellites 1..32 and GLONASS slots 1..24 under one prefix pair.
QWidget* satelliteGrids(const QString& gpsPrefix, const QString& glonassPrefix) {
    auto* box = new QWidget;
    auto* layout = new QGridLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(caption(QStringLiteral("GPS:")), 0, 0, Qt::AlignTop);
    // Sixteen columns put the 32 GPS numbers in two full rows, and the 24 GLONASS numbers below in
    // a row of 16 and a row of 8, so the columns of both systems line up. The prefixes must differ
    // from page to page, or two labels in the window would share a name.
    layout->addWidget(indicatorGrid(gpsPrefix, range(1, 32), 16), 0, 1);
    layout->addWidget(caption(QStringLiteral("GLONASS:")), 1, 0, Qt::AlignTop);
    layout->addWidget(indicatorGrid(glonassPrefix, range(1, 24), 16), 1, 1);
    return box;
}

QCheckBox* checkBox(const char* name, const QString& text, bool checked = false) {
    auto* box = named(new QCheckBox(text), name);
    box->setChecked(checked);
    return box;
}

// A check box that only shows what arrived.
QCheckBox* signalBox(const char* name) {
    auto* box = checkBox(name, QString());
    // Disabled, so the box is drawn grey, while indicatorBox() keeps its box enabled and blocks
    // the input instead. setChecked() works on both.
    box->setEnabled(false);
    return box;
}

// A captioned check box that only shows what arrived: it looks like any other, but neither the
// mouse nor the keyboard reaches it; only code checks it.
QCheckBox* indicatorBox(const char* name, const QString& text) {
    auto* box = checkBox(name, text);
    box->setAttribute(Qt::WA_TransparentForMouseEvents);
    box->setFocusPolicy(Qt::NoFocus);
    return box;
}

// Installing the layout also makes the box the parent of the widgets already in it. The layout
// must not belong to another widget yet.
QGroupBox* group(const QString& title, QLayout* layout) {
    auto* box = new QGroupBox(title);
    box->setLayout(layout);
    return box;
}

// The transfer button, progress bar and the two byte counters that head the DIFF, RTK and
// BINR pages.
QLayout* relayRow(const char* buttonName, const char* progressName, const char* sentName, const char* receivedName) {
    auto* row = new QGridLayout;
    // Starts disabled on the pages that use this row.
    row->addWidget(button(buttonName, QStringLiteral("Передать в приемник"), false), 0, 0);
    auto* progress = named(new QProgressBar, progressName);
    progress->setValue(0);
    progress->setTextVisible(false);
    // The bar spans columns 1 to 3, above both counters. Columns 1 and 3 share the spare width
    // equally, so the counters can grow without pushing the captions about.
    row->addWidget(progress, 0, 1, 1, 3);
    row->addWidget(caption(QStringLiteral("Отправлено байт :")), 1, 0, Qt::AlignRight);
    row->addWidget(named(new QLabel(QStringLiteral("0")), sentName), 1, 1);
    row->addWidget(caption(QStringLiteral("Получено байт :")), 1, 2, Qt::AlignRight);
    row->addWidget(named(new QLabel(QStringLiteral("0")), receivedName), 1, 3);
    row->setColumnStretch(1, 1);
    row->setColumnStretch(3, 1);
    return row;
}

// The GGA report for network RTK: on/off, its period, and the position: the Assisted page's
// reference position or the one typed here (degrees, metres).
QLayout* ggaOptions() {
    auto* gga = new QGridLayout;
    gga->addWidget(checkBox("GGACheckBox", QStringLiteral("Отправлять GGA")), 0, 0, 1, 2);
    // Four characters leave room for up to 9999 seconds; the field starts at 10.
    auto* period = lineEdit("GGAPeriodEdit", 4);
    period->setText(QStringLiteral("10"));
    gga->addWidget(period, 0, 2);
    gga->addWidget(caption(QStringLiteral("с")), 0, 3);
    gga->addWidget(checkBox("GGAReferenceCheckBox", QStringLiteral("Опорные координаты"), true), 1, 0, 1, 4);
    gga->addWidget(caption(QStringLiteral("Ш:")), 2, 0);
    gga->addWidget(lineEdit("GGALatitudeEdit", 16), 2, 1);
    gga->addWidget(caption(QStringLiteral("Д:")), 2, 2);
    gga->addWidget(lineEdit("GGALongitudeEdit", 16), 2, 3);
    gga->addWidget(caption(QStringLiteral("В:")), 3, 0);
    gga->addWidget(lineEdit("GGAHeightEdit", 16), 3, 1);
    return gga;
}

// NTRIP 2.0 over TLS, and the SHA-256 fingerprint of a lab caster's own certificate, the one
// certificate then accepted besides those the system's authorities vouch for.
QLayout* tlsOptions() {
    auto* tls = new QGridLayout;
    tls->addWidget(checkBox("TlsCheckBox", QStringLiteral("TLS")), 0, 0, 1, 2);
    tls->addWidget(caption(QStringLiteral("Отпечаток SHA-256:")), 1, 0);
    // A SHA-256 digest is 32 bytes: 64 hex digits, or 95 characters with a separator between the
    // bytes. The limit of 128 takes either form.
    auto* pin = lineEdit("TlsPinEdit", 128);
    pin->setPlaceholderText(QStringLiteral("сертификат лабораторного кастера"));
    tls->addWidget(pin, 1, 1);
    return tls;
}

// Rows 0 to 4 hold a caption and its field; the mode choice, the time and the buttons below span
// both columns.
QWidget* casterGroup() {
    auto* form = new QGridLayout;
    auto* ip = named(new HostEdit, "IPMaskEdit");
    form->addWidget(caption(QStringLiteral("IP:")), 0, 0);
    form->addWidget(ip, 0, 1);
    form->addWidget(caption(QStringLiteral("Порт:")), 1, 0);
    form->addWidget(lineEdit("PortEdit"), 1, 1);
    form->addWidget(caption(QStringLiteral("Логин:")), 2, 0);
    // The limits for login, password and mountpoint come from the caster's constants, so the
    // fields cannot take more than those allow.
    form->addWidget(lineEdit("LoginEdit", kLoginLength), 2, 1);
    form->addWidget(caption(QStringLiteral("Пароль:")), 3, 0);
    auto* password = lineEdit("PasswordEdit", kPasswordLength);
    // Hides the characters on screen only; text() still returns what was typed.
    password->setEchoMode(QLineEdit::Password);
    form->addWidget(password, 3, 1);
    form->addWidget(caption(QStringLiteral("MNT:")), 4, 0);
    auto* mountpoint = new QHBoxLayout;
    // The row needs a name because buildMainWindowControls looks it up to clear its margins after
    // the general spacing pass.
    mountpoint->setObjectName(QStringLiteral("MNTRow"));
    mountpoint->addWidget(lineEdit("MNTEdit", kMountpointLength), 1);
    // A tool button: as narrow as its caption, so the caster group keeps its designed width.
    auto* pick = named(new QToolButton, "MNTPickButton");
    pick->setText(QStringLiteral("..."));
    pick->setToolTip(QStringLiteral("Таблица источников кастера"));
    mountpoint->addWidget(pick);
    form->addLayout(mountpoint, 4, 1);
    // The modes stand in the same order as the tabs in buildMainWindowControls, so one index means
    // the same mode in both. Reorder them together.
    auto* modes = new RadioGroup(
        QString(), {QStringLiteral("Assisted"), QStringLiteral("DIFF"), QStringLiteral("RTK"), QStringLiteral("BINR")},
        2);
    modes->setObjectName(QStringLiteral("ProtocolsRadioGroup"));
    form->addWidget(modes, 5, 0, 1, 2);
    auto* timeRow = new QHBoxLayout;
    timeRow->addWidget(caption(QStringLiteral("Время приема:")));
    // Starts without text. The stretch gives it the rest of the row, so a time can appear without
    // moving the caption.
    auto* workTime = named(new QLabel, "WorkTimeLabel");
    QFont bold = workTime->font();
    bold.setBold(true);
    workTime->setFont(bold);
    timeRow->addWidget(workTime, 1);
    form->addLayout(timeRow, 6, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(button("ServerConnectButton", QStringLiteral("Получить")));
    // The start and stop buttons begin in opposite states: nothing is being received yet, so there
    // is nothing to stop.
    buttons->addWidget(button("ServerDisconnectButton", QStringLiteral("Остановить"), false));
    form->addLayout(buttons, 7, 0, 1, 2);
    return group(QStringLiteral("Кастер"), form);
}

// The caster connection's NTRIP options (protocol version, the GGA report) in a window of their
// own, opened from the menu, so the main window keeps its designed size.
void ntripOptionsForm(QMainWindow& form) {
    // The main window is the dialog's parent: it owns the dialog, and its findChildren() calls
    // reach the fields in here as well. The dialog is created here but not shown.
    auto* dialog = named(new NtripOptionsWindow(&form), "NtripOptionsForm");
    dialog->setWindowTitle(QStringLiteral("Параметры NTRIP"));
    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(checkBox("Ntrip2CheckBox", QStringLiteral("Ntrip 2.0")));
    layout->addLayout(tlsOptions());
    layout->addLayout(ggaOptions());
    auto* close = button("NtripOptionsCloseButton", QStringLiteral("Закрыть"));
    QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::close);
    layout->addWidget(close, 0, Qt::AlignRight);
}

QWidget* receiverGroup() {
    auto* form = new QGridLayout;
    form->addWidget(caption(QStringLiteral("Порт:")), 0, 0);
    // Created empty; no port names are filled in here.
    form->addWidget(named(new QComboBox, "COMList"), 0, 1);
    form->addWidget(caption(QStringLiteral("Скорость:")), 1, 0);
    // The rates are plain strings, and the start value must be one of them for pickList() to
    // select it.
    form->addWidget(
        pickList("COMBaudRate",
                 {"4800", "9600", "14400", "19200", "38400", "56000", "57600", "115200", "128000", "230400"},
                 QStringLiteral("115200")),
        1, 1);
    form->addWidget(caption(QStringLiteral("Четность:")), 2, 0);
    form->addWidget(pickList("COMParity", {"None", "Odd"}, QStringLiteral("None")), 2, 1);
    // Each choice on a row of its own: beside the pick lists the long caption would widen the whole
    // window. The receiver log's caption is the widest thing in the column; on a screen too narrow
    // for the designed window it may be cut rather than keep the window from fitting.
    auto* binrPack = checkBox("BINRPackCheck", QStringLiteral("Обрамлять в BINR"));
    form->addWidget(binrPack, 3, 0, 1, 2);
    auto* rxLog = checkBox("RxLogCheckBox", QStringLiteral("Записывать ответы приёмника"));
    // An explicit minimum width takes precedence over the one the check box derives from its
    // caption. The layout may therefore squeeze this box, but not below the width the BINR caption
    // needs.
    rxLog->setMinimumWidth(binrPack->sizeHint().width());
    form->addWidget(rxLog, 4, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(button("COMConnectButton", QStringLiteral("Подключить")));
    buttons->addWidget(button("COMDisconnectButton", QStringLiteral("Отключить"), false));
    form->addLayout(buttons, 5, 0, 1, 2);
    return group(QStringLiteral("Приемник"), form);
}

// The upper group shows what was received and the transfer state; the three groups below it hold
// the sending order, the reference position and the reference time.
QWidget* assistedPage() {
    auto* page = named(new QWidget, "TabSheet1");

    auto* x62 = new QVBoxLayout;
    x62->addWidget(satelliteGrids(QStringLiteral("GPS0x62N"), QStringLiteral("GLONASS0x62N")));
    auto* x63 = new QHBoxLayout;
    x63->addWidget(indicatorBox("GPS0x63CheckBox", QStringLiteral("GPS")));
    x63->addWidget(indicatorBox("GLONASS0x63CheckBox", QStringLiteral("GLONASS")));
    auto* x64 = new QHBoxLayout;
    x64->addWidget(indicatorBox("GPS0x64CheckBox", QStringLiteral("GPS")));
    auto* flags = new QHBoxLayout;
    flags->addWidget(group(QStringLiteral("0x63"), x63));
    flags->addWidget(group(QStringLiteral("0x64"), x64));
    auto* status = new QGridLayout;
    status->addWidget(caption(QStringLiteral("Передача данных:")), 0, 0);
    status->addWidget(named(new QLabel, "AssistedTransferTimeLabel"), 0, 1);
    status->addWidget(caption(QStringLiteral("TTFF:")), 1, 0);
    status->addWidget(named(new QLabel, "TTFFLabel"), 1, 1);
    status->addWidget(button("AssistedRebootButton", QStringLiteral("Перезапустить"), false), 0, 2);
    status->addWidget(button("AssistedTransferButton", QStringLiteral("Передать"), false), 1, 2);
    status->setColumnStretch(1, 1);
    // The stretch gives the status block the spare width, so the 0x63 and 0x64 groups stay narrow.
    flags->addLayout(status, 1);
    auto* receiver = new QVBoxLayout;
    receiver->addWidget(group(QStringLiteral("0x62"), x62));
    receiver->addLayout(flags);

    auto* order = new QGridLayout;
    QStringList ids;
    // The choices are built once and offered in each box. sendOrderText() makes both these texts
    // and the initial one below, so the two match when pickList() selects by text.
    for (const std::uint8_t id : kSendOrderChoices) ids << QString::fromStdString(sendOrderText(id));
    for (int i = 0; i < static_cast<int>(kSendOrderBoxes); ++i) {
        // Names count from 1: i = 4 gives "AssistedSendPriorityComboBox5". The byte array lives
        // until the end of the loop pass, long enough for pickList() to copy the name.
        const QByteArray name = "AssistedSendPriorityComboBox" + QByteArray::number(i + 1);
        // kInitialSendOrder needs at least kSendOrderBoxes entries, as it is indexed by box.
        const QString initial = QString::fromStdString(sendOrderText(kInitialSendOrder[static_cast<std::size_t>(i)]));
        // Boxes run down three rows, then move on by one pair of columns. For i = 4 the row is 1
        // and the pair is 1, so caption №5 goes to column 2 and its list to column 3.
        order->addWidget(caption(QStringLiteral("№%1:").arg(i + 1)), i % 3, (i / 3) * 2);
        order->addWidget(pickList(name.constData(), ids, initial), i % 3, (i / 3) * 2 + 1);
    }

    auto* coordinates = new QGridLayout;
    coordinates->addWidget(caption(QStringLiteral("Широта:")), 0, 0);
    // The mask drops its literals, so MaskEdit::value() returns nine characters: 055°45,123 N
    // reads as "05545123N". Latitude has three degree digits too, so both fields are read by the
    // same positions.
    coordinates->addWidget(named(new MaskEdit(kCoordinateMask), "LatitudeMaskEdit"), 0, 1);
    coordinates->addWidget(caption(QStringLiteral("Долгота:")), 1, 0);
    coordinates->addWidget(named(new MaskEdit(kCoordinateMask), "LongitudeMaskEdit"), 1, 1);
    coordinates->addWidget(caption(QStringLiteral("Высота:")), 2, 0);
    coordinates->addWidget(lineEdit("HeightEdit"), 2, 1);
    coordinates->addWidget(checkBox("UseServerCoordinatesCheckBox", QStringLiteral("Использовать данные сервера")), 3,
                           0, 1, 2);

    auto* time = new QGridLayout;
    time->addWidget(caption(QStringLiteral("Время:")), 0, 0);
    auto* date = named(new QDateEdit, "DatePicker");
    date->setCalendarPopup(true);
    date->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    time->addWidget(date, 0, 1);
    auto* clock = named(new QTimeEdit, "TimePicker");
    clock->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    time->addWidget(clock, 0, 2);
    // The manual reference date and time are UTC; the line under the pickers says so.
    time->addWidget(caption(QStringLiteral("UTC")), 1, 1, 1, 2, Qt::AlignHCenter);
    time->addWidget(caption(QStringLiteral("Погрешность:")), 2, 0);
    auto* deviation = lineEdit("DeviationEdit");
    deviation->setText(QStringLiteral("0"));
    time->addWidget(deviation, 2, 1);
    time->addWidget(caption(QStringLiteral("сек")), 2, 2);
    time->addWidget(checkBox("UseLocalTimeCheckBox", QStringLiteral("Использовать ПК время")), 3, 0, 1, 3);
    // Ticked at start, unlike the server check box for coordinates above.
    time->addWidget(checkBox("UseServerTimeCheckBox", QStringLiteral("Использовать данные сервера"), true), 4, 0, 1, 3);

    auto* options = new QHBoxLayout;
    options->addWidget(group(QStringLiteral("Порядок отправки"), order));
    options->addWidget(group(QStringLiteral("Опорные координати"), coordinates));
    options->addWidget(group(QStringLiteral("Опорное время"), time));

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(group(QStringLiteral("Приемник"), receiver));
    layout->addLayout(options);
    // Takes up the spare height, so the groups keep to the top of the page.
    layout->addStretch();
    return page;
}

QWidget* diffPage() {
    auto* page = named(new QWidget, "TabSheet2");
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(relayRow("DIFFTransferButton", "DIFFSendProgress", "DIFFSendedBytesCounterLabel",
                               "DIFFReceivedBytesCounterLabel"));
    layout->addWidget(satelliteGrids(QStringLiteral("GPSDIFF"), QStringLiteral("GLONASSDIFF")));
    layout->addStretch();
    return page;
}

QWidget* rtkPage() {
    auto* page = named(new QWidget, "TabSheet3");
    // Row 0 holds the band captions and column 0 the system names, so the four boxes sit where
    // band and system cross.
    auto* signalBoxes = new QGridLayout;
    signalBoxes->addWidget(caption(QStringLiteral("L1:")), 0, 1);
    signalBoxes->addWidget(caption(QStringLiteral("L2:")), 0, 2);
    signalBoxes->addWidget(caption(QStringLiteral("GPS")), 1, 0);
    signalBoxes->addWidget(signalBox("GPSL1CheckBox"), 1, 1);
    signalBoxes->addWidget(signalBox("GPSL2CheckBox"), 1, 2);
    signalBoxes->addWidget(caption(QStringLiteral("GLONASS")), 2, 0);
    signalBoxes->addWidget(signalBox("GLONASSL1CheckBox"), 2, 1);
    signalBoxes->addWidget(signalBox("GLONASSL2CheckBox"), 2, 2);
    auto* messages = new QVBoxLayout;
    // Twelve message numbers in six columns make two rows, 1001 to 1006 and 1007 to 1012.
    messages->addWidget(indicatorGrid(QStringLiteral("RTKMessage"), range(1001, 1012), 6));
    auto* rtcm3 = new QGridLayout;
    rtcm3->addWidget(satelliteGrids(QStringLiteral("GPSRTK"), QStringLiteral("GLONASSRTK")), 0, 0, 1, 2);
    rtcm3->addLayout(signalBoxes, 1, 0);
    rtcm3->addWidget(group(QStringLiteral("Messages"), messages), 1, 1);
    auto* rtcm2 = new QVBoxLayout;
    // These types are not consecutive, so they are listed instead of coming from range(). Five
    // columns keep them in one row, with names such as "RTCM2Type18Label".
    rtcm2->addWidget(indicatorGrid(QStringLiteral("RTCM2Type"), {3, 18, 19, 23, 24}, 5));

    auto* layout = new QVBoxLayout(page);
    layout->addLayout(
        relayRow("RTKTransferButton", "RTKSendProgress", "RTKSendedBytesCounterLabel", "RTKReceivedBytesCounterLabel"));
    layout->addWidget(group(QStringLiteral("RTCM3"), rtcm3));
    layout->addWidget(group(QStringLiteral("RTCM2 messages"), rtcm2));
    layout->addStretch();
    return page;
}

QWidget* binrPage() {
    auto* page = named(new QWidget, "BINR");
    auto* incoming = named(new QListWidget, "BINRInList");
    // Sorting stays on, so a new ID is inserted at its sorted place and the rows after it shift. A
    // row number must not be kept across insertions.
    incoming->setSortingEnabled(true);
    // Several incoming IDs can be selected at once. The outgoing list allows one at a time and is
    // not sorted, so it keeps the order in which its items are placed.
    incoming->setSelectionMode(QAbstractItemView::ExtendedSelection);
    auto* outgoing = named(new QListWidget, "BINROutList");
    outgoing->setSelectionMode(QAbstractItemView::SingleSelection);
    auto* moves = new QVBoxLayout;
    moves->addStretch();
    moves->addWidget(button("BINRIdAddBtn", QStringLiteral(">")));
    moves->addWidget(button("BINRIdAddAllBtn", QStringLiteral(">>")));
    moves->addWidget(button("BINRIdRemBtn", QStringLiteral("<")));
    moves->addWidget(button("BINRIdRemAllBtn", QStringLiteral("<<")));
    moves->addStretch();
    auto* inLayout = new QVBoxLayout;
    inLayout->addWidget(incoming);
    auto* outLayout = new QVBoxLayout;
    outLayout->addWidget(outgoing);
    auto* lists = new QHBoxLayout;
    lists->addWidget(group(QStringLiteral("ID входящих сообщений"), inLayout));
    lists->addLayout(moves);
    lists->addWidget(group(QStringLiteral("ID сообщений на запись"), outLayout));

    auto* layout = new QVBoxLayout(page);
    layout->addLayout(relayRow("BINRTransferButton", "BINRSendProgress", "BINRSendCnt", "BINRGetCnt"));
    // The lists take the spare height themselves, so this page needs no stretch at its end.
    layout->addLayout(lists, 1);
    return page;
}

}  // namespace

// Expects a window that has not been filled yet. The order matters: the font comes first because
// the later measurements use it, the widgets must exist before the spacing and width passes, and
// the final size is taken last.
void buildMainWindowControls(QMainWindow& form) {
    form.setObjectName(QStringLiteral("MainForm"));
    // The version is passed with its length, so it does not depend on a terminating zero.
    form.setWindowTitle(QStringLiteral("Orvix Sat Probe ") +
                        QString::fromLatin1(kBenchVersion.data(), static_cast<qsizetype>(kBenchVersion.size())));
    form.setFont(QFont(QStringLiteral("Tahoma"), 8));

    auto* pages = named(new QTabWidget, "ProtocolsPageControl");
    pages->addTab(assistedPage(), QStringLiteral("Assisted"));
    pages->addTab(diffPage(), QStringLiteral("DIFF"));
    pages->addTab(rtkPage(), QStringLiteral("RTK"));
    pages->addTab(binrPage(), QStringLiteral("BINR"));
    // Index 0 is the Assisted page because it was added first; another order of the addTab() calls
    // would disable a different page.
    pages->setTabEnabled(0, false);

    auto* log = named(new QPlainTextEdit, "Log");
    log->setReadOnly(true);
    log->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Long lines scroll sideways instead of wrapping, so one entry takes one line of the low log.
    log->setLineWrapMode(QPlainTextEdit::NoWrap);

    auto* left = new QVBoxLayout;
    left->addWidget(casterGroup());
    left->addWidget(receiverGroup());
    left->addStretch();
    auto* top = new QHBoxLayout;
    top->addLayout(left);
    top->addWidget(pages, 1);
    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(top);
    layout->addWidget(log);
    form.setCentralWidget(central);

    auto* settings = form.menuBar()->addMenu(QStringLiteral("Настройка"));
    named(settings->addAction(QStringLiteral("Прокси-сервер")), "N3");
    named(settings->addAction(QStringLiteral("Обновления")), "N2");
    named(settings->addAction(QStringLiteral("Монитор потока")), "StreamMonitorItem");
    named(settings->addAction(QStringLiteral("Параметры NTRIP")), "NtripOptionsItem");
    named(settings->addAction(QStringLiteral("Серия TTFF")), "TtffCampaignItem");
    settings->addSeparator();
    named(settings->addAction(QStringLiteral("Воспроизвести файл...")), "PlayFileItem");
    named(settings->addAction(QStringLiteral("Сохранить журнал...")), "SaveLogItem");
    // Checkable, so the menu entry itself shows whether the option is on.
    named(settings->addAction(QStringLiteral("Журнал в файл")), "LogToFileItem")->setCheckable(true);
    auto* help = form.menuBar()->addMenu(QStringLiteral("Справка"));
    named(help->addAction(QStringLiteral("О программе")), "AboutItem");
    // Must come before the passes below, which reach the layouts and fields that exist by then,
    // the dialog's included.
    ntripOptionsForm(form);

    // Tight spacing, as on the designed form.
    for (QLayout* child : form.findChildren<QLayout*>()) {
        // This replaces margins and spacing set earlier by the builders, so an exception has to be
        // made after the loop, as for MNTRow below.
        child->setContentsMargins(4, 2, 4, 2);
        child->setSpacing(3);
    }
    // Room for 18 digits in the current font. findChildren() also matches derived classes, so the
    // limit covers the MaskEdit fields.
    const int editWidth = form.fontMetrics().horizontalAdvance(QStringLiteral("0")) * 18;
    for (QLineEdit* edit : form.findChildren<QLineEdit*>()) edit->setMaximumWidth(editWidth);
    // The mountpoint and its "..." share the width of one field, so the caster group keeps its
    // designed width.
    auto* pick = form.findChild<QToolButton*>(QStringLiteral("MNTPickButton"));
    auto* mountpoint = form.findChild<QLineEdit*>(QStringLiteral("MNTEdit"));
    // The 3 is the spacing set in the loop above. With digits 6 pixels wide and a button of 20,
    // the field gets 108 - 20 - 3 = 85, and 85 + 3 + 20 fills the 108 again.
    mountpoint->setMaximumWidth(editWidth - pick->sizeHint().width() - 3);
    // The loop gave this nested row side margins of 4 and 4, which would make it 8 pixels wider
    // than the fields above it.
    form.findChild<QLayout*>(QStringLiteral("MNTRow"))->setContentsMargins(0, 0, 0, 0);
    // Eight lines of text. A fixed height is also the minimum height, which fitMainWindowToScreen
    // reads back.
    log->setFixedHeight(form.fontMetrics().lineSpacing() * 8);

    // The window keeps one size: the designed 873 x 443 client area, or more where the
    // platform's fonts need it.
    central->setMinimumSize(873, 443);
    // Each dimension is enlarged on its own: a hint of 860 x 470 gives 873 x 470.
    form.setFixedSize(form.sizeHint().expandedTo(QSize(873, 443)));
}

// Works in steps: measure the frame, take height from the log, cut what still does not fit, then
// centre. It can only shrink the window, so a later call with a larger area does not give the log
// its lines back.
void fitMainWindowToScreen(QMainWindow& form, const QRect& available) {
    // The window's frame: the platform's, where it knows it before the window is shown, else the
    // style's title bar and frame stand in for it.
    form.winId();
    // The winId() call above creates the native window before it is shown; until then
    // windowHandle() may be null and there is no frame to ask about.
    QMargins margins = form.windowHandle() ? form.windowHandle()->frameMargins() : QMargins();
    if (margins.isNull()) {
        const QStyle* style = form.style();
        const int border = style->pixelMetric(QStyle::PM_DefaultFrameWidth);
        // The order is left, top, right, bottom, so the title bar's height is added to the top
        // alone.
        margins = QMargins(border, style->pixelMetric(QStyle::PM_TitleBarHeight) + border, border, border);
    }
    const QSize frame(margins.left() + margins.right(), margins.top() + margins.bottom());
    // Keeps the room at 1 x 1 or more, even if the frame is larger than the area.
    const QSize room = (available.size() - frame).expandedTo(QSize(1, 1));
    QSize size = form.size();

    auto* log = form.findChild<QPlainTextEdit*>(QStringLiteral("Log"));
    const int overflow = size.height() - room.height();
    if (overflow > 0 && log) {
        const int smallest = form.fontMetrics().lineSpacing() * 2;
        const int logHeight = log->minimumHeight();  // its fixed height
        // With lines of 13 pixels the log is 104 high and may drop to 26, so it can give up 78. An
        // overflow of 50 is covered in full, leaving 54; of an overflow of 100 it covers 78, and
        // boundedTo() below cuts the other 22. The max() keeps a log that is already lower from
        // growing.
        const int giveUp = std::min(overflow, std::max(0, logHeight - smallest));
        log->setFixedHeight(logHeight - giveUp);
        if (QWidget* central = form.centralWidget())
            central->setMinimumHeight(std::max(0, central->minimumHeight() - giveUp));
        size.setHeight(size.height() - giveUp);
    }
    size = size.boundedTo(room);
    // Comes before setGeometry(), which the previous fixed size would otherwise hold to the old
    // dimensions.
    form.setFixedSize(size);
    // The whole window, frame included, in the middle; the window's own area sits in its frame.
    const QRect outer = QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size + frame, available);
    // setGeometry() places the area inside the frame, hence the shift by the left and top margins.
    // An 884 x 461 window with margins 8, 31, 8, 8 measures 900 x 500 outside; in a 1400 x 800
    // area at the origin its frame starts at (250, 150) and its content at (258, 181).
    form.setGeometry(QRect(outer.topLeft() + QPoint(margins.left(), margins.top()), size));
}

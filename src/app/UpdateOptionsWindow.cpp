/*
 * Edits the update settings in a modal dialog and writes them back when it closes. The constructor
 * builds the widgets, connects their change signals and then fills them from the store through
 * loadOptions. While the user types, the handlers keep the interval box, the key's fingerprint and
 * the server warning in step with the fields. storeOptions, reached through done, gathers the
 * widgets' values again. A check on demand works from the fields and hands the check a callback
 * that opens the download window.
 */
#include "app/UpdateOptionsWindow.h"

#include "app/UpdateDownloadWindow.h"
#include "update/ReleaseKey.h"
#include "update/UpdateSchedule.h"
#include "update/UpdateServer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

UpdateOptionsWindow::UpdateOptionsWindow(const SettingsStore& store, Clock& clock, UpdateCheck& check,
                                         UpdateDownloadWindow& updateDownloadWindow, QWidget* parent)
    : QDialog(parent), store_(store), clock_(clock), check_(check), updateDownloadWindow_(updateDownloadWindow) {
    setObjectName(QStringLiteral("UpdateOptionsForm"));
    setWindowTitle(QStringLiteral("Настройки обновления"));
    setModal(true);

    AutoUpdateCheckBox = new QCheckBox(QStringLiteral("Проверять обновления автоматически"), this);
    AutoUpdateCheckBox->setObjectName(QStringLiteral("AutoUpdateCheckBox"));
    // The checked box and index 0 below are the defaults for a store that holds no such settings:
    // loadOptions changes a widget only when its value is present.
    AutoUpdateCheckBox->setChecked(true);
    UpdateTimeComboBox = new QComboBox(this);
    UpdateTimeComboBox->setObjectName(QStringLiteral("UpdateTimeComboBox"));
    // loadOptions uses the stored upTerms as an index into this list, so reordering or inserting
    // items would change the meaning of settings already stored.
    UpdateTimeComboBox->addItems({QStringLiteral("При каждом запуске"), QStringLiteral("Ежедневно"),
                                  QStringLiteral("Еженедельно"), QStringLiteral("Ежемесячно")});
    UpdateTimeComboBox->setCurrentIndex(0);
    auto* serverLabel = new QLabel(QStringLiteral("Сервер обновлений:"), this);
    UpServerEdit = new QLineEdit(this);
    UpServerEdit->setObjectName(QStringLiteral("UpServerEdit"));
    serverLabel->setBuddy(UpServerEdit);
    UpServerWarningLabel = new QLabel(QString::fromUtf8(kUnprotectedServerText), this);
    UpServerWarningLabel->setObjectName(QStringLiteral("UpServerWarningLabel"));
    UpServerWarningLabel->setWordWrap(true);
    UpServerWarningLabel->setVisible(false);
    auto* keyLabel = new QLabel(QStringLiteral("Ключ подписи обновлений (пусто: встроенный):"), this);
    ReleaseKeyEdit = new QLineEdit(this);
    ReleaseKeyEdit->setObjectName(QStringLiteral("ReleaseKeyEdit"));
    keyLabel->setBuddy(ReleaseKeyEdit);
    ReleaseKeyFingerprintLabel = new QLabel(this);
    ReleaseKeyFingerprintLabel->setObjectName(QStringLiteral("ReleaseKeyFingerprintLabel"));
    ReleaseKeyFingerprintLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* Button1 = new QPushButton(QStringLiteral("Применить"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    auto* Button2 = new QPushButton(QStringLiteral("Проверить обновления"), this);
    Button2->setObjectName(QStringLiteral("Button2"));

    // A programmatic change of the check box runs its handler too.
    connect(AutoUpdateCheckBox, &QCheckBox::toggled, this, &UpdateOptionsWindow::applyAutoUpdateChoice);
    // The two line edits report programmatic changes as well as typing, so setText in loadOptions
    // also runs these handlers.
    connect(UpServerEdit, &QLineEdit::textChanged, this, &UpdateOptionsWindow::showServerProtection);
    connect(ReleaseKeyEdit, &QLineEdit::textChanged, this, &UpdateOptionsWindow::showKeyFingerprint);
    connect(Button1, &QPushButton::clicked, this, &UpdateOptionsWindow::closeOptions);
    connect(Button2, &QPushButton::clicked, this, &UpdateOptionsWindow::checkForUpdateNow);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(AutoUpdateCheckBox);
    layout->addWidget(UpdateTimeComboBox);
    layout->addWidget(serverLabel);
    layout->addWidget(UpServerEdit);
    layout->addWidget(UpServerWarningLabel);
    layout->addWidget(keyLabel);
    layout->addWidget(ReleaseKeyEdit);
    layout->addWidget(ReleaseKeyFingerprintLabel);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Button2);
    buttons->addStretch();
    buttons->addWidget(Button1);
    layout->addLayout(buttons);

    // Comes last because it touches the widgets and runs their handlers, which read the labels and
    // the combo box created above.
    loadOptions();
}

void UpdateOptionsWindow::loadOptions() {
    const UpdateOptions stored = store_.ReadUpdateOptions();
    // Any non-zero value counts as on.
    if (stored.upOptions) AutoUpdateCheckBox->setChecked(*stored.upOptions != 0);
    if (stored.upTerms) UpdateTimeComboBox->setCurrentIndex(*stored.upTerms);
    if (stored.upServer) UpServerEdit->setText(*stored.upServer);
    if (stored.upKey) ReleaseKeyEdit->setText(*stored.upKey);
    // The setters above signal only a real change: a stored "on" equals the default and emits
    // nothing, and an absent setting calls no setter. The explicit calls bring the dependent
    // widgets to the right state in those cases too.
    applyAutoUpdateChoice();
    showKeyFingerprint();
    showServerProtection();
}

// Only greys the interval out. Its index stays, and storeOptions passes it on even while automatic
// checks are off.
void UpdateOptionsWindow::applyAutoUpdateChoice() { UpdateTimeComboBox->setEnabled(AutoUpdateCheckBox->isChecked()); }

void UpdateOptionsWindow::showKeyFingerprint() {
    const QString typed = ReleaseKeyEdit->text().trimmed();
    const std::optional<ReleaseKey> key = releaseKeyFromSetting(typed.toStdString());
    // This text stands unless the field parses as a key, so the label never keeps the fingerprint
    // of an earlier text.
    QString shown = QStringLiteral("Ключ не распознан: сохранен не будет");
    // A key obtained from an empty field is announced as the built-in one. The field is trimmed
    // first, so spaces alone count as empty.
    if (key && typed.isEmpty())
        shown =
            QStringLiteral("Встроенный ключ, отпечаток %1").arg(QString::fromStdString(releaseKeyFingerprint(*key)));
    else if (key)
        shown = QStringLiteral("Отпечаток ключа: %1").arg(QString::fromStdString(releaseKeyFingerprint(*key)));
    ReleaseKeyFingerprintLabel->setText(shown);
}

void UpdateOptionsWindow::showServerProtection() {
    // setVisible(true) on a child of a hidden window would show nothing yet: the hidden flag is
    // what the window shows when it comes up.
    UpServerWarningLabel->setHidden(!updateServerUnprotected(UpServerEdit->text()));
}

// Stores nothing itself: close leads through QDialog's reject to done, which does the storing.
void UpdateOptionsWindow::closeOptions() { close(); }

void UpdateOptionsWindow::checkForUpdateNow() {
    // Takes the texts as they stand in the fields, so an address or key can be tried before it is
    // stored. The callback captures this window, which must therefore still exist when it is
    // called; exec then holds the callback until the download window closes.
    check_.ManualUpdateCheck(UpServerEdit->text(), ReleaseKeyEdit->text(), [this] { updateDownloadWindow_.exec(); });
}

void UpdateOptionsWindow::storeOptions() {
    // The schedule is worked out afresh at every close, with the local time of that moment as one
    // of its inputs, even if the user changed nothing.
    const UpdateSchedule schedule =
        scheduleToStore(AutoUpdateCheckBox->isChecked(), UpdateTimeComboBox->currentIndex(), clock_.localNow());
    UpdateOptions options;
    options.upOptions = schedule.upOptions;
    options.upTerms = schedule.upTerms;
    options.upDate = schedule.upDate;
    options.upServer = UpServerEdit->text().trimmed();
    // A text that is not a key is not stored: the key stored before stays. The stored key
    // applies from the next check on; a check on demand takes the field's.
    const QString key = ReleaseKeyEdit->text().trimmed();
    if (releaseKeyFromSetting(key.toStdString())) options.upKey = key;
    store_.WriteUpdateOptions(options);
}

void UpdateOptionsWindow::done(int result) {
    // Stores before the base class ends the dialog, so the new options are already written when
    // exec returns to its caller.
    storeOptions();
    QDialog::done(result);
}

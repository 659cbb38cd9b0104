/*
 * Builds the update settings dialog, fills it from the settings store and writes it back when the
 * dialog ends. The constructor sets defaults, connects the handlers and then lets FormCreate()
 * replace the defaults with whatever is stored. Both buttons work on the fields as they stand:
 * Button1 closes the window, which saves through done() and FormClose(), and Button2 starts a
 * manual check without saving first.
 */
#include "update/UpOptions.h"

#include "update/UpdateSchedule.h"
#include "update/UpdateU.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TUpdateOptionsForm::TUpdateOptionsForm(const SettingsStore& store, Clock& clock, UpdateCheck& check,
                                       TUpdateForm& updateForm, QWidget* parent)
    : QDialog(parent), store_(store), clock_(clock), check_(check), updateForm_(updateForm) {
    setObjectName(QStringLiteral("UpdateOptionsForm"));
    setWindowTitle(QStringLiteral("Настройки обновления"));
    setModal(true);

    AutoUpdateCheckBox = new QCheckBox(QStringLiteral("Проверять обновления автоматически"), this);
    AutoUpdateCheckBox->setObjectName(QStringLiteral("AutoUpdateCheckBox"));
    AutoUpdateCheckBox->setChecked(true);
    UpdateTimeComboBox = new QComboBox(this);
    UpdateTimeComboBox->setObjectName(QStringLiteral("UpdateTimeComboBox"));
    // The order of the entries matters: FormCreate() selects one by the stored upTerms, and
    // FormClose() passes the index to ScheduleToStore().
    UpdateTimeComboBox->addItems({QStringLiteral("При каждом запуске"), QStringLiteral("Ежедневно"),
                                  QStringLiteral("Еженедельно"), QStringLiteral("Ежемесячно")});
    UpdateTimeComboBox->setCurrentIndex(0);
    auto* serverLabel = new QLabel(QStringLiteral("Сервер обновлений:"), this);
    UpServerEdit = new QLineEdit(this);
    UpServerEdit->setObjectName(QStringLiteral("UpServerEdit"));
    serverLabel->setBuddy(UpServerEdit);
    auto* Button1 = new QPushButton(QStringLiteral("Применить"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    auto* Button2 = new QPushButton(QStringLiteral("Проверить обновления"), this);
    Button2->setObjectName(QStringLiteral("Button2"));

    // A programmatic change of the check box runs its handler too.
    connect(AutoUpdateCheckBox, &QCheckBox::toggled, this, &TUpdateOptionsForm::AutoUpdateCheckBoxClick);
    connect(Button1, &QPushButton::clicked, this, &TUpdateOptionsForm::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TUpdateOptionsForm::Button2Click);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(AutoUpdateCheckBox);
    layout->addWidget(UpdateTimeComboBox);
    layout->addWidget(serverLabel);
    layout->addWidget(UpServerEdit);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Button2);
    buttons->addStretch();
    buttons->addWidget(Button1);
    layout->addLayout(buttons);

    FormCreate();
}

void TUpdateOptionsForm::FormCreate() {
    const UpdateOptions stored = store_.ReadUpdateOptions();
    // A value missing from the store leaves the constructor's default; any number but 0 ticks the
    // box.
    if (stored.upOptions) AutoUpdateCheckBox->setChecked(*stored.upOptions != 0);
    if (stored.upTerms) UpdateTimeComboBox->setCurrentIndex(*stored.upTerms);
    if (stored.upServer) UpServerEdit->setText(*stored.upServer);
    // toggled is sent only on a change, so a stored 1 over the ticked default would not run the
    // handler; the direct call sets the list's state in either case.
    AutoUpdateCheckBoxClick();
}

void TUpdateOptionsForm::AutoUpdateCheckBoxClick() { UpdateTimeComboBox->setEnabled(AutoUpdateCheckBox->isChecked()); }

void TUpdateOptionsForm::Button1Click() { close(); }

void TUpdateOptionsForm::Button2Click() {
    check_.ManualUpdateCheck(UpServerEdit->text(), [this] { updateForm_.exec(); });
}

void TUpdateOptionsForm::FormClose() {
    // The schedule is worked out anew at every close, from the two controls and the local time of
    // closing.
    const UpdateSchedule schedule =
        ScheduleToStore(AutoUpdateCheckBox->isChecked(), UpdateTimeComboBox->currentIndex(), clock_.localNow());
    UpdateOptions options;
    options.upOptions = schedule.upOptions;
    options.upTerms = schedule.upTerms;
    options.upDate = schedule.upDate;
    options.upServer = UpServerEdit->text().trimmed();
    store_.WriteUpdateOptions(options);
}

void TUpdateOptionsForm::done(int result) {
    // QDialog routes accept(), reject() and the closing of a visible window through done(), so
    // this one place saves for all of them. The result is not consulted: leaving with Escape
    // stores the settings as well.
    FormClose();
    QDialog::done(result);
}

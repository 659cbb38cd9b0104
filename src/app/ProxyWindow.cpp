/*
 * Builds the proxy window in code and reads its fields on demand. Both the caller's
 * proxySettings() and the button's applyProxySettings() go through readProxyFields, so they judge
 * the same texts alike. The apply path writes into the caller's optional through the reference
 * http_, which must therefore outlive the window.
 */
#include "app/ProxyWindow.h"

#include "app/HandlerGuard.h"
#include "app/HostEdit.h"
#include "caster/ProxyFields.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <stdexcept>

ProxyWindow::ProxyWindow(std::optional<Proxy>& http, Prompt& prompt, QWidget* parent)
    : QDialog(parent), http_(http), prompt_(prompt) {
    setObjectName(QStringLiteral("ProxForm"));
    setWindowTitle(QStringLiteral("Настройка прокси-сервера"));
    setModal(true);

    // Four numbers in the address mask, or a host name, as the caster's address field takes them.
    ProxyIPMaskEdit = new HostEdit(this);
    ProxyIPMaskEdit->setObjectName(QStringLiteral("ProxyIPMaskEdit"));
    ProxyPortEdit = new QLineEdit(this);
    ProxyPortEdit->setObjectName(QStringLiteral("ProxyPortEdit"));
    ProxyUsernameEdit = new QLineEdit(this);
    ProxyUsernameEdit->setObjectName(QStringLiteral("ProxyUsernameEdit"));
    ProxyPasswordEdit = new QLineEdit(this);
    ProxyPasswordEdit->setObjectName(QStringLiteral("ProxyPasswordEdit"));
    ProxyPasswordEdit->setEchoMode(QLineEdit::Password);
    EnableProxyCheckBox = new QCheckBox(QStringLiteral("Использовать прокси-сервер"), this);
    EnableProxyCheckBox->setObjectName(QStringLiteral("EnableProxyCheckBox"));
    auto* apply = new QPushButton(QStringLiteral("Применить"), this);
    apply->setObjectName(QStringLiteral("ProxyApplyButton"));
    // applyProxySettings throws on a wrong field, and an exception must not leave a Qt slot, so
    // the call goes through runGuarded.
    connect(apply, &QPushButton::clicked, this, [this] { runGuarded(prompt_, [this] { applyProxySettings(); }); });

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("IP:"), ProxyIPMaskEdit);
    fields->addRow(QStringLiteral("Порт:"), ProxyPortEdit);
    fields->addRow(QStringLiteral("Логин:"), ProxyUsernameEdit);
    fields->addRow(QStringLiteral("Пароль:"), ProxyPasswordEdit);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(EnableProxyCheckBox);
    layout->addWidget(apply, 0, Qt::AlignRight);
    // The fixed numbers are a lower limit, and larger contents win: a size hint of 400 by 140
    // gives a window of 400 by 158.
    resize(qMax(365, sizeHint().width()), qMax(158, sizeHint().height()));
}

ProxySettings ProxyWindow::proxySettings() const {
    return readProxyFields({EnableProxyCheckBox->isChecked(), ProxyIPMaskEdit->value().toStdString(),
                            ProxyPortEdit->text().toStdString(), ProxyUsernameEdit->text().toStdString(),
                            ProxyPasswordEdit->text().toStdString()});
}

void ProxyWindow::applyProxySettings() {
    // The window closes before the fields are judged, so it is gone even when the throw below
    // follows. Closing hides the widgets without destroying them, as the constructor sets no
    // delete-on-close, and their texts can still be read.
    close();
    if (!EnableProxyCheckBox->isChecked()) return;
    ProxySettings settings = proxySettings();
    if (!settings.proxy) throw std::invalid_argument(settings.problem);
    http_ = std::move(settings.proxy);
}

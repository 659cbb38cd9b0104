// ProxyWindow: the proxy settings window. Its five fields, as they stand, are the proxy the
// caster link uses at every connect (its address four numbers or a host name); "Применить"
// hands the same proxy to the HTTP client of the update check. Both read the fields one way.
#pragma once

#include "platform/Prompt.h"
#include "platform/ProxySettings.h"
#include "platform/Prompt.h"

#include <QDialog>

class HostEdit;
class QCheckBox;
class QLineEdit;

class ProxyWindow : public QDialog {
    Q_OBJECT
public:
    ProxyWindow(std::optional<Proxy>& http, Prompt& prompt, QWidget* parent = nullptr);

    // The fields as they stand, whether or not they were applied.
    ProxySettings proxySettings() const;

    // Closes the window; with "Использовать прокси-сервер" checked the HTTP client gets the
    // proxy, or, when a field is wrong, keeps the one it had and the problem is thrown.
    void applyProxySettings();

private:
    std::optional<Proxy>& http_;
    Prompt& prompt_;
    HostEdit* ProxyIPMaskEdit;
    QLineEdit* ProxyPortEdit;
    QLineEdit* ProxyUsernameEdit;
    QLineEdit* ProxyPasswordEdit;
    QCheckBox* EnableProxyCheckBox;
};

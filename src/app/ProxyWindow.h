// ProxyWindow: the proxy settings window. Its five fields, as they stand, are the proxy the
// caster link uses at every connect (its address four numbers or a host name); "Применить"
// hands them to the HTTP client of the update check.
#pragma once

#include "caster/ProxySettings.h"
#include "platform/HttpProxy.h"
#include "platform/Prompt.h"

#include <QDialog>

class HostEdit;
class QCheckBox;
class QLineEdit;

class ProxyWindow : public QDialog {
    Q_OBJECT
public:
    ProxyWindow(HttpProxy& http, Prompt& prompt, QWidget* parent = nullptr);

    // The fields as they stand, whether or not they were applied.
    ProxySettings proxySettings() const;

    void applyProxySettings();

private:
    HttpProxy& http_;
    Prompt& prompt_;
    HostEdit* ProxyIPMaskEdit;
    QLineEdit* ProxyPortEdit;
    QLineEdit* ProxyUsernameEdit;
    QLineEdit* ProxyPasswordEdit;
    QCheckBox* EnableProxyCheckBox;
};

// UpdateOptionsWindow: the window that sets whether and how often the bench checks for a newer
// release, at which update server (an address typed with "http://" is said to be unprotected)
// and with which release key (an organisation's own, shown by its fingerprint, or the built-in
// one), stores that when it closes, and checks on demand.
#pragma once

#include "platform/Clock.h"
#include "platform/SettingsStore.h"
#include "update/UpdateCheck.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class UpdateDownloadWindow;

class UpdateOptionsWindow : public QDialog {
    Q_OBJECT
public:
    static constexpr const char* kUnprotectedServerText =
        "Связь с сервером обновлений по http не защищена: используйте https";

    UpdateOptionsWindow(const SettingsStore& store, Clock& clock, UpdateCheck& check,
                        UpdateDownloadWindow& updateDownloadWindow, QWidget* parent = nullptr);

    void loadOptions();
    void applyAutoUpdateChoice();
    // Shows the fingerprint of the key the key field names, or that it names none.
    void showKeyFingerprint();
    // Says, while the server's address is an http one, that the link is not protected.
    void showServerProtection();
    void closeOptions();
    void checkForUpdateNow();
    void storeOptions();

    // Every way the window closes (its buttons, the close box, Esc) stores the options.
    void done(int result) override;

private:
    const SettingsStore& store_;
    Clock& clock_;
    UpdateCheck& check_;
    UpdateDownloadWindow& updateDownloadWindow_;
    QCheckBox* AutoUpdateCheckBox;
    QComboBox* UpdateTimeComboBox;
    QLineEdit* UpServerEdit;
    QLabel* UpServerWarningLabel;
    QLineEdit* ReleaseKeyEdit;
    QLabel* ReleaseKeyFingerprintLabel;
};

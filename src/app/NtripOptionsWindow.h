// The window of the caster connection's NTRIP options (protocol version, the GGA report). It
// closes, by its button, the window frame or Escape, only when its owner agrees: what is typed
// in it must be usable, or the owner says what is wrong and the window stays open.
#pragma once

#include <QDialog>

#include <functional>

class NtripOptionsWindow : public QDialog {
    Q_OBJECT
public:
    explicit NtripOptionsWindow(QWidget* parent = nullptr);

    // Asked whenever the window is about to close; true lets it close.
    void setCloseQuery(std::function<bool()> query) { closeQuery_ = std::move(query); }

    // Every way a dialog closes ends here (a close event rejects the dialog first).
    void done(int result) override;

private:
    std::function<bool()> closeQuery_;
};

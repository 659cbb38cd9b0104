// UpdateDownloadWindow: the window that downloads an accepted release, showing its progress, and closes
// with "Завершить". Every showing starts the download of the archive the believed release manifest
// names.
#pragma once

#include "update/ReleaseDownload.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

class UpdateDownloadWindow : public QDialog {
    Q_OBJECT
public:
    UpdateDownloadWindow(const std::optional<Proxy>& http, Prompt& prompt, UpdateCheck& check,
                         ReleaseDownload::ArchiveOpener opener, QWidget* parent = nullptr);

    ReleaseDownload& download() { return download_; }

    void startDownload();
    void finishDownload();

    // Closing the window while the download runs ends it as failed.
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showProgress(qint64 received, std::optional<qint64> total);

    ReleaseDownload download_;
    QProgressBar* ProgressBar1;
    QLabel* UploadProgressLabel;
    QLabel* UploadBytesLabel;
    QPushButton* FinishButton;
};

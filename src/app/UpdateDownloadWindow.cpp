/*
 * Runs a release download inside a modal dialog and mirrors its progress. Showing the window
 * queues startDownload; the download's progress callback refreshes the bar and labels, and its
 * completion callback enables the finish button on success. Finishing goes through close and then
 * done, which stops the download before the dialog ends.
 */
#include "app/UpdateDownloadWindow.h"

#include "update/DownloadProgress.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

UpdateDownloadWindow::UpdateDownloadWindow(const std::optional<Proxy>& http, Prompt& prompt, UpdateCheck& check,
                                           ReleaseDownload::ArchiveOpener opener, QWidget* parent)
    : QDialog(parent), download_(http, prompt, check, std::move(opener)) {
    setObjectName(QStringLiteral("UpdateForm"));
    setWindowTitle(QStringLiteral("Update Window"));
    setModal(true);

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    UploadProgressLabel = new QLabel(this);
    UploadProgressLabel->setObjectName(QStringLiteral("UploadProgressLabel"));
    UploadBytesLabel = new QLabel(QStringLiteral("Bytes : "), this);
    UploadBytesLabel->setObjectName(QStringLiteral("UploadBytesLabel"));
    FinishButton = new QPushButton(QStringLiteral("Завершить"), this);
    FinishButton->setObjectName(QStringLiteral("FinishButton"));
    // Only the completion callback in startDownload enables the button, and only when the download
    // succeeded.
    FinishButton->setEnabled(false);
    connect(FinishButton, &QPushButton::clicked, this, &UpdateDownloadWindow::finishDownload);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ProgressBar1);
    auto* labels = new QHBoxLayout;
    labels->addWidget(UploadProgressLabel);
    labels->addStretch();
    labels->addWidget(UploadBytesLabel);
    layout->addLayout(labels);
    layout->addWidget(FinishButton, 0, Qt::AlignRight);
    resize(qMax(360, sizeHint().width()), sizeHint().height());
}

void UpdateDownloadWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // After the window has come up, so that it paints while the download runs.
    QTimer::singleShot(0, this, &UpdateDownloadWindow::startDownload);
}

void UpdateDownloadWindow::startDownload() {
    // A window can get another show event while a download is still running; that one must not
    // start a second download.
    if (download_.busy()) return;
    const bool started =
        download_.Start([this](qint64 received, std::optional<qint64> total) { showProgress(received, total); },
                        [this](bool ok) {
                            if (ok) FinishButton->setEnabled(true);
                        });
    // Resets the bar and labels to zero with an unknown total. A refused start leaves them as they
    // were.
    if (started) showProgress(0, std::nullopt);
}

void UpdateDownloadWindow::showProgress(qint64 received, std::optional<qint64> total) {
    const DownloadProgress shown = showDownloadProgress(received, total);
    // The range goes first: QProgressBar ignores a value outside its current range, so a position
    // above the previous maximum would be lost.
    ProgressBar1->setRange(0, shown.barMaximum);
    ProgressBar1->setValue(shown.barPosition);
    UploadProgressLabel->setText(QString::fromStdString(shown.percentText));
    UploadBytesLabel->setText(QString::fromStdString(shown.bytesText));
}

void UpdateDownloadWindow::finishDownload() {
    FinishButton->setEnabled(false);
    // QDialog turns close into reject, so done runs with Rejected even after a successful
    // download. A caller of exec can't tell success from its result.
    close();
}

void UpdateDownloadWindow::done(int result) {
    // Runs on every way out, including after a finished download, and before the base class hides
    // the window and lets exec return.
    download_.Abort();
    QDialog::done(result);
}

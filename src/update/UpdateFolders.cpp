/*
 * Holds three paths fixed at construction and tests the program folder's writability on each
 * archiveFolder() call, so a change of permissions shows in the next answer.
 */
#include "update/UpdateFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

UpdateFolders::UpdateFolders(QString programFolder, QString dataFolder, QString downloadFolder)
    : programFolder_(std::move(programFolder)),
      dataFolder_(std::move(dataFolder)),
      downloadFolder_(std::move(downloadFolder)) {}

UpdateFolders UpdateFolders::ForThisProgram() {
    QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    // Qt returns an empty string when it cannot determine the location; the home folder then
    // stands in.
    if (downloads.isEmpty()) downloads = QDir::homePath();
    return UpdateFolders(
        QCoreApplication::applicationDirPath(),
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/OrvixSatProbe"),
        downloads);
}

bool UpdateFolders::programFolderWritable() const {
    const QFileInfo folder(programFolder_);
    // An empty path, a missing folder or a plain file fails here and sends the archive to the
    // download folder.
    return !programFolder_.isEmpty() && folder.isDir() && folder.isWritable();
}

QString UpdateFolders::archiveFolder() const { return programFolderWritable() ? programFolder_ : downloadFolder_; }

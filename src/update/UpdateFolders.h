// Where the update files go: the version file "config.ini" and the release archive are kept in
// the program's folder when the program may write there; an installed program's folder
// (/usr/bin) is not writable, so then the version file goes to the user's data folder and the
// archive to the user's download folder.
#pragma once

#include <QString>

class UpdateFolders {
public:
    UpdateFolders(QString programFolder, QString dataFolder, QString downloadFolder);
    // The folders of this program and user.
    static UpdateFolders ForThisProgram();

    // The version file's full path.
    QString versionFile() const;
    // The folder the archive is saved in.
    QString archiveFolder() const;
    // The user's data folder of the bench, which also keeps the history of TTFF series.
    const QString& dataFolder() const { return dataFolder_; }

private:
    bool programFolderWritable() const;

    QString programFolder_;
    QString dataFolder_;
    QString downloadFolder_;
};

// Where a downloaded release goes: into the program's folder when the program may write there;
// an installed program's folder (/usr/bin) is not writable, so then into the user's download
// folder. The user's data folder of the bench is named here too.
#pragma once

#include <QString>

class UpdateFolders {
public:
    UpdateFolders(QString programFolder, QString dataFolder, QString downloadFolder);
    // The folders of this program and user.
    static UpdateFolders ForThisProgram();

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

// A home of its own for a satprobe run: HOME and the XDG data and config folders point into a
// temporary folder, so the history's default SQLite file and the settings store are the test's.
#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

#include <string>

struct IsolatedHome {
    QTemporaryDir dir;

    QProcessEnvironment environment() const {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), dir.path());
        environment.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
        return environment;
    }
    // Where satprobe's history lands with this environment.
    std::string historyFile() const {
        return dir.filePath(QStringLiteral("data/OrvixSatProbe/ttff-history.sqlite")).toStdString();
    }
    QString file(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
};

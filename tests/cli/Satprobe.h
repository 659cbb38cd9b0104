// Runs the satprobe program as a child process, as a lab script would, and keeps what it left:
// the exit status, stdout and stderr.
#pragma once

#include <QProcess>
#include <QStringList>

#include <string>

struct SatprobeRun {
    int exitCode = -1;
    bool crashed = false;
    std::string out;
    std::string err;
};

inline SatprobeRun runSatprobe(const QStringList& arguments,
                               const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(SATPROBE_PROGRAM), arguments);
    SatprobeRun run;
    if (!process.waitForStarted(30000)) return run;
    process.closeWriteChannel();
    // No deadline of our own: CTest's timeout ends a run that hangs.
    process.waitForFinished(-1);
    run.crashed = process.exitStatus() != QProcess::NormalExit;
    run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput().toStdString();
    run.err = process.readAllStandardError().toStdString();
    return run;
}

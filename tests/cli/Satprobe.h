// Runs the satprobe program as a child process, as a lab script would, and keeps what it left:
// the exit status, stdout and stderr.
#pragma once

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

struct SatprobeRun {
    int exitCode = -1;
    bool crashed = false;
    std::string out;
    std::string err;
};

// What satprobe printed, line by line.
inline std::vector<std::string> outputLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The whole of a file satprobe wrote, or nothing when it cannot be read.
inline std::string fileText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll().toStdString();
}

// The test's environment with the caster's password in it, so that satprobe has none to ask for.
inline QProcessEnvironment environmentWithPassword() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("SATPROBE_PASSWORD"), QStringLiteral("pass"));
    return environment;
}

// A run refused as every error is: exit status 2 without a crash, one line on stderr that names
// the program, and nothing on stdout.
inline testing::AssertionResult refusedWithOneLine(const SatprobeRun& run) {
    if (run.crashed) return testing::AssertionFailure() << "crashed; stderr: " << run.err;
    if (run.exitCode != 2)
        return testing::AssertionFailure() << "exit status " << run.exitCode << "; stderr: " << run.err;
    if (std::count(run.err.begin(), run.err.end(), '\n') != 1 || !run.err.ends_with('\n') ||
        !run.err.starts_with("satprobe"))
        return testing::AssertionFailure() << "stderr is not one line naming satprobe: " << run.err;
    if (!run.out.empty()) return testing::AssertionFailure() << "stdout: " << run.out;
    return testing::AssertionSuccess();
}

// Runs satprobe in a session of its own, without a controlling terminal, as a CI job or a cron
// job runs it: whatever terminal the tests were started from, satprobe never asks on it.
inline void withoutTerminal(QProcess& process) {
    process.setChildProcessModifier([] { ::setsid(); });
}

inline SatprobeRun runSatprobe(const QStringList& arguments,
                               const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
    QProcess process;
    process.setProcessEnvironment(environment);
    withoutTerminal(process);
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

// satprobe running beside the test, for commands that go on until they are stopped: the test
// lets the event loop run while it plays the peers, reads what came out so far, and ends the run
// as a user would, with SIGTERM.
class SatprobeProcess {
public:
    explicit SatprobeProcess(const QStringList& arguments,
                             const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
        process_.setProcessEnvironment(environment);
        withoutTerminal(process_);
        QObject::connect(&process_, &QProcess::readyReadStandardOutput, &process_,
                         [this] { out_ += process_.readAllStandardOutput().toStdString(); });
        process_.start(QStringLiteral(SATPROBE_PROGRAM), arguments);
        process_.waitForStarted(30000);
        process_.closeWriteChannel();
    }
    ~SatprobeProcess() {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(-1);
        }
    }
    SatprobeProcess(const SatprobeProcess&) = delete;
    SatprobeProcess& operator=(const SatprobeProcess&) = delete;

    // What it printed on stdout so far.
    const std::string& out() const { return out_; }
    bool running() const { return process_.state() == QProcess::Running; }

    // SIGTERM, then waits for the end: what it left.
    SatprobeRun stop() {
        process_.terminate();
        return finish();
    }
    // Waits for the end of a run that ends on its own.
    SatprobeRun finish() {
        process_.waitForFinished(-1);
        SatprobeRun run;
        run.crashed = process_.exitStatus() != QProcess::NormalExit;
        run.exitCode = process_.exitCode();
        out_ += process_.readAllStandardOutput().toStdString();
        run.out = out_;
        run.err = process_.readAllStandardError().toStdString();
        return run;
    }

private:
    QProcess process_;
    std::string out_;
};

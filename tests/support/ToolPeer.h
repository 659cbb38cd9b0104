// One of the project's own peer programs (tools/: the receiver simulator, the assistance caster)
// run by a test for its duration: its first output line is what it offers (a port path, a TCP
// port), every later line is collected for the test to look at.
#pragma once

#include <QProcess>
#include <QTest>

#include <string>
#include <vector>

class ToolPeer {
public:
    explicit ToolPeer(const char* tool) { process_.setProgram(QStringLiteral(BENCH_TOOLS_DIR "/") + tool); }
    ~ToolPeer() {
        if (process_.state() == QProcess::NotRunning) return;
        process_.kill();
        process_.waitForFinished(3000);
    }

    // Starts the program and waits for its first line; false when it gives none.
    bool start(const QStringList& arguments) {
        process_.setArguments(arguments);
        process_.start();
        if (!process_.waitForStarted(5000)) return false;
        return QTest::qWaitFor([&] { return !lines().empty(); }, 5000);
    }

    // The first line: what the program offers.
    std::string offer() { return lines().empty() ? std::string() : lines().front(); }

    // Every line printed so far.
    const std::vector<std::string>& lines() {
        buffer_ += process_.readAllStandardOutput().toStdString();
        for (std::size_t end; (end = buffer_.find('\n')) != std::string::npos;) {
            lines_.push_back(buffer_.substr(0, end));
            buffer_.erase(0, end + 1);
        }
        return lines_;
    }

    // Waits, with the event loop running, until the program has printed `count` lines.
    bool waitForLines(std::size_t count, int milliseconds = 10000) {
        return QTest::qWaitFor([&] { return lines().size() >= count; }, milliseconds);
    }

private:
    QProcess process_;
    std::string buffer_;
    std::vector<std::string> lines_;
};

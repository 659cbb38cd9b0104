// scripts/demo.sh brought up and torn down with the bench replaced by a short-lived command: the
// caster, the assistance caster and the simulator run while it runs, the bench finds the fields
// and the simulator's port, and nothing the script started is left once it exits.
#include "support/SharedData.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <csignal>
#include <map>
#include <set>

namespace {

// Pids of every process below `root` in a `ps -eo pid=,ppid=,comm=` listing, with their names.
std::map<int, QString> descendants(const QString& listing, int root) {
    std::multimap<int, std::pair<int, QString>> children;
    for (const QString& line : listing.split('\n', Qt::SkipEmptyParts)) {
        const QStringList fields = line.simplified().split(' ');
        if (fields.size() >= 3) children.insert({fields[1].toInt(), {fields[0].toInt(), fields[2]}});
    }
    std::map<int, QString> found;
    std::vector<int> todo{root};
    while (!todo.empty()) {
        const int parent = todo.back();
        todo.pop_back();
        auto [from, to] = children.equal_range(parent);
        for (auto it = from; it != to; ++it) {
            found[it->second.first] = it->second.second;
            todo.push_back(it->second.first);
        }
    }
    return found;
}

bool alive(int pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return false;
    return !stat.readAll().contains(") Z ");  // a zombie has ended
}

TEST(DemoScript, StartsThePeersHandsTheBenchItsFieldsAndLeavesNothingBehind) {
    REQUIRE_SHARED_DATA(recording, "rtcm3_msm7_GMSD7_first190k.rtcm3");
    if (QStandardPaths::findExecutable("str2str").isEmpty()) GTEST_SKIP() << "str2str (rtklib) is not installed";
    const QString tools = QStringLiteral(BENCH_TOOLS_DIR);
    if (!QFile::exists(tools + "/receiver-simulator") || !QFile::exists(tools + "/assistance-caster"))
        GTEST_SKIP() << "the simulator and the assistance caster are not built";

    QTemporaryDir out;
    const QString bench = out.filePath(QStringLiteral("bench.sh"));
    {
        QFile script(bench);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // Waits for the caster to take connections, then records what the bench would see.
        script.write(QStringLiteral("#!/bin/sh\n"
                                    "sleep 1\n"
                                    "ps -eo pid=,ppid=,comm= > '%1/ps'\n"
                                    "printf '%s' \"$ORVIX_SERIAL_PORTS\" > '%1/ports'\n"
                                    "cp \"$XDG_CONFIG_HOME/OrvixSatProbe/settings.ini\" '%1/settings.ini'\n")
                         .arg(out.path())
                         .toUtf8());
        script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
    }

    QProcess demo;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DEMO_BENCH"), bench);
    env.insert(QStringLiteral("DEMO_SKIP_SETUP"), QStringLiteral("1"));
    env.insert(QStringLiteral("BENCH_BUILD"), QDir(tools).absoluteFilePath(QStringLiteral("..")));
    demo.setProcessEnvironment(env);
    demo.setProcessChannelMode(QProcess::MergedChannels);
    demo.start(QStringLiteral(BENCH_SOURCE_DIR "/scripts/demo.sh"));
    ASSERT_TRUE(demo.waitForStarted());
    const int scriptPid = static_cast<int>(demo.processId());
    ASSERT_TRUE(demo.waitForFinished(60000));
    EXPECT_EQ(demo.exitCode(), 0) << demo.readAll().toStdString();

    QFile ps(out.filePath(QStringLiteral("ps")));
    ASSERT_TRUE(ps.open(QIODevice::ReadOnly));
    const std::map<int, QString> started = descendants(QString::fromUtf8(ps.readAll()), scriptPid);
    std::set<QString> names;
    for (const auto& [pid, name] : started) names.insert(name);
    // ps shows the first 15 characters of a name.
    for (const char* peer : {"str2str", "receiver-simula", "assistance-cast"})
        EXPECT_TRUE(names.count(QString::fromLatin1(peer))) << peer;
    for (const auto& [pid, name] : started) EXPECT_FALSE(alive(pid)) << name.toStdString() << " " << pid;

    QFile ports(out.filePath(QStringLiteral("ports")));
    ASSERT_TRUE(ports.open(QIODevice::ReadOnly));
    EXPECT_TRUE(ports.readAll().startsWith("/dev/pts/"));
    QSettings settings(out.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("SOFTWARE/Assisted"));
    EXPECT_EQ(settings.value(QStringLiteral("IP")).toString(), QStringLiteral("127.0.0.1"));
    EXPECT_GT(settings.value(QStringLiteral("Port")).toInt(), 0);
    EXPECT_EQ(settings.value(QStringLiteral("Mountpoint")).toString(), QStringLiteral("DEMO"));
}

}  // namespace

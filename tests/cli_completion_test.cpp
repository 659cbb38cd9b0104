// satprobe's bash completion as a shell user meets it: bash with bash-completion and the project's
// completion script completes the commands and each command's options that satprobe's own table
// defines, a value from the choices the help offers (--parity none|odd), a FILE as a file name,
// and nothing for a value it cannot know.
#include "cli/CommandDefinition.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

const char* const kBashCompletion = "/usr/share/bash-completion/bash_completion";

// What completing the last of `words` (the word under the cursor, may be empty) offers, as the
// sorted set of COMPREPLY, with satprobe found on PATH as a user's shell finds it.
std::set<std::string> completions(const QStringList& words) {
    QString quoted;
    for (const QString& word : words) quoted += QStringLiteral(" '") + word + QLatin1Char('\'');
    const QString script = QStringLiteral(
                               "source %1 && source %2 && COMP_WORDS=(%3) && COMP_CWORD=$((${#COMP_WORDS[@]} - 1)) && "
                               "COMP_LINE=\"${COMP_WORDS[*]}\" && COMP_POINT=${#COMP_LINE} && _comp_satprobe && "
                               "printf '%s\\n' \"${COMPREPLY[@]}\"")
                               .arg(QString::fromLatin1(kBashCompletion),
                                    QStringLiteral(BENCH_SOURCE_DIR "/packaging/satprobe.bash"), quoted);
    QProcess bash;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PATH"), QFileInfo(QStringLiteral(SATPROBE_PROGRAM)).absolutePath() +
                                                   QLatin1Char(':') + environment.value(QStringLiteral("PATH")));
    bash.setProcessEnvironment(environment);
    bash.start(QStringLiteral("bash"), {QStringLiteral("-c"), script});
    EXPECT_TRUE(bash.waitForFinished(60000));
    EXPECT_EQ(bash.exitCode(), 0) << bash.readAllStandardError().toStdString();
    std::set<std::string> offered;
    for (const QByteArray& line : bash.readAllStandardOutput().split('\n'))
        if (!line.isEmpty()) offered.insert(line.toStdString());
    return offered;
}

std::set<std::string> optionsOf(const CommandDefinition& command) {
    std::set<std::string> options{"--config", "--help"};
    for (const OptionDefinition& option : command.options) options.insert("--" + option.name);
    return options;
}

TEST(SatprobeCompletion, CompletesCommandsAndEachCommandsOptions) {
    ASSERT_TRUE(QFile::exists(QString::fromLatin1(kBashCompletion))) << "bash-completion is not installed";
    std::set<std::string> commands;
    for (const CommandDefinition& command : satprobeCommands()) commands.insert(command.name);
    EXPECT_EQ(completions({"satprobe", ""}), commands);
    EXPECT_EQ(completions({"satprobe", "--"}), (std::set<std::string>{"--help", "--version"}));
    EXPECT_EQ(completions({"satprobe", "hi"}), std::set<std::string>{"history"});

    for (const CommandDefinition& command : satprobeCommands()) {
        SCOPED_TRACE(command.name);
        const QString name = QString::fromStdString(command.name);
        EXPECT_EQ(completions({"satprobe", name, "--"}), optionsOf(command));
        // Words after the command do not hide it.
        EXPECT_EQ(completions({"satprobe", name, "--json", "--"}), optionsOf(command));
    }
}

TEST(SatprobeCompletion, CompletesValuesItCanKnowAndNoOthers) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (const char* file : {"stream-a.rtcm3", "stream-b.rtcm3", "other.txt"}) {
        QFile made(folder.filePath(QString::fromLatin1(file)));
        ASSERT_TRUE(made.open(QIODevice::WriteOnly));
    }
    const QString prefix = folder.filePath(QStringLiteral("stream-"));
    struct ValueCase {
        QStringList words;
        std::set<std::string> offered;
    };
    const ValueCase cases[] = {
        {{"satprobe", "ttff", "--parity", ""}, {"none", "odd"}},
        {{"satprobe", "relay", "--parity", "o"}, {"odd"}},
        {{"satprobe", "ttff", "--mode", ""}, {"full", "none"}},
        {{"satprobe", "monitor", "--file", prefix},
         {prefix.toStdString() + "a.rtcm3", prefix.toStdString() + "b.rtcm3"}},
        {{"satprobe", "ttff", "--cycles", ""}, {}},
        {{"satprobe", "monitor", "--every", "1"}, {}},
    };
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(c.words.join(QLatin1Char(' ')).toStdString());
        EXPECT_EQ(completions(c.words), c.offered);
    }
}

}  // namespace

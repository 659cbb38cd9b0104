// The operator log kept on disk: "Журнал в файл" copies every line the window shows into
// bench-YYYYMMDD-HHMMSS.log in the working directory, across the clears at 500 lines, and
// "Сохранить журнал..." writes the lines on screen.
#include "support/WindowBench.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QPlainTextEdit>

#include <algorithm>
#include <fstream>

namespace {

class LogFileTest : public ::testing::Test, protected WindowBench {
protected:
    void SetUp() override {
        workInFolder();
        clock.setLocal({2026, 12, 15, 9, 5, 7});
        open(onlyPorts({}));
    }

    QAction* action(const char* name) { return child<QAction>(name); }
    // The lines the log view shows at this moment.
    QStringList shown() {
        return windows->mainWindow.findChild<QPlainTextEdit*>(QStringLiteral("Log"))->toPlainText().split('\n');
    }

    static std::vector<std::string> fileLines(const std::string& path) {
        std::ifstream in(path);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
};

TEST_F(LogFileTest, FileHoldsEveryLineTheWindowShowedAcrossTheClear) {
    ControlsByName& controls = windows->mainWindow.controls();
    controls.appendLog("before the file");
    ASSERT_NE(action("LogToFileItem"), nullptr);
    action("LogToFileItem")->trigger();
    ASSERT_TRUE(action("LogToFileItem")->isChecked());
    const std::string name = folder.filePath(QStringLiteral("bench-20261215-090507.log")).toStdString();
    ASSERT_TRUE(std::filesystem::exists(name)) << QDir(folder.path()).entryList().join(" ").toStdString();

    // Every line the view shows, sampled after each append, and every line logged.
    std::vector<std::string> seen;
    std::vector<std::string> logged;
    for (const QString& line : shown()) seen.push_back(line.toStdString());
    for (int n = 0; n < 700; ++n) {
        logged.push_back("line " + std::to_string(n));
        controls.appendLog(logged.back());
        if (!shown().isEmpty() && shown().back().toStdString() == logged.back()) seen.push_back(logged.back());
    }
    EXPECT_LT(shown().size(), 300);  // the view was cleared on the way

    const std::vector<std::string> written = fileLines(name);
    // The file starts when switched on: the earlier line is not in it.
    std::erase(seen, "before the file");
    ASSERT_EQ(written.size(), 701u);
    EXPECT_EQ(written.front(), "Log goes to bench-20261215-090507.log");
    EXPECT_EQ(std::vector<std::string>(written.begin() + 1, written.end()), logged);
    for (const std::string& line : seen)
        EXPECT_NE(std::find(written.begin(), written.end(), line), written.end()) << line;
    EXPECT_GT(seen.size(), 600u);

    action("LogToFileItem")->trigger();
    controls.appendLog("after the file");
    EXPECT_EQ(fileLines(name).size(), 701u);
}

TEST_F(LogFileTest, SaveWritesTheLinesOnScreen) {
    ControlsByName& controls = windows->mainWindow.controls();
    controls.appendLog("first");
    controls.appendLog("Authorization: Basic\r\nsecond");
    const QStringList before = shown();
    const std::string path = folder.filePath(QStringLiteral("saved.txt")).toStdString();
    ASSERT_TRUE(windows->mainWindow.logFile().SaveLog(path));
    std::vector<std::string> expected;
    for (const QString& line : before) expected.push_back(line.toStdString());
    EXPECT_EQ(fileLines(path), (std::vector<std::string>{"first", "Authorization: Basic", "second"}));
    EXPECT_EQ(fileLines(path), expected);
    EXPECT_FALSE(
        windows->mainWindow.logFile().SaveLog(folder.filePath(QStringLiteral("no/such/dir/x.txt")).toStdString()));
}

}  // namespace

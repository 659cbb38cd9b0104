// The receiver group's "Записывать ответы приёмника": checked, the open port's every byte from
// the receiver lands in "receiver-<time>.log" in the working directory with RTKLIB time tags
// beside it, both private, and the log says where; unchecked, no file is made; a name taken by a
// link is refused, said in the log and the box unchecked.
#include "platform/LogFile.h"
#include "support/FileModes.h"
#include "support/PtyCollector.h"
#include "support/PtyPair.h"
#include "support/WindowBench.h"

#include <QCheckBox>
#include <QDir>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

class ReceiverLogChoice : public ::testing::Test, protected WindowBench {
protected:
    ReceiverLogChoice() {
        workInFolder();
        WindowBench::open(onlyPorts({pty.path()}));
        form().controls().setText("COMParity", "None");
    }

    QCheckBox* choice() { return form().findChild<QCheckBox*>(QStringLiteral("RxLogCheckBox")); }
    QString log() { return form().findChild<QPlainTextEdit*>(QStringLiteral("Log"))->toPlainText(); }
    // The files the window made in its working directory whose names begin with "receiver-".
    std::vector<std::filesystem::path> receiverFiles() {
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path().toStdString()))
            if (entry.path().filename().string().rfind("receiver-", 0) == 0) files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        return files;
    }

    PtyPair pty;
};

std::vector<std::uint8_t> fileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST_F(ReceiverLogChoice, CheckedEveryByteFromTheReceiverIsKeptPrivately) {
    ASSERT_TRUE(pty.ok());
    ASSERT_NE(choice(), nullptr);
    EXPECT_EQ(choice()->text(), QStringLiteral("Записывать ответы приёмника"));
    choice()->click();
    click("COMConnectButton");
    ASSERT_TRUE(form().controls().isEnabled("COMDisconnectButton")) << "the pseudo-terminal did not open";
    const std::vector<std::filesystem::path> files = receiverFiles();
    ASSERT_EQ(files.size(), 2u);  // the log and its tags
    const std::filesystem::path& data = files[0];
    EXPECT_EQ(files[1], data.string() + ".tag");
    EXPECT_TRUE(
        log().contains(QStringLiteral("Receiver log goes to %1").arg(QString::fromStdString(data.filename().string()))))
        << log().toStdString();
    std::vector<std::uint8_t> said(3000);
    for (std::size_t i = 0; i < said.size(); ++i) said[i] = static_cast<std::uint8_t>(i * 13 + i / 256);
    pty.Send(said);
    ASSERT_TRUE(QTest::qWaitFor([&] { return fileBytes(data).size() >= said.size(); }, 30000));
    click("COMDisconnectButton");
    EXPECT_TRUE(fileBytes(data) == said);
    EXPECT_EQ(modeOf(data), 0600);
    EXPECT_EQ(modeOf(data.string() + ".tag"), 0600);
    const std::vector<std::uint8_t> tags = fileBytes(data.string() + ".tag");
    ASSERT_GT(tags.size(), 76u);
    EXPECT_EQ(std::string(tags.begin(), tags.begin() + 15), "TIMETAG RTKLIB ");
}

TEST_F(ReceiverLogChoice, UncheckedNoFileIsMade) {
    ASSERT_TRUE(pty.ok());
    click("COMConnectButton");
    ASSERT_TRUE(form().controls().isEnabled("COMDisconnectButton"));
    pty.Send({1, 2, 3});
    QTest::qWait(200);
    click("COMDisconnectButton");
    EXPECT_TRUE(receiverFiles().empty());
}

TEST_F(ReceiverLogChoice, ANameTakenByALinkIsRefusedAndTheBoxUnchecked) {
    ASSERT_TRUE(pty.ok());
    // The name the window's clock gives is a link to a file of someone else's.
    const std::filesystem::path target = folder.filePath(QStringLiteral("target")).toStdString();
    std::ofstream(target) << "kept\n";
    std::filesystem::create_symlink(
        target, folder.filePath(QString::fromStdString(LogFile::NameAt(clock.localNow(), "receiver"))).toStdString());
    choice()->click();
    click("COMConnectButton");
    EXPECT_FALSE(choice()->isChecked());
    EXPECT_TRUE(log().contains(QStringLiteral("Receiver log: cannot write"))) << log().toStdString();
    EXPECT_EQ(fileBytes(target), std::vector<std::uint8_t>({'k', 'e', 'p', 't', '\n'}));
}

}  // namespace

// The bench's windows and the update server: the start-up check when it is due, the update
// window after a taken offer, the main window's activation (which touches no file of the program
// folder), the release key said in the log, the options window from the menu.
#include "support/WindowBench.h"
#include "update/HttpTestServer.h"
#include "update/UpdateBench.h"
#include "update/UpdateServer.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <optional>
#include <string>
#include <vector>

namespace {

// Counts how often a window is shown and, when one is up, finishes it: "Завершить" once it is
// enabled, otherwise the window is closed as soon as nothing runs in it.
class WindowCloser : public QObject {
public:
    explicit WindowCloser(UpdateDownloadWindow& form) : form_(form) {
        form_.installEventFilter(this);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (!form_.isVisible() || form_.download().busy()) return;
            auto* finish = form_.findChild<QPushButton*>(QStringLiteral("FinishButton"));
            if (finish->isEnabled())
                finish->click();
            else
                form_.close();
        });
        timer_.start(50);
    }
    int shown = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Show) ++shown;
        return false;
    }

private:
    UpdateDownloadWindow& form_;
    QTimer timer_;
};

class UpdateAtStartTest : public ::testing::Test, protected WindowBench {
protected:
    UpdateAtStartTest() { clock.setLocal({2026, 3, 7, 12, 0, 0}); }
    // The closer and the windows go before the update server.
    ~UpdateAtStartTest() override {
        closer.reset();
        close();
    }

    void storeOptions(std::optional<int> upOptions, DateTime upDate) {
        UpdateOptions options;
        options.upOptions = upOptions;
        options.upTerms = 0;
        options.upDate = upDate;
        options.upServer = server.base();
        options.upKey = keys.publicText();
        ASSERT_TRUE(store.WriteUpdateOptions(options));
    }
    void start() {
        open(onlyPorts({"ttyUSB0"}),
             UpdateFolders(folder.path(), folder.filePath(QStringLiteral("data")),
                           folder.filePath(QStringLiteral("downloads"))),
             [this](const QString& archive) { opened.push_back(archive); });
        closer = std::make_unique<WindowCloser>(windows->updateDownloadWindow);
    }
    QString log() const { return windows->mainWindow.findChild<QPlainTextEdit*>(QStringLiteral("Log"))->toPlainText(); }
    // A manifest of the test's key for `archive`, valid now (the clock's UTC time is 2020-01-01).
    void publish(const char* version, const QByteArray& archive) {
        const auto made = std::chrono::floor<std::chrono::seconds>(clock.utcNow()) - std::chrono::days(1);
        keys.serveManifest(server, manifestText(releaseManifest(version, archive, made)));
        server.serve(kTestArchivePath, HttpTestServer::Reply{200, archive, true, -1, 0, {}});
    }

    HttpTestServer server;
    TestReleaseKeys keys;
    std::vector<QString> opened;
    std::unique_ptr<WindowCloser> closer;
};

}  // namespace

TEST_F(UpdateAtStartTest, ATakenOfferDownloadsOnceAndTheWindowIsNotShownAgain) {
    publish("3.9", "PK archive");
    storeOptions(1, dateTimeFromCalendar({2026, 3, 7, 0, 0, 0}));
    prompt.answers = {true};
    start();

    ASSERT_TRUE(QTest::qWaitFor([&] { return !opened.empty() && !windows->updateDownloadWindow.isVisible(); }, 20000));
    EXPECT_EQ(prompt.questions, std::vector<std::string>{"Доступна новая версия! Скачать?"});
    EXPECT_EQ(prompt.messages, std::vector<std::string>{"Новая версия получена успешно"});
    EXPECT_EQ(opened, std::vector<QString>{folder.filePath(QStringLiteral("OrvixSatProbe3.9.zip"))});
    EXPECT_EQ(closer->shown, 1);
    EXPECT_FALSE(windows->mainWindow.updateCheck().manifest());

    // Back in the main window: the update window stays closed.
    windows->mainWindow.offerStartupUpdate();
    QTest::qWait(100);
    EXPECT_EQ(closer->shown, 1);
    EXPECT_EQ(server.requestCount(kTestArchivePath), 1);
    // The organisation's key was said once, at start.
    EXPECT_EQ(log().count(QStringLiteral("Update: release key ") +
                          QString::fromStdString(releaseKeyFingerprint(keys.pair.publicKey)) +
                          QStringLiteral(" is in use, not the built-in key")),
              1);
}

TEST_F(UpdateAtStartTest, ActivationsAfterADeclinedOfferKeepALabsConfigFile) {
    // A file of the lab's own in the program folder, under the name earlier releases used for
    // the version text and deleted at every activation.
    QFile labFile(folder.filePath(QStringLiteral("config.ini")));
    ASSERT_TRUE(labFile.open(QIODevice::WriteOnly));
    labFile.write("[lab]\nreceiver=42\n");
    labFile.close();
    publish("3.9", "PK archive");
    storeOptions(1, dateTimeFromCalendar({2026, 3, 7, 0, 0, 0}));
    prompt.answers = {false};
    start();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !prompt.questions.empty() && !windows->mainWindow.updateCheck().busy(); }, 10000));
    for (int activation = 0; activation < 3; ++activation) windows->mainWindow.offerStartupUpdate();
    EXPECT_FALSE(windows->mainWindow.updateCheck().manifest());
    ASSERT_TRUE(labFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(labFile.readAll(), "[lab]\nreceiver=42\n");
    EXPECT_EQ(closer->shown, 0);
    EXPECT_EQ(server.requestCount(kTestArchivePath), 0);
}

TEST_F(UpdateAtStartTest, NoCheckBeforeTheDueDate) {
    publish("3.9", "PK archive");
    // Stored with "Еженедельно" at 18:00 on 1 March: due on 8 March; today is the 7th.
    storeOptions(1, dateTimeFromCalendar({2026, 3, 8, 0, 0, 0}));
    start();
    QTest::qWait(200);
    EXPECT_FALSE(windows->mainWindow.updateCheck().busy());
    EXPECT_TRUE(server.requests().empty());
    EXPECT_TRUE(prompt.questions.empty());
}

TEST_F(UpdateAtStartTest, MenuItemOpensTheOptionsWindow) {
    start();
    bool shownModally = false;
    QTimer::singleShot(0, [&] {
        shownModally = windows->updateOptionsWindow.isVisible() && windows->updateOptionsWindow.isModal();
        windows->updateOptionsWindow.close();
    });
    windows->mainWindow.findChild<QAction*>(QStringLiteral("N2"))->trigger();
    EXPECT_TRUE(shownModally);
    // Closing it stored the options.
    EXPECT_EQ(store.ReadUpdateOptions().upOptions, 1);
}

TEST_F(UpdateAtStartTest, AnArchiveThatIsNotTheManifestsIsNotOpenedAndTheLogSaysWhy) {
    publish("3.9", "PK another archive");
    server.serve(kTestArchivePath, HttpTestServer::Reply{200, "PK archive", true, -1, 0, {}});
    storeOptions(1, dateTimeFromCalendar({2026, 3, 7, 0, 0, 0}));
    prompt.answers = {true};
    start();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !prompt.messages.empty() && !windows->updateDownloadWindow.isVisible(); }, 20000));
    EXPECT_EQ(prompt.messages,
              std::vector<std::string>{"Архив обновления не совпадает с подписанными сведениями: файл удален"});
    EXPECT_TRUE(opened.empty());
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("OrvixSatProbe3.9.zip"))));
    EXPECT_TRUE(
        log().contains(QStringLiteral("OrvixSatProbe.zip refused, file deleted: 10 bytes, the manifest says 18")))
        << log().toStdString();
}

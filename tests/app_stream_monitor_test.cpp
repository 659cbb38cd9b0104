// The stream monitor's window on recorded streams received through the main window's caster
// link: opened from the "Настройка" menu, it shows the message table, the satellites of each
// constellation and the station of what arrived in the DIFF and RTK modes, and nothing of the
// other modes.
#include "app/BenchWindows.h"
#include "app/StreamMonitorWindow.h"
#include "support/Gpsdecode.h"
#include "support/ManualClock.h"
#include "support/RecordingPrompt.h"
#include "support/SharedData.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QJsonArray>
#include <QLabel>
#include <QMenu>
#include <QTableView>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <set>

namespace {

class StreamMonitorWindowTest : public ::testing::Test {
protected:
    StreamMonitorWindowTest()
        : store(folder.filePath(QStringLiteral("settings.ini")),
                (folder.path() + QStringLiteral("/password.key")).toStdString()) {
        windows = std::make_unique<BenchWindows>(clock, prompt, store, [] { return std::vector<std::string>{}; });
    }

    TMainForm& form() { return windows->MainForm; }

    StreamMonitorWindow* open() {
        auto* item = form().findChild<QAction*>(QStringLiteral("StreamMonitorItem"));
        EXPECT_NE(item, nullptr);
        if (!item) return nullptr;
        item->trigger();
        return form().findChild<StreamMonitorWindow*>(QStringLiteral("StreamMonitorWindow"));
    }

    void receive(int mode, const std::vector<std::uint8_t>& data) {
        form().controls().setItemIndex("ProtocolsRadioGroup", mode);
        for (std::size_t at = 0; at < data.size(); at += 256)
            form().casterLink().TcpClient1Receive(data.data() + at,
                                                  static_cast<int>(std::min<std::size_t>(256, data.size() - at)));
    }

    std::set<QString> tableNumbers(StreamMonitorWindow& window) {
        const QAbstractItemModel* table = window.findChild<QTableView*>(QStringLiteral("MessageTable"))->model();
        std::set<QString> numbers;
        for (int row = 0; row < table->rowCount(); ++row) numbers.insert(table->index(row, 0).data().toString());
        return numbers;
    }

    QTemporaryDir folder;
    SettingsStore store;
    ManualClock clock;
    RecordingPrompt prompt;
    std::unique_ptr<BenchWindows> windows;
};

TEST_F(StreamMonitorWindowTest, TheSettingsMenuOpensANonModalWindow) {
    auto* item = form().findChild<QAction*>(QStringLiteral("StreamMonitorItem"));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), QStringLiteral("Монитор потока"));
    bool inSettings = false;
    for (const QMenu* menu : form().findChildren<QMenu*>())
        if (menu->title() == QStringLiteral("Настройка") && menu->actions().contains(item)) inSettings = true;
    EXPECT_TRUE(inSettings);
    StreamMonitorWindow* window = open();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->isModal());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Монитор потока"));
}

TEST_F(StreamMonitorWindowTest, AnRtkStreamFillsTheTableAndTheSatellitesOfEachConstellation) {
    REQUIRE_SHARED_DATA(path, "rtcm3_msm7_stfu_GPS-GLO-GAL-SBAS.rtcm3");
    const auto reports = gpsdecodeReports(path);
    if (!reports) GTEST_SKIP() << "gpsdecode (Debian gpsd-clients) is not installed";
    StreamMonitorWindow* window = open();
    ASSERT_NE(window, nullptr);
    receive(2, readFileBytes(path));
    window->refresh();

    std::set<QString> types;
    for (const QJsonObject& r : *reports) types.insert(QString::number(r["type"].toInt()));
    EXPECT_EQ(tableNumbers(*window), types);

    // Galileo's satellites: those of the satellite mask of the last 1097, read from gpsdecode's
    // message bytes (the stream sends one 1097 per epoch).
    std::set<QString> expected;
    for (const QJsonObject& r : *reports) {
        if (r["type"].toInt() != 1097) continue;
        expected.clear();
        const QJsonArray data = r["data"].toArray();
        for (int bit = 73; bit < 73 + 64; ++bit) {
            const unsigned byte = data[bit / 8].toString().toUInt(nullptr, 16);
            if ((byte >> (7 - bit % 8)) & 1u) expected.insert(QStringLiteral("E%1").arg(bit - 72, 2, 10, QLatin1Char('0')));
        }
    }
    ASSERT_FALSE(expected.empty());
    const QTreeWidget* tree = window->findChild<QTreeWidget*>(QStringLiteral("SatelliteTree"));
    std::set<QString> shown;
    bool found = false;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* group = tree->topLevelItem(i);
        if (!group->text(0).startsWith(QStringLiteral("Galileo"))) continue;
        found = true;
        EXPECT_EQ(group->text(0), QStringLiteral("Galileo (%1)").arg(expected.size()));
        for (int k = 0; k < group->childCount(); ++k)
            if (group->child(k)->text(0) != QStringLiteral("Ephemerides")) {
                shown.insert(group->child(k)->text(0));
                EXPECT_FALSE(group->child(k)->text(1).isEmpty());
            }
    }
    EXPECT_TRUE(found);
    EXPECT_EQ(shown, expected);
}

TEST_F(StreamMonitorWindowTest, TheStationShowsTheRecordedPosition) {
    REQUIRE_SHARED_DATA(path, "rtcm3_bndm_legacy.rtcm3");
    const auto reports = gpsdecodeReports(path);
    if (!reports) GTEST_SKIP() << "gpsdecode (Debian gpsd-clients) is not installed";
    StreamMonitorWindow* window = open();
    ASSERT_NE(window, nullptr);
    receive(2, readFileBytes(path));
    window->refresh();
    QJsonObject station;
    for (const QJsonObject& r : *reports)
        if (r["type"].toInt() == 1006) station = r;
    ASSERT_FALSE(station.isEmpty());
    const QString text = window->findChild<QLabel*>(QStringLiteral("StationLabel"))->text();
    EXPECT_TRUE(text.contains(QStringLiteral("ID %1").arg(station["station_id"].toInt()))) << text.toStdString();
    for (const char* axis : {"x", "y", "z"})
        EXPECT_TRUE(text.contains(QStringLiteral("%1 %2 m").arg(QString::fromLatin1(axis).toUpper())
                                      .arg(station[QLatin1String(axis)].toDouble(), 0, 'f', 4)))
            << axis << " in " << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Latitude "))) << text.toStdString();
}

TEST_F(StreamMonitorWindowTest, OnlyTheDiffAndRtkModesFeedTheMonitor) {
    REQUIRE_SHARED_DATA(path, "rtcm2_naujoks_types1-3-14-16-31.rtcm2");
    const std::vector<std::uint8_t> data = readFileBytes(path);
    StreamMonitorWindow* window = open();
    ASSERT_NE(window, nullptr);
    for (const int mode : {0, 3}) {
        receive(mode, data);
        window->refresh();
        EXPECT_TRUE(tableNumbers(*window).empty()) << "mode " << mode;
    }
    receive(1, data);
    window->refresh();
    EXPECT_EQ(tableNumbers(*window), (std::set<QString>{"2/1", "2/3", "2/14", "2/16", "2/31"}));
}

}  // namespace

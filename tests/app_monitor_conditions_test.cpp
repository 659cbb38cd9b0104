// The stream monitor window's conditions: once applied, the same conditions satprobe monitor
// checks are shown met or unmet for what arrived since (an expected type that came, one that did
// not, the longest gap and the least rate on the window's clock); a field that does not read says
// so and leaves the conditions as they were; empty fields clear them.
#include "app/StreamMonitorWindow.h"
#include "support/SharedData.h"
#include "support/WindowBench.h"

#include <QAction>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

class MonitorWindowConditions : public ::testing::Test, protected WindowBench {
protected:
    MonitorWindowConditions() {
        workInFolder();  // the RTK stream's capture files go to the bench's folder
        WindowBench::open(onlyPorts({}));
        auto* item = form().findChild<QAction*>(QStringLiteral("StreamMonitorItem"));
        if (item) item->trigger();
        window = form().findChild<StreamMonitorWindow*>(QStringLiteral("StreamMonitorWindow"));
    }

    // Fills the four fields and applies them.
    void apply(const QString& expect, const QString& maxGap, const QString& maxLatency, const QString& minRate) {
        const std::pair<const char*, const QString*> fields[] = {{"ConditionExpectEdit", &expect},
                                                                 {"ConditionMaxGapEdit", &maxGap},
                                                                 {"ConditionMaxLatencyEdit", &maxLatency},
                                                                 {"ConditionMinRateEdit", &minRate}};
        for (const auto& [name, text] : fields) {
            auto* field = window->findChild<QLineEdit*>(QString::fromLatin1(name));
            ASSERT_NE(field, nullptr) << name;
            field->setText(*text);
        }
        auto* button = window->findChild<QPushButton*>(QStringLiteral("ConditionsApplyButton"));
        ASSERT_NE(button, nullptr);
        button->click();
    }

    // The RTK stream, a second of the window's clock per kilobyte, as a caster would bring it.
    void receive(const std::vector<std::uint8_t>& data) {
        form().controls().setItemIndex("ProtocolsRadioGroup", 2);
        for (std::size_t at = 0; at < data.size(); at += 256) {
            if (at % 1024 == 0) clock.advance(std::chrono::seconds(1));
            form().casterLink().session.dispatchChunk(
                std::span(data).subspan(at, std::min<std::size_t>(256, data.size() - at)));
        }
    }

    QStringList verdict() {
        window->refresh();
        return window->findChild<QPlainTextEdit*>(QStringLiteral("ConditionsVerdict"))->toPlainText().split('\n');
    }

    static bool hasLine(const QStringList& lines, const QString& start) {
        return std::any_of(lines.begin(), lines.end(), [&](const QString& line) { return line.startsWith(start); });
    }

    StreamMonitorWindow* window = nullptr;
};

TEST_F(MonitorWindowConditions, AppliedConditionsAreShownMetOrUnmetForWhatArrived) {
    REQUIRE_SHARED_DATA(path, "rtcm3_testglo_1004-1012-1005-1019-1020.rtcm3");
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(hasLine(verdict(), QStringLiteral("No conditions set")));
    apply(QStringLiteral("1005,1230"), QStringLiteral("0.5"), QString(), QStringLiteral("1004:0.01,1005:1000"));
    receive(readFileBytes(path));
    const QStringList lines = verdict();
    EXPECT_TRUE(hasLine(lines, QStringLiteral("met    expect 1005:"))) << lines.join('\n').toStdString();
    EXPECT_TRUE(hasLine(lines, QStringLiteral("UNMET  expect 1230: none arrived"))) << lines.join('\n').toStdString();
    // The stream took seconds of the clock, a message at least every kilobyte.
    EXPECT_TRUE(hasLine(lines, QStringLiteral("UNMET  max-gap 0.5 s:"))) << lines.join('\n').toStdString();
    EXPECT_TRUE(hasLine(lines, QStringLiteral("met    min-rate 1004:0.01 Hz:"))) << lines.join('\n').toStdString();
    EXPECT_TRUE(hasLine(lines, QStringLiteral("UNMET  min-rate 1005:1000 Hz:"))) << lines.join('\n').toStdString();
    EXPECT_EQ(lines.size(), 5);
}

TEST_F(MonitorWindowConditions, AFieldThatDoesNotReadLeavesTheConditionsAndEmptyFieldsClearThem) {
    ASSERT_NE(window, nullptr);
    apply(QStringLiteral("1005"), QString(), QString(), QString());
    ASSERT_TRUE(hasLine(verdict(), QStringLiteral("UNMET  expect 1005: none arrived")));
    apply(QStringLiteral("1005,,1077"), QStringLiteral("soon"), QString(), QString());
    const QStringList lines = verdict();
    EXPECT_TRUE(hasLine(lines, QStringLiteral("Expected types:"))) << lines.join('\n').toStdString();
    EXPECT_TRUE(hasLine(lines, QStringLiteral("Longest gap:"))) << lines.join('\n').toStdString();
    EXPECT_TRUE(hasLine(lines, QStringLiteral("UNMET  expect 1005: none arrived"))) << lines.join('\n').toStdString();
    EXPECT_FALSE(hasLine(lines, QStringLiteral("UNMET  expect 1077"))) << lines.join('\n').toStdString();
    apply(QString(), QString(), QString(), QString());
    EXPECT_EQ(verdict(), QStringList{QStringLiteral("No conditions set")});
}

}  // namespace

// GGA values that cannot be a rover's position are refused where they come in: the NTRIP
// options window does not close on them ("Ошибка: ..."), and values read back from the
// settings file are not shown (a log line says why), so they can never reach a caster.
#include "support/WindowBench.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>

#include <string>
#include <vector>

namespace {

bool contains(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

}  // namespace

TEST(GgaInput, OptionsWindowStaysOpenOnAValueThatCannotBeSent) {
    struct Case {
        const char* edit;
        const char* typed;
        std::string message;
    };
    const Case cases[] = {
        {"GGALatitudeEdit", "nan", "Ошибка: GGA latitude is not a number of degrees from -90 to 90"},
        {"GGALatitudeEdit", "90,5", "Ошибка: GGA latitude is not a number of degrees from -90 to 90"},
        {"GGALongitudeEdit", "-inf", "Ошибка: GGA longitude is not a number of degrees from -180 to 180"},
        {"GGAHeightEdit", "1e300", "Ошибка: GGA height is not a number of metres from -1000 to 100000"},
        {"GGAHeightEdit", "100001", "Ошибка: GGA height is not a number of metres from -1000 to 100000"},
        {"GGAPeriodEdit", "0", "Ошибка: GGA period \"0\" is not a number of seconds from 1 to 3600"},
        {"TlsPinEdit", "AC:73:1F", "Ошибка: certificate fingerprint is not 64 hexadecimal digits of a SHA-256 digest"},
    };
    for (const Case& c : cases) {
        WindowBench bench;
        BenchWindows& windows = bench.open();
        auto* options = windows.mainWindow.findChild<QDialog*>(QStringLiteral("NtripOptionsForm"));
        windows.mainWindow.findChild<QAction*>(QStringLiteral("NtripOptionsItem"))->trigger();
        ASSERT_TRUE(options->isVisible());
        auto* edit = options->findChild<QLineEdit*>(QLatin1String(c.edit));
        edit->selectAll();
        QTest::keyClicks(edit, QString::fromUtf8(c.typed));
        ASSERT_EQ(edit->text(), QString::fromUtf8(c.typed));

        // The button, the window frame and Escape: none closes it, each says why.
        options->findChild<QPushButton*>(QStringLiteral("NtripOptionsCloseButton"))->click();
        options->close();
        QTest::keyClick(options, Qt::Key_Escape);
        EXPECT_TRUE(options->isVisible()) << c.typed;
        EXPECT_EQ(bench.prompt.messages, std::vector<std::string>(3, c.message)) << c.typed;
        EXPECT_EQ(edit->text(), QString::fromUtf8(c.typed)) << "the operator's text is kept to be put right";

        // Emptied, the field is one not filled in, and the window closes.
        edit->clear();
        options->findChild<QPushButton*>(QStringLiteral("NtripOptionsCloseButton"))->click();
        EXPECT_FALSE(options->isVisible()) << c.typed;
        EXPECT_EQ(bench.prompt.messages.size(), 3u) << c.typed;
    }
}

TEST(GgaInput, UsableValuesCloseTheWindowWithoutAMessage) {
    WindowBench bench;
    BenchWindows& windows = bench.open();
    auto* options = windows.mainWindow.findChild<QDialog*>(QStringLiteral("NtripOptionsForm"));
    windows.mainWindow.findChild<QAction*>(QStringLiteral("NtripOptionsItem"))->trigger();
    ControlsByName& controls = windows.mainWindow.controls();
    controls.setText("GGALatitudeEdit", "-90");
    controls.setText("GGALongitudeEdit", "179,999");
    controls.setText("GGAHeightEdit", "-1000");
    controls.setText("GGAPeriodEdit", "3600");
    QTest::keyClick(options, Qt::Key_Escape);
    EXPECT_FALSE(options->isVisible());
    EXPECT_TRUE(bench.prompt.messages.empty());
}

// A settings file edited by hand (or written by an earlier release that took such values): the
// values that cannot be sent are not shown, each with a log line, and the usable ones are.
TEST(GgaInput, StoredValuesThatCannotBeSentAreNotUsed) {
    WindowBench bench;
    {
        QSettings file(bench.ini, QSettings::IniFormat);
        file.beginGroup(QStringLiteral("SOFTWARE/Assisted"));
        file.setValue(QStringLiteral("GGALatitude"), QStringLiteral("nan"));
        file.setValue(QStringLiteral("GGALongitude"), QStringLiteral("37,5"));
        file.setValue(QStringLiteral("GGAHeight"), QStringLiteral("1e300"));
        file.setValue(QStringLiteral("GGAPeriod"), QStringLiteral("0\x1b[2J"));
        file.setValue(QStringLiteral("SendGGA"), QStringLiteral("1"));
    }
    BenchWindows& windows = bench.open();
    ControlsByName& controls = windows.mainWindow.controls();
    EXPECT_EQ(controls.text("GGALatitudeEdit"), "");
    EXPECT_EQ(controls.text("GGALongitudeEdit"), "37,5");
    EXPECT_EQ(controls.text("GGAHeightEdit"), "");
    EXPECT_EQ(controls.text("GGAPeriodEdit"), "10");  // the window's default
    EXPECT_TRUE(controls.isChecked("GGACheckBox"));
    const std::vector<std::string> log = logLines(controls);
    EXPECT_TRUE(contains(log,
                         "Stored value GGALatitude \"nan\" is not used: GGA latitude is not a number of degrees "
                         "from -90 to 90"));
    EXPECT_TRUE(contains(log,
                         "Stored value GGAHeight \"1e300\" is not used: GGA height is not a number of metres "
                         "from -1000 to 100000"));
    EXPECT_TRUE(contains(log,
                         "Stored value GGAPeriod \"0?[2J\" is not used: GGA period \"0?[2J\" is not a number of "
                         "seconds from 1 to 3600"));
    EXPECT_TRUE(bench.prompt.messages.empty());
}

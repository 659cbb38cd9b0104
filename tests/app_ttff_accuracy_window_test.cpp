// The TTFF series window with an accuracy gate and a surveyed reference position, over a series
// run against a manual clock with the fixes handed in as the fix monitor would: the table shows
// each cycle's error and coarse fixes, a line names the reference used, the verdict adds the
// distance, the scatter plot holds the fixes and the gate's circle, the error distribution
// climbs to 100 %, and "Сохранить" writes its plots too. Bad settings start nothing and say why.
#include "app/TtffCampaignWindow.h"
#include "assist/FixError.h"
#include "support/ManualClock.h"

#include <gtest/gtest.h>

#include <QChartView>
#include <QDoubleSpinBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPushButton>
#include <QScatterSeries>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>

#include <cmath>
#include <numbers>
#include <optional>

namespace {

constexpr double kDeg = std::numbers::pi / 180.0;
const GeodeticPosition kSurveyed{55.7512 * kDeg, 37.6184 * kDeg, 150.0};

class TtffAccuracyWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        clock.setLocal({2026, 3, 1, 9, 30, 0});
        window.findChild<QSpinBox*>(QStringLiteral("CyclesSpinBox"))->setValue(2);
        window.findChild<QSpinBox*>(QStringLiteral("PauseSpinBox"))->setValue(0);
        window.findChild<QSpinBox*>(QStringLiteral("WaitLimitSpinBox"))->setValue(60);
    }

    template <class T>
    T* control(const char* name) {
        T* found = window.findChild<T*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QString cell(int row, int column) {
        const QTableWidgetItem* item = control<QTableWidget>("CycleTable")->item(row, column);
        return item ? item->text() : QString();
    }
    // A solution `east` metres east of the surveyed position, through the gate as the fix monitor sends it.
    void Solution(double seconds, double east) {
        const FixReport fix{seconds, offsetPosition(kSurveyed, east, 0.0, 0.0), 3.0};
        if (campaign.Accepts(0, fix)) campaign.OnFix(0, fix);
    }
    void Start(const QString& accuracy, const QString& reference) {
        control<QDoubleSpinBox>("AccuracySpinBox")->setValue(accuracy.toDouble());
        control<QLineEdit>("ReferenceEdit")->setText(reference);
        control<QPushButton>("StartButton")->click();
    }

    ManualClock clock;
    std::optional<GeodeticPosition> assistance;
    TtffCampaign campaign{clock, [this] { return assistance; }};
    const int receiver = campaign.addReceiver({}, {}, {});
    QTemporaryDir folder;
    TtffSeriesLog seriesLog{campaign, clock, {}, folder.filePath(QStringLiteral("ttff.sqlite")).toStdString()};
    TtffCampaignWindow window{campaign, [] { return true; }, seriesLog};
};

TEST_F(TtffAccuracyWindowTest, TheGatedSeriesIsShownWithItsErrorsAndReference) {
    EXPECT_EQ(control<QDoubleSpinBox>("AccuracySpinBox")->text(), QStringLiteral("выкл")) << "off by default";
    Start(QStringLiteral("50"), QStringLiteral("55.7512,37.6184,150"));
    ASSERT_TRUE(campaign.running());
    EXPECT_TRUE(control<QLabel>("ReferenceLabel")
                    ->text()
                    .startsWith(QStringLiteral("Опорная позиция: заданная, 55.751200°, 37.618400°")))
        << control<QLabel>("ReferenceLabel")->text().toStdString();
    Solution(3.0, 2000.0);
    Solution(5.0, 120.0);
    Solution(9.0, 30.0);
    Solution(12.0, -20.0);
    ASSERT_FALSE(campaign.running());

    EXPECT_EQ(cell(0, 3), QStringLiteral("9.00"));
    EXPECT_EQ(cell(0, 4), QStringLiteral("30.0"));
    EXPECT_EQ(cell(0, 5), QStringLiteral("2"));
    EXPECT_EQ(cell(1, 4), QStringLiteral("20.0"));
    EXPECT_EQ(cell(1, 5), QStringLiteral("0"));
    EXPECT_EQ(control<QLabel>("VerdictLabel")->text(), QStringLiteral("PASS: 95 % → 11.85 с (предел 20 с, 50 м)"));
    // Errors 20 and 30 m: their 68th and 95th percentiles beside the times'.
    auto* statistics = control<QTableWidget>("StatisticsTable");
    EXPECT_EQ(statistics->item(10, 0)->text(), QStringLiteral("26.8"));
    EXPECT_EQ(statistics->item(11, 0)->text(), QStringLiteral("29.5"));
    EXPECT_EQ(statistics->item(11, 1)->text(), QStringLiteral("—")) << "no unassisted cycle";

    auto* scatter = control<QChartView>("FixScatterView");
    QScatterSeries* points = nullptr;
    QLineSeries* circle = nullptr;
    for (QAbstractSeries* series : scatter->chart()->series()) {
        if (auto* s = qobject_cast<QScatterSeries*>(series))
            points = s;
        else if (auto* l = qobject_cast<QLineSeries*>(series))
            circle = l;
    }
    ASSERT_TRUE(points && circle);
    ASSERT_EQ(points->count(), 2);
    EXPECT_NEAR(points->at(0).x(), 30.0, 1e-6);
    EXPECT_NEAR(points->at(1).x(), -20.0, 1e-6);
    EXPECT_NEAR(points->at(1).y(), 0.0, 1e-6);
    for (const QPointF& p : circle->points()) EXPECT_NEAR(std::hypot(p.x(), p.y()), 50.0, 1e-9);

    auto* distribution = control<QChartView>("ErrorDistributionView");
    auto* curve = qobject_cast<QLineSeries*>(distribution->chart()->series().value(0));
    ASSERT_TRUE(curve);
    // Steps at 20 m (half the fixes) and 30 m (all of them).
    EXPECT_EQ(curve->points().back().y(), 100.0);
    EXPECT_NEAR(curve->points().back().x(), 30.0, 1e-6);
    ASSERT_EQ(curve->points().size(), 5);
    EXPECT_NEAR(curve->points()[2].x(), 20.0, 1e-6);
    EXPECT_EQ(curve->points()[2].y(), 50.0);

    QTemporaryDir saved;
    const QString base = saved.filePath(QStringLiteral("series"));
    ASSERT_TRUE(window.save(base));
    for (const char* plot : {"-fixes.png", "-errors.png"}) {
        const QImage image(base + QLatin1String(plot));
        EXPECT_FALSE(image.isNull()) << plot;
    }
}

TEST_F(TtffAccuracyWindowTest, TheAssistancesPositionIsNamedWhenNoneIsSurveyed) {
    assistance = GeodeticPosition{0.5, 0.25, 10.0};
    Start(QStringLiteral("0"), QString());
    ASSERT_TRUE(campaign.running());
    EXPECT_TRUE(control<QLabel>("ReferenceLabel")
                    ->text()
                    .startsWith(QStringLiteral("Опорная позиция: из данных помощи, 28.647890°")))
        << control<QLabel>("ReferenceLabel")->text().toStdString();
    campaign.OnFix(0, {6.0});
    EXPECT_EQ(cell(0, 4), QStringLiteral("-")) << "a fix without a position";
}

TEST_F(TtffAccuracyWindowTest, BadSettingsStartNothingAndSayWhy) {
    Start(QStringLiteral("0"), QStringLiteral("95,37.6,150"));
    EXPECT_FALSE(campaign.running());
    EXPECT_FALSE(control<QLabel>("StatusLabel")->text().isEmpty());
    // A gate without a surveyed position and with no assistance position to fall back on.
    Start(QStringLiteral("50"), QString());
    EXPECT_FALSE(campaign.running());
    EXPECT_TRUE(control<QLabel>("StatusLabel")->text().contains(QStringLiteral("опорная позиция")))
        << control<QLabel>("StatusLabel")->text().toStdString();
    EXPECT_EQ(control<QLabel>("ReferenceLabel")->text(), QStringLiteral("Опорная позиция: нет"));
}

}  // namespace

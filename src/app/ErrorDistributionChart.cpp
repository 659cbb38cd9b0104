/*
 * Draws cumulative error curves as steps over two axes, distance in metres and share of fixes in
 * percent. The constructor creates the axes once and hands them to the chart; showCurves then
 * replaces the series and refits the distance axis, while the share axis stays at 0 to 100.
 */
#include "app/ErrorDistributionChart.h"

#include "assist/TtffErrorDistribution.h"

#include <QChart>
#include <QLineSeries>
#include <QValueAxis>

#include <algorithm>

ErrorDistributionChart::ErrorDistributionChart(const QString& objectName, const QString& title, QWidget* parent)
    : QChartView(new QChart, parent) {
    setObjectName(objectName);
    chart()->setTitle(title);
    metres_ = new QValueAxis;
    metres_->setTitleText(QStringLiteral("ошибка в плане, м"));
    share_ = new QValueAxis;
    share_->setRange(0, 100);
    share_->setLabelFormat(QStringLiteral("%d"));
    share_->setTitleText(QStringLiteral("% фиксов"));
    chart()->addAxis(metres_, Qt::AlignBottom);
    chart()->addAxis(share_, Qt::AlignLeft);
    setRenderHint(QPainter::Antialiasing);
    setMinimumSize(360, 240);
}

void ErrorDistributionChart::showCurves(const std::vector<Curve>& curves) {
    chart()->removeAllSeries();
    double largest = 0.0;
    for (const Curve& curve : curves) {
        auto* line = new QLineSeries;
        line->setName(curve.name);
        if (curve.colour.isValid()) line->setColor(curve.colour);
        // From 0 % at no distance, up one step at each error.
        double share = 0.0;
        line->append(0.0, 0.0);
        for (const ErrorDistributionPoint& point : errorDistribution(curve.errors)) {
            // Two points at one distance make the vertical step: shares of 0.5 at 2 m and 1.0 at 3
            // m give (0,0), (2,0), (2,50), (3,50), (3,100).
            line->append(point.metres, share * 100.0);
            share = point.share;
            line->append(point.metres, share * 100.0);
            largest = std::max(largest, point.metres);
        }
        // The series has to be in the chart before it can be attached to the chart's axes.
        chart()->addSeries(line);
        line->attachAxis(metres_);
        line->attachAxis(share_);
    }
    // The 5 % margin keeps the last step off the edge; with no errors, or only zero ones, the axis
    // runs to 1 m instead of collapsing.
    metres_->setRange(0, largest > 0 ? largest * 1.05 : 1.0);
    chart()->legend()->setVisible(curves.size() > 1);
}

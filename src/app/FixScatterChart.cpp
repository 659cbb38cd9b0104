/*
 * Plots fixes as east and north offsets around a centred reference, with the gate as a circle.
 * showFixes rebuilds the series and records in extent_ how far the plot must reach; KeepScale
 * turns that into axis ranges for the current plot area. A resize runs KeepScale again, because
 * the ranges depend on the area's proportions as well as on the data.
 */
#include "app/FixScatterChart.h"

#include <QChart>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QScatterSeries>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr int kCirclePoints = 72;

}  // namespace

FixScatterChart::FixScatterChart(const QString& objectName, QWidget* parent) : QChartView(new QChart, parent) {
    setObjectName(objectName);
    chart()->setTitle(QStringLiteral("Первые фиксы относительно опорной позиции"));
    east_ = new QValueAxis;
    east_->setTitleText(QStringLiteral("восток, м"));
    north_ = new QValueAxis;
    north_->setTitleText(QStringLiteral("север, м"));
    chart()->addAxis(east_, Qt::AlignBottom);
    chart()->addAxis(north_, Qt::AlignLeft);
    chart()->legend()->hide();
    setRenderHint(QPainter::Antialiasing);
    setMinimumSize(360, 240);
}

void FixScatterChart::showFixes(const std::vector<Fixes>& receivers, std::optional<double> gateMetres) {
    chart()->removeAllSeries();
    // Starting from the gate radius keeps the whole circle in view even when all fixes lie well
    // inside it.
    double extent = gateMetres.value_or(0.0);
    for (const Fixes& receiver : receivers) {
        auto* points = new QScatterSeries;
        points->setName(receiver.name);
        points->setColor(receiver.colour);
        points->setMarkerSize(8);
        for (const FixError& fix : receiver.fixes) {
            points->append(fix.east, fix.north);
            extent = std::max({extent, std::abs(fix.east), std::abs(fix.north)});
        }
        chart()->addSeries(points);
        points->attachAxis(east_);
        points->attachAxis(north_);
    }
    chart()->legend()->setVisible(receivers.size() > 1);
    if (gateMetres) {
        auto* circle = new QLineSeries;
        // The inclusive bound repeats the starting angle, so the 73 points close the circle.
        for (int i = 0; i <= kCirclePoints; ++i) {
            const double angle = 2.0 * std::numbers::pi * i / kCirclePoints;
            circle->append(*gateMetres * std::cos(angle), *gateMetres * std::sin(angle));
        }
        chart()->addSeries(circle);
        circle->attachAxis(east_);
        circle->attachAxis(north_);
        // The circle's legend markers exist only once the series is in the chart; hiding them
        // leaves just the receivers in the legend.
        for (QLegendMarker* marker : chart()->legend()->markers(circle)) marker->setVisible(false);
    }
    // Leaves a 10 % margin; with no gate and no offset the extent is 1 m, so the axes never get an
    // empty range.
    extent_ = extent > 0 ? extent * 1.1 : 1.0;
    KeepScale();
}

void FixScatterChart::resizeEvent(QResizeEvent* event) {
    // The base class lays out the chart first, so that KeepScale reads the new plot area.
    QChartView::resizeEvent(event);
    KeepScale();
}

void FixScatterChart::KeepScale() {
    const QRectF area = chart()->plotArea();
    // An area without size counts as one pixel, which avoids a division by zero below.
    const double width = area.width() > 0 ? area.width() : 1.0;
    const double height = area.height() > 0 ? area.height() : 1.0;
    // The shorter side spans the extent both ways; the longer one as far as the same scale reaches.
    const double perPixel = 2.0 * extent_ / std::min(width, height);
    // For an extent of 11 m and an area of 400 by 200 pixels, perPixel is 22 / 200 = 0.11, so east
    // spans -22 to 22 m and north -11 to 11 m.
    east_->setRange(-width * perPixel / 2.0, width * perPixel / 2.0);
    north_->setRange(-height * perPixel / 2.0, height * perPixel / 2.0);
}

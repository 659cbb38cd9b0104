// A plot of the stream monitor's last half hour: one line per series (bytes per second, the
// messages per second of each type, the latency of each observation type), time along the
// bottom from the oldest data shown (growing to the half hour), with the gaps the monitor logged
// shaded.
#pragma once

#include "monitor/SecondSeries.h"
#include "monitor/StreamModel.h"

#include <QChartView>

#include <vector>

class QDateTimeAxis;
class QValueAxis;

class SecondSeriesChart : public QChartView {
    Q_OBJECT
public:
    struct Line {
        QString name;
        std::vector<SecondSeries::Point> points;
    };

    SecondSeriesChart(const QString& objectName, const QString& title, const QString& unit, QWidget* parent = nullptr);

    // Replaces the plot: the lines over the half hour up to `now`, and the gap marks in it; the
    // time axis spans from the oldest of them (at least 10 s, at most the half hour) to `now`.
    void showLines(SecondSeries::TimePoint now, const std::vector<Line>& lines,
                   const std::vector<StreamModel::GapMark>& gaps);

private:
    QDateTimeAxis* time_;
    QValueAxis* values_;
};

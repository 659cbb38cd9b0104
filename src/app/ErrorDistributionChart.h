// A plot of the cumulative distribution of horizontal errors: for each curve (a series), the share
// of its fixes within each distance, drawn as steps; the TTFF window shows one curve per receiver,
// the page "История" two series laid over each other.
#pragma once

#include "assist/TtffStatistics.h"

#include <QChartView>
#include <QColor>

#include <vector>

class QValueAxis;

class ErrorDistributionChart : public QChartView {
    Q_OBJECT
public:
    struct Curve {
        QString name;
        std::vector<TtffError> errors;
        QColor colour = {};  // none: the chart's own for the curve's place
    };

    ErrorDistributionChart(const QString& objectName, const QString& title, QWidget* parent = nullptr);

    // Replaces the plot with these curves; the distance axis reaches the largest error of them.
    void showCurves(const std::vector<Curve>& curves);

private:
    QValueAxis* metres_;
    QValueAxis* share_;
};

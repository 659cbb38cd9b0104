// The stream monitor's signal strength: the carrier-to-noise density (dB-Hz) of every signal of
// each satellite's latest epoch as bars, one set per signal code (the legend), coloured by band.
#pragma once

#include "monitor/StreamModel.h"

#include <QChartView>

class QBarCategoryAxis;
class QBarSeries;
class QValueAxis;

class SignalStrengthChart : public QChartView {
    Q_OBJECT
public:
    explicit SignalStrengthChart(QWidget* parent = nullptr);

    // Shows the model's latest strengths of every constellation.
    void showStrengths(const StreamModel& model);

    // The colour of a band's bars (band digit 1..9, 0 for an unnamed signal).
    static QColor bandColour(int band);

private:
    QBarSeries* bars_;
    QBarCategoryAxis* satellites_;
    QValueAxis* dbHz_;
};

// A plot of a series' first fixes around the reference position: one point per cycle at its east
// and north offset in metres, the reference at the centre, and the accuracy gate as a circle
// when one is set. Both axes have the same scale, so the circle is round and distances read true.
// Several receivers' fixes lie over each other, each in its colour under its name in the legend.
#pragma once

#include "assist/FixError.h"

#include <QChartView>
#include <QColor>

#include <optional>
#include <vector>

class QValueAxis;

class FixScatterChart : public QChartView {
    Q_OBJECT
public:
    // One receiver's fixes.
    struct Fixes {
        QString name;
        QColor colour;
        std::vector<FixError> fixes;
    };

    FixScatterChart(const QString& objectName, QWidget* parent = nullptr);

    void showFixes(const std::vector<Fixes>& receivers, std::optional<double> gateMetres);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Gives both axes the same metres per pixel around the centre.
    void KeepScale();

    QValueAxis* east_;
    QValueAxis* north_;
    double extent_ = 1.0;  // metres from the centre to the nearest edge
};

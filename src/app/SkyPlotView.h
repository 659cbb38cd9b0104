// The stream monitor's sky plot: a polar view of the station's sky (north up, east right, the
// horizon at the rim), each satellite above the horizon labelled and coloured by constellation,
// filled when the latest epoch observes it, hollow when only its orbit is known; a caption
// says where the sky is seen from.
#pragma once

#include "monitor/StreamModel.h"

#include <QWidget>

#include <vector>

class SkyPlotView : public QWidget {
    Q_OBJECT
public:
    explicit SkyPlotView(QWidget* parent = nullptr);

    // The satellites to draw and the caption naming the position.
    void showSky(std::vector<StreamModel::SkySatellite> satellites, const QString& caption);

    const std::vector<StreamModel::SkySatellite>& satellites() const { return satellites_; }
    const QString& caption() const { return caption_; }
    static QColor constellationColour(Constellation constellation);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<StreamModel::SkySatellite> satellites_;
    QString caption_;
};

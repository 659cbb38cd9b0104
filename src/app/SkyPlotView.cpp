/*
 * Paints satellites on a polar plot from the list and caption last given to showSky. Setting new
 * data only stores it and asks for a repaint; paintEvent works everything out anew from the
 * widget's current size, font and palette. It draws the background and caption first, then the
 * grid and compass letters, and the satellites last, so that they lie on top.
 */
#include "app/SkyPlotView.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

SkyPlotView::SkyPlotView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("SkyPlot"));
    setMinimumSize(240, 240);
}

QColor SkyPlotView::constellationColour(Constellation constellation) {
    switch (constellation) {
        case Constellation::GPS:
            return QColor(0x1f, 0x77, 0xb4);
        case Constellation::GLONASS:
            return QColor(0xd6, 0x27, 0x28);
        case Constellation::Galileo:
            return QColor(0x2c, 0xa0, 0x2c);
        case Constellation::BeiDou:
            return QColor(0xff, 0x7f, 0x0e);
        case Constellation::QZSS:
            return QColor(0x94, 0x67, 0xbd);
        case Constellation::SBAS:
            return QColor(0x7f, 0x7f, 0x7f);
    }
    // Reached only by a value that none of the cases names.
    return Qt::black;
}

void SkyPlotView::showSky(std::vector<StreamModel::SkySatellite> satellites, const QString& caption) {
    satellites_ = std::move(satellites);
    caption_ = caption;
    // Only schedules the painting, so several calls in a row may end in a single repaint.
    update();
}

void SkyPlotView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), palette().base());
    const int lineHeight = fontMetrics().height();
    painter.setPen(palette().text().color());
    painter.drawText(QRect(4, 2, width() - 8, lineHeight), Qt::AlignLeft | Qt::AlignVCenter, caption_);

    // The horizon's circle below the caption, with room for the compass letters.
    const QPointF centre(width() / 2.0, (height() + lineHeight) / 2.0);
    // For a 240 by 240 widget and a line height of 16, this is 224 / 2 - 28 = 84. The lower bound
    // of 10 keeps the radius positive in a very small widget.
    const double radius = std::max(10.0, std::min(width(), height() - lineHeight) / 2.0 - 1.75 * lineHeight);
    // Azimuth runs clockwise from north, and the y axis points down, hence the minus. Elevation 90
    // falls on the centre and 0 on the rim; azimuth 90 with elevation 45 lies half a radius to the
    // right.
    auto at = [&](double azimuth, double elevation) {
        const double r = radius * (90.0 - elevation) / 90.0;
        const double a = azimuth * M_PI / 180.0;
        return QPointF(centre.x() + r * std::sin(a), centre.y() - r * std::cos(a));
    };
    painter.setPen(QPen(palette().mid().color(), 1));
    // The rings come out at the full radius, two thirds and one third of it.
    for (const double elevation : {0.0, 30.0, 60.0}) {
        const double r = radius * (90.0 - elevation) / 90.0;
        painter.drawEllipse(centre, r, r);
    }
    for (int azimuth = 0; azimuth < 360; azimuth += 30) painter.drawLine(centre, at(azimuth, 0));
    painter.setPen(palette().text().color());
    const char* const kCompass[] = {"N", "E", "S", "W"};
    for (int i = 0; i < 4; ++i) {
        // A line's height outside the horizon.
        const double a = i * M_PI / 2;
        const QPointF p(centre.x() + (radius + lineHeight) * std::sin(a),
                        centre.y() - (radius + lineHeight) * std::cos(a));
        // The box is centred on the point, so the letter sits evenly about its axis whatever its
        // width.
        painter.drawText(QRectF(p.x() - lineHeight, p.y() - lineHeight / 2.0, 2.0 * lineHeight, lineHeight),
                         Qt::AlignCenter, QString::fromLatin1(kCompass[i]));
    }

    // This is the marker's radius, which grows with the font: a line height of 16 gives 6.4.
    const double dot = std::max(4.0, lineHeight / 2.5);
    for (const StreamModel::SkySatellite& satellite : satellites_) {
        // A negative elevation would give a distance beyond the radius and land outside the rim.
        if (satellite.elevation < 0) continue;
        const QPointF p = at(satellite.azimuth, satellite.elevation);
        const QColor colour = constellationColour(satellite.constellation);
        painter.setPen(QPen(colour, 2));
        // The painter keeps its brush between satellites, so a hollow one has to clear it
        // explicitly.
        painter.setBrush(satellite.observed ? QBrush(colour) : Qt::NoBrush);
        painter.drawEllipse(p, dot, dot);
        // The label goes back to the text colour; the next satellite sets its own pen again.
        painter.setPen(palette().text().color());
        painter.drawText(p + QPointF(dot + 2, dot / 2), QString::fromStdString(satellite.satellite));
    }
}

/*
 * Shows satellites along the bottom and signal strengths as bars. The constructor sets up one bar
 * series and its axes for good; showStrengths refills them from the model each time. It first
 * gathers the values by signal code, then makes one bar set per code, in which position n belongs
 * to the nth satellite.
 */
#include "app/SignalStrengthChart.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QValueAxis>

#include <map>

SignalStrengthChart::SignalStrengthChart(QWidget* parent) : QChartView(new QChart, parent) {
    setObjectName(QStringLiteral("SignalStrengthChart"));
    bars_ = new QBarSeries;
    satellites_ = new QBarCategoryAxis;
    dbHz_ = new QValueAxis;
    // A fixed range keeps bar heights comparable from one refresh to the next.
    dbHz_->setRange(0, 60);
    dbHz_->setTitleText(QStringLiteral("dB-Hz"));
    dbHz_->setLabelFormat(QStringLiteral("%d"));
    chart()->addSeries(bars_);
    chart()->addAxis(satellites_, Qt::AlignBottom);
    chart()->addAxis(dbHz_, Qt::AlignLeft);
    // Attaching works only after the series and the axes have been added to the chart.
    bars_->attachAxis(satellites_);
    bars_->attachAxis(dbHz_);
    chart()->legend()->setAlignment(Qt::AlignRight);
    setRenderHint(QPainter::Antialiasing);
}

QColor SignalStrengthChart::bandColour(int band) {
    switch (band) {
        case 1:
            return QColor(0x1f, 0x77, 0xb4);  // L1, E1, B1C, G1
        case 2:
            return QColor(0xd6, 0x27, 0x28);  // L2, B1I, G2
        case 5:
            return QColor(0x2c, 0xa0, 0x2c);  // L5, E5a, B2a
        case 6:
            return QColor(0x94, 0x67, 0xbd);  // E6, B3, L6
        case 7:
            return QColor(0xff, 0x7f, 0x0e);  // E5b, B2b
        case 8:
            return QColor(0x8c, 0x56, 0x4b);  // E5 AltBOC
        default:
            return QColor(0x7f, 0x7f, 0x7f);
    }
}

void SignalStrengthChart::showStrengths(const StreamModel& model) {
    // Categories: the satellites with strengths, by constellation; one bar set per signal code.
    QStringList categories;
    // The map is ordered by code, so the sets and the shades come out in the same order whatever
    // satellite is met first.
    std::map<QString, std::pair<int, QList<qreal>>> sets;  // code -> band, value per category
    for (const Constellation constellation : kConstellations)
        for (const StreamModel::SatelliteStrengths& satellite : model.signalStrengths(constellation)) {
            const qsizetype index = categories.size();
            categories << QString::fromStdString(satellite.satellite);
            for (const StreamModel::SignalStrength& signal : satellite.strengths) {
                auto& [band, values] = sets[QString::fromStdString(signal.code)];
                band = signal.band;
                // Fills the satellites that lack this code with zeros: a code first met at index 2
                // becomes 0, 0 and then its value. The index only grows, so nothing is cut off.
                values.resize(index + 1, 0);
                values[index] = signal.dbHz;
            }
        }
    bars_->clear();
    satellites_->clear();
    satellites_->append(categories);
    // Codes of one band are told apart by shade.
    std::map<int, int> shade;
    for (auto& [code, entry] : sets) {
        auto& [band, values] = entry;
        // Adds the zeros after the last satellite with this code, so that every set is as long as
        // the category list.
        values.resize(categories.size(), 0);
        auto* set = new QBarSet(code);
        set->append(values);
        // The first code of a band gets 100, which leaves the colour unchanged, the next 125, then
        // 150, each one lighter.
        set->setColor(bandColour(band).lighter(100 + 25 * shade[band]++));
        set->setBorderColor(Qt::transparent);
        bars_->append(set);
    }
}

/*
 * Draws lines of per-second values over a time axis, with gaps as shaded areas. Each showLines
 * call throws the old series away and builds new ones, while the two axes live as long as the
 * chart and only get new ranges. The time range is settled first, because gaps are cut to it, and
 * the highest value next, because the shading reaches up to the top of the plot.
 */
#include "app/SecondSeriesChart.h"

#include <QAreaSeries>
#include <QChart>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QLegendMarker>
#include <QLineSeries>
#include <QValueAxis>

#include <algorithm>

namespace {

// The result is later read as milliseconds since the Unix epoch, so the time points must count
// from there.
qint64 msecs(SecondSeries::TimePoint t) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
}

// The time axis starts with the oldest point or gap and grows with the data to the half hour,
// so ten seconds of a new stream fill the plot rather than a sliver at its right end; at least
// ten seconds are shown.
constexpr qint64 kShortestSpanMs = 10'000;

qint64 plotStart(qint64 end, const std::vector<SecondSeriesChart::Line>& lines,
                 const std::vector<StreamModel::GapMark>& gaps) {
    qint64 oldest = end;
    // Only the first point of each line is looked at, so the points must come oldest first.
    for (const SecondSeriesChart::Line& line : lines)
        if (!line.points.empty()) oldest = std::min<qint64>(oldest, line.points.front().second * 1000);
    for (const StreamModel::GapMark& gap : gaps) oldest = std::min(oldest, msecs(gap.from));
    // Data that began 3 s ago still gives a start 10 s before the end, and a gap older than
    // kSeconds gives a start exactly kSeconds before it.
    return std::clamp(oldest, end - SecondSeries::kSeconds * 1000, end - kShortestSpanMs);
}

}  // namespace

SecondSeriesChart::SecondSeriesChart(const QString& objectName, const QString& title, const QString& unit,
                                     QWidget* parent)
    : QChartView(new QChart, parent) {
    setObjectName(objectName);
    chart()->setTitle(title);
    time_ = new QDateTimeAxis;
    time_->setFormat(QStringLiteral("hh:mm:ss"));
    time_->setTickCount(7);
    values_ = new QValueAxis;
    values_->setTitleText(unit);
    chart()->addAxis(time_, Qt::AlignBottom);
    chart()->addAxis(values_, Qt::AlignLeft);
    chart()->legend()->setAlignment(Qt::AlignRight);
    setRenderHint(QPainter::Antialiasing);
}

void SecondSeriesChart::showLines(SecondSeries::TimePoint now, const std::vector<Line>& lines,
                                  const std::vector<StreamModel::GapMark>& gaps) {
    // This deletes the series but leaves the axes, so every new series has to be attached to them
    // again.
    chart()->removeAllSeries();
    const qint64 end = msecs(now);
    const qint64 start = plotStart(end, lines, gaps);
    double top = 0;
    for (const Line& line : lines) {
        QList<QPointF> points;
        points.reserve(static_cast<qsizetype>(line.points.size()));
        for (const SecondSeries::Point& p : line.points) {
            points.append(QPointF(static_cast<qreal>(p.second) * 1000.0, p.value));
            top = std::max(top, p.value);
        }
        auto* series = new QLineSeries;
        series->setName(line.name);
        series->replace(points);
        chart()->addSeries(series);
        // An axis can be attached only once the series is in the chart, hence after addSeries.
        series->attachAxis(time_);
        series->attachAxis(values_);
    }
    // Leaves a tenth of headroom: a top of 50 gives 55. With no points, or only zeros, 1.0 keeps
    // the axis from having an empty range.
    const double ceiling = top > 0 ? top * 1.1 : 1.0;
    bool first = true;
    for (const StreamModel::GapMark& gap : gaps) {
        // A gap that began before the plot is cut at its left edge, and one that has not ended
        // runs to the right edge.
        const qreal from = static_cast<qreal>(std::max(msecs(gap.from), start));
        const qreal to = static_cast<qreal>(gap.to ? msecs(*gap.to) : end);
        // The gap ended before the plot begins. Skipping it here leaves `first` untouched, so the
        // legend entry goes to the first gap really drawn.
        if (to < static_cast<qreal>(start)) continue;
        auto* upper = new QLineSeries;
        upper->append(from, ceiling);
        upper->append(to, ceiling);
        auto* lower = new QLineSeries;
        lower->append(from, 0);
        lower->append(to, 0);
        auto* area = new QAreaSeries(upper, lower);
        area->setName(QStringLiteral("Gap"));
        area->setColor(QColor(220, 40, 40, 60));
        area->setBorderColor(Qt::transparent);
        chart()->addSeries(area);
        area->attachAxis(time_);
        area->attachAxis(values_);
        // One legend entry for all the gaps.
        if (!first)
            for (QLegendMarker* marker : chart()->legend()->markers(area)) marker->setVisible(false);
        first = false;
    }
    // Set explicitly so that the plot ends at `now` even when the newest point is older.
    time_->setRange(QDateTime::fromMSecsSinceEpoch(start), QDateTime::fromMSecsSinceEpoch(end));
    values_->setRange(0, ceiling);
}

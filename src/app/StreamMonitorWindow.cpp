#include "app/StreamMonitorWindow.h"

#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTableView>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cmath>

namespace {

QString degrees(double value, char positive, char negative) {
    return QStringLiteral("%1° %2").arg(std::abs(value), 0, 'f', 8).arg(QChar(value >= 0 ? positive : negative));
}

}  // namespace

StreamMonitorWindow::StreamMonitorWindow(StreamMonitor& monitor, const Clock& clock, QWidget* parent)
    : QWidget(parent, Qt::Window), monitor_(monitor), clock_(clock), table_(monitor.model(), clock, this) {
    setObjectName(QStringLiteral("StreamMonitorWindow"));
    setWindowTitle(QStringLiteral("Монитор потока"));

    tableView_ = new QTableView;
    tableView_->setObjectName(QStringLiteral("MessageTable"));
    tableView_->setModel(&table_);
    tableView_->verticalHeader()->hide();
    tableView_->horizontalHeader()->setSectionResizeMode(MessageTableModel::Name, QHeaderView::Stretch);

    satellites_ = new QTreeWidget;
    satellites_->setObjectName(QStringLiteral("SatelliteTree"));
    satellites_->setHeaderLabels({QStringLiteral("Satellite"), QStringLiteral("Signals")});

    station_ = new QLabel;
    station_->setObjectName(QStringLiteral("StationLabel"));
    station_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    health_ = new QLabel;
    health_->setObjectName(QStringLiteral("HealthLabel"));
    gaps_ = new QPlainTextEdit;
    gaps_->setObjectName(QStringLiteral("GapLog"));
    gaps_->setReadOnly(true);

    auto* side = new QWidget;
    auto* sideLayout = new QVBoxLayout(side);
    sideLayout->addWidget(new QLabel(QStringLiteral("<b>Station</b>")));
    sideLayout->addWidget(station_);
    sideLayout->addWidget(new QLabel(QStringLiteral("<b>Health</b>")));
    sideLayout->addWidget(health_);
    sideLayout->addWidget(gaps_, 1);

    auto* split = new QSplitter(Qt::Horizontal);
    split->addWidget(tableView_);
    split->addWidget(satellites_);
    split->addWidget(side);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(split);
    resize(1100, 500);

    refreshTimer_ = new QTimer(this);
    refreshTimer_->setObjectName(QStringLiteral("RefreshTimer"));
    refreshTimer_->setInterval(1000);
    connect(refreshTimer_, &QTimer::timeout, this, &StreamMonitorWindow::refresh);
}

void StreamMonitorWindow::showEvent(QShowEvent* event) {
    refresh();
    refreshTimer_->start();
    QWidget::showEvent(event);
}

void StreamMonitorWindow::hideEvent(QHideEvent* event) {
    refreshTimer_->stop();
    QWidget::hideEvent(event);
}

void StreamMonitorWindow::refresh() {
    monitor_.poll();
    table_.refresh();
    const StreamModel& model = monitor_.model();

    satellites_->clear();
    for (const Constellation constellation : kConstellations) {
        const auto satellites = model.satellites(constellation);
        const std::string ephemerides = model.ephemerides(constellation);
        if (satellites.empty() && ephemerides.empty()) continue;
        auto* group = new QTreeWidgetItem(satellites_, {QStringLiteral("%1 (%2)")
                                                            .arg(QString::fromLatin1(constellationName(constellation)))
                                                            .arg(satellites.size())});
        for (const StreamModel::SatelliteSignals& satellite : satellites)
            new QTreeWidgetItem(group, {QString::fromStdString(satellite.satellite), QString::fromStdString(satellite.codes)});
        if (!ephemerides.empty())
            new QTreeWidgetItem(group, {QStringLiteral("Ephemerides"), QString::fromStdString(ephemerides)});
        group->setExpanded(true);
    }
    satellites_->resizeColumnToContents(0);

    station_->setText(stationText());
    health_->setText(healthText());
    QStringList lines;
    for (const std::string& line : model.events()) lines << QString::fromStdString(line);
    const QString log = lines.join(QLatin1Char('\n'));
    if (gaps_->toPlainText() != log) gaps_->setPlainText(log);
}

QString StreamMonitorWindow::stationText() const {
    const StreamModel::Station& s = monitor_.model().station();
    QStringList lines;
    lines << (s.id ? QStringLiteral("ID %1").arg(*s.id) : QStringLiteral("ID -"));
    if (s.position) {
        const Geodetic g = geodeticFromEcef(*s.position);
        lines << QStringLiteral("Latitude %1").arg(degrees(g.latitude, 'N', 'S'))
              << QStringLiteral("Longitude %1").arg(degrees(g.longitude, 'E', 'W'))
              << QStringLiteral("Height %1 m (WGS 84)").arg(g.height, 0, 'f', 4)
              << QStringLiteral("X %1 m").arg(s.position->x, 0, 'f', 4) << QStringLiteral("Y %1 m").arg(s.position->y, 0, 'f', 4)
              << QStringLiteral("Z %1 m").arg(s.position->z, 0, 'f', 4);
        if (s.antennaHeight) lines << QStringLiteral("Antenna height %1 m").arg(*s.antennaHeight, 0, 'f', 4);
    }
    if (!s.antenna.empty() || !s.antennaSerial.empty())
        lines << QStringLiteral("Antenna %1, setup %2, serial %3")
                     .arg(QString::fromStdString(s.antenna))
                     .arg(s.antennaSetupId)
                     .arg(QString::fromStdString(s.antennaSerial));
    if (!s.receiver.empty() || !s.firmware.empty() || !s.receiverSerial.empty())
        lines << QStringLiteral("Receiver %1, firmware %2, serial %3")
                     .arg(QString::fromStdString(s.receiver), QString::fromStdString(s.firmware),
                          QString::fromStdString(s.receiverSerial));
    return lines.join(QLatin1Char('\n'));
}

QString StreamMonitorWindow::healthText() const {
    const StreamModel::Health h = monitor_.model().health(clock_.utcNow());
    return QStringList{QStringLiteral("%1 bytes/s, %2 bytes").arg(h.bytesPerSecond, 0, 'f', 0).arg(h.bytes),
                       h.latency ? QStringLiteral("Latency %1 s").arg(h.latency->count() / 1000.0, 0, 'f', 1)
                                 : QStringLiteral("Latency -"),
                       QStringLiteral("CRC failures %1, parity failures %2").arg(h.checkFailures).arg(h.parityFailures)}
        .join(QLatin1Char('\n'));
}

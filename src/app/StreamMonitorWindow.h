// The stream monitor's window: a non-modal view of what the monitor has seen on the current
// connection (message table, satellites and signals per constellation, station, health and the
// gap log; below them the signal strengths, the sky plot and the plots of the last half hour), refreshed
// about once a second while it is shown. It only shows the model. Its size, splitters and
// column widths are kept in the settings store between runs. Its "Conditions" tab takes the
// conditions satprobe monitor checks (expected types, longest gap, highest latency, least rates)
// and shows each as met or not, from when they were applied until now.
#pragma once

#include "app/MessageTableModel.h"
#include "monitor/MonitorCheck.h"
#include "monitor/StreamMonitor.h"
#include "platform/Clock.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QSortFilterProxyModel;
class QSplitter;
class QTabWidget;
class QTableView;
class QTimer;
class QTreeWidget;
class SecondSeriesChart;
class SettingsStore;
class SignalStrengthChart;
class SkyPlotView;

class StreamMonitorWindow : public QWidget {
    Q_OBJECT
public:
    // A position the operator entered, for the sky plot of a stream without a station position,
    // and where it was entered ("NTRIP options", "Assisted page").
    struct EnteredPosition {
        Geodetic position;
        QString source;
    };
    using PositionSource = std::function<std::optional<EnteredPosition>()>;

    StreamMonitorWindow(StreamMonitor& monitor, const Clock& clock, const SettingsStore& store,
                        PositionSource enteredPosition, QWidget* parent = nullptr);
    ~StreamMonitorWindow() override;

    // Shows the model as it is now.
    void refresh();
    const StreamMonitor& monitor() const { return monitor_; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QString stationText() const;
    QString healthText() const;
    void refreshSatellites();
    void refreshPlots();
    void refreshSky();
    QWidget* makeConditionsTab();
    // Reads the four fields: the new conditions take the place of the old, or a field that does
    // not read leaves them as they were and says so.
    void applyConditions();
    void refreshConditions();
    // Until the operator or a saved layout decides, the panes are as wide as their content.
    void fitPanesToContent();
    void restoreLayout();
    void saveLayout() const;

    StreamMonitor& monitor_;
    const Clock& clock_;
    const SettingsStore& store_;
    PositionSource enteredPosition_;
    MessageTableModel table_;
    QSortFilterProxyModel* sortedTable_;
    QTableView* tableView_;
    QTreeWidget* satellites_;
    QLabel* station_;
    QLabel* health_;
    QPlainTextEdit* gaps_;
    QSplitter* panes_;
    QSplitter* split_;
    QTabWidget* tabs_;
    SignalStrengthChart* strengths_;
    SkyPlotView* sky_;
    SecondSeriesChart* throughput_;
    SecondSeriesChart* messageRates_;
    SecondSeriesChart* latency_;
    QTimer* refreshTimer_;
    bool layoutChosen_ = false;
    QLineEdit* expectEdit_ = nullptr;
    QLineEdit* maxGapEdit_ = nullptr;
    QLineEdit* maxLatencyEdit_ = nullptr;
    QLineEdit* minRateEdit_ = nullptr;
    QPlainTextEdit* verdict_ = nullptr;
    QString conditionsProblem_;
    std::unique_ptr<MonitorCheck> check_;
};

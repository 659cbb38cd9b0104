// The stream monitor's window: a non-modal view of what the monitor has seen on the current
// connection (message table, satellites and signals per constellation, station, health and the
// gap log), refreshed about once a second while it is shown. It only shows the model.
#pragma once

#include "app/MessageTableModel.h"
#include "monitor/StreamMonitor.h"
#include "platform/Clock.h"

#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QTableView;
class QTimer;
class QTreeWidget;

class StreamMonitorWindow : public QWidget {
    Q_OBJECT
public:
    StreamMonitorWindow(StreamMonitor& monitor, const Clock& clock, QWidget* parent = nullptr);

    // Shows the model as it is now.
    void refresh();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QString stationText() const;
    QString healthText() const;

    StreamMonitor& monitor_;
    const Clock& clock_;
    MessageTableModel table_;
    QTableView* tableView_;
    QTreeWidget* satellites_;
    QLabel* station_;
    QLabel* health_;
    QPlainTextEdit* gaps_;
    QTimer* refreshTimer_;
};

// CPortsDriversWindow: the station's ports and drivers at work. Each port with its
// line, its state (the port thread's portState) and how it works (polling,
// listening, paused, held by a program, disabled, line in error), which the operator
// pauses and resumes ("Interrompre l'opération", "Reprendre l'opération",
// DiagnosticsLevel); each driver with
// its ports, its enabled switch and its tolerance, which the operator changes
// through the operator operations as the local keyboard (DisableDriverLevel): a
// change takes effect at once and is kept for the next run, a refusal is told and
// the switch shows the driver as it is.
//
// Design: the window lives on the user-interface thread and reads the port threads'
// states and the drivers' switches (atomics) on a timer; an operation's answer is
// awaited without blocking (operationAnswer).
#pragma once

#include <QTableWidget>
#include <QTimer>
#include <QWidget>
#include <vector>

#include "app/stationWindowServices.h"
#include "runtime/operatorOperations.h"

class QPushButton;

namespace korval {

class gdriver;
class gport;

// How a port works now, as the window says it.
QString portActivityText(gstationRuntime& runtime, const gport& port);

class CPortsDriversWindow final : public QWidget {
    Q_OBJECT
public:
    enum portColumn { portName, portLine, portStateColumn, portActivity, portColumns };
    enum driverColumn { driverName, driverPorts, driverEnabled, driverTolerance, driverStatus, driverColumns };

    explicit CPortsDriversWindow(gstationWindowServices services, QWidget* parent = nullptr);

    QTableWidget* portTable() const { return ports_; }
    QTableWidget* driverTable() const { return drivers_; }
    // The row of a driver (declaration order of the table walk), -1 when absent.
    int rowOf(const gdriver& driver) const;
    // Reads the ports' and drivers' states again.
    void refresh();

    // What the operator does in the table, also used by its cells.
    void switchDriver(int row, bool enabled);
    void setTolerance(int row, int tolerance);
    // The port of the ports table's row.
    void pausePort(int row, bool paused);
    // Pauses or resumes the selected port, as it is now.
    QPushButton* pauseButton() const { return pause_; }

private:
    void fillPorts();
    void fillDrivers();
    void showAnswer(const QString& name, goperatorOperations::outcome outcome);
    void showPauseChoice();

    gstationWindowServices services_;
    QTableWidget* ports_;
    QTableWidget* drivers_;
    QPushButton* pause_;
    std::vector<gport*> portList_;
    std::vector<gdriver*> driverList_;
    bool refreshing_ = false;
    QTimer timer_;
};

}  // namespace korval

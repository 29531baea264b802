// The ports and drivers window: its tables, their refresh, and the drivers'
// switches and tolerances through the operator operations.
#include "app/portsDriversWindow.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <limits>

#include "app/futureWatch.h"
#include "app/screenView.h"
#include "drivers/driver.h"
#include "drivers/pollingEngine.h"
#include "drivers/port.h"
#include "platform/operatorInterface.h"
#include "runtime/stationRuntime.h"
#include "station/station.h"

namespace korval {

namespace {

// Four refreshes a second.
constexpr int refreshMs = 250;

QString qText(const std::string& text) { return QString::fromStdString(text); }
// The size is passed explicitly, since a string_view need not end in a null character.
QString qText(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

QTableWidget* makeTable(QWidget* parent, const QStringList& headers) {
    auto* table = new QTableWidget(0, int(headers.size()), parent);
    table->setHorizontalHeaderLabels(headers);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return table;
}

// A cell the operator reads only.
QTableWidgetItem* readOnly(const QString& text) {
    auto* item = new QTableWidgetItem(text);
    // The flags leave out editing and checking; the table's NoEditTriggers blocks editing as well.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

void setText(QTableWidget* table, int row, int column, const QString& text) {
    // A cell's text is written only when it changed, so unchanged cells are left alone on each
    // refresh; a missing item is skipped.
    if (QTableWidgetItem* item = table->item(row, column); item && item->text() != text) item->setText(text);
}

}  // namespace

// The checks run in priority order. A disabled runner shows as disabled even when its line also
// failed, and only an enabled, working, ungrabbed and unpaused port shows listening or polling.
QString portActivityText(gstationRuntime& runtime, const gport& port) {
    // A port that has no runner in the engine is shown as having no driver.
    gportRunner* runner = runtime.engine().runnerOf(port);
    if (!runner) return QStringLiteral("Sans pilote");
    if (!runner->isEnabled()) return QStringLiteral("Désactivé");
    if (runner->lineFailed()) return QStringLiteral("Erreur de ligne");
    if (runner->isGrabbed()) return QStringLiteral("Réservé par un programme");
    if (runner->isPaused()) return QStringLiteral("Interrompu");
    return runner->isListening() ? QStringLiteral("Écoute") : QStringLiteral("Interrogation");
}

CPortsDriversWindow::CPortsDriversWindow(gstationWindowServices services, QWidget* parent)
    : QWidget(parent, Qt::Window), services_(services),
      ports_(makeTable(this, {QStringLiteral("Port"), QStringLiteral("Ligne"), QStringLiteral("État"),
                              QStringLiteral("Fonctionnement")})),
      drivers_(makeTable(this, {QStringLiteral("Pilote"), QStringLiteral("Ports"), QStringLiteral("Activé"),
                                QStringLiteral("Tolérances"), QStringLiteral("Communications")})),
      pause_(new QPushButton(this)) {
    setWindowTitle(QStringLiteral("Ports et pilotes"));
    auto* layout = new QVBoxLayout(this);
    auto* portsLabel = new QLabel(QStringLiteral("&Ports :"), this);
    portsLabel->setBuddy(ports_);
    layout->addWidget(portsLabel);
    layout->addWidget(ports_);
    pause_->setObjectName(QStringLiteral("pause"));
    layout->addWidget(pause_, 0, Qt::AlignLeft);
    auto* driversLabel = new QLabel(QStringLiteral("P&ilotes :"), this);
    driversLabel->setBuddy(drivers_);
    layout->addWidget(driversLabel);
    layout->addWidget(drivers_);
    // Ports are filled first, because fillDrivers reads portList_ to list each driver's ports.
    fillPorts();
    fillDrivers();
    // itemChanged also fires for refresh's own check-state updates. refreshing_ separates those
    // from the operator's clicks, and only the enabled column sends an operation.
    connect(drivers_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (refreshing_ || item->column() != driverEnabled) return;
        switchDriver(item->row(), item->checkState() == Qt::Checked);
    });
    // The pause button's text and availability follow the selected port.
    connect(ports_, &QTableWidget::currentCellChanged, this, &CPortsDriversWindow::showPauseChoice);
    connect(pause_, &QPushButton::clicked, this, [this] {
        const int row = ports_->currentRow();
        // The button asks for the opposite of the engine's current pause state for the selected
        // port, whatever its text says.
        if (row >= 0) pausePort(row, !services_.runtime.engine().isPortPaused(*portList_[size_t(row)]));
    });
    connect(&timer_, &QTimer::timeout, this, &CPortsDriversWindow::refresh);
    timer_.start(refreshMs);
    // The states and activities are filled now, so the column sizing below fits real texts.
    refresh();
    // Sized once the texts are in: states and activities were empty until now.
    ports_->resizeColumnsToContents();
    drivers_->resizeColumnsToContents();
    resize(720, 420);
}

void CPortsDriversWindow::fillPorts() {
    services_.station.ports().forEach([this](gport& port) { portList_.push_back(&port); });
    ports_->setRowCount(int(portList_.size()));
    for (int row = 0; row < int(portList_.size()); ++row) {
        const gport& port = *portList_[size_t(row)];
        ports_->setItem(row, portName, readOnly(qText(displayName(port))));
        ports_->setItem(row, portLine, readOnly(qText(port.linePath())));
        // The state and activity cells start as empty items, because setText in refresh only
        // updates items that exist.
        ports_->setItem(row, portStateColumn, readOnly({}));
        ports_->setItem(row, portActivity, readOnly({}));
    }
}

void CPortsDriversWindow::fillDrivers() {
    services_.station.drivers().forEach([this](gdriver& driver) { driverList_.push_back(&driver); });
    drivers_->setRowCount(int(driverList_.size()));
    for (int row = 0; row < int(driverList_.size()); ++row) {
        const gdriver& driver = *driverList_[size_t(row)];
        QStringList onPorts;
        // A driver's ports come from each port's own driver list, so a driver attached to no port
        // gets an empty cell.
        for (const gport* port : portList_) {
            const auto& list = port->drivers();
            if (std::find(list.begin(), list.end(), &driver) != list.end()) onPorts << qText(displayName(*port));
        }
        drivers_->setItem(row, driverName, readOnly(qText(displayName(driver))));
        drivers_->setItem(row, driverPorts, readOnly(onPorts.join(QStringLiteral(", "))));
        // The check box's state is set only by refresh, from the engine's controls.
        auto* enabled = new QTableWidgetItem;
        enabled->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        drivers_->setItem(row, driverEnabled, enabled);
        auto* tolerance = new QSpinBox(drivers_);
        tolerance->setRange(0, std::numeric_limits<int>::max());
        // With keyboard tracking off, valueChanged fires when typing is finished or an arrow is
        // used, not for each digit, so one operation is sent per change.
        tolerance->setKeyboardTracking(false);
        // row is captured by value; rows stay fixed after filling, so it keeps naming the same
        // driver. refreshing_ blocks the valueChanged signals caused by refresh's own setValue.
        connect(tolerance, &QSpinBox::valueChanged, this, [this, row](int value) {
            if (!refreshing_) setTolerance(row, value);
        });
        // The table takes ownership of the spin box, which stays in the tolerance column of its
        // row.
        drivers_->setCellWidget(row, driverTolerance, tolerance);
        drivers_->setItem(row, driverStatus, readOnly({}));
    }
}

int CPortsDriversWindow::rowOf(const gdriver& driver) const {
    const auto at = std::find(driverList_.begin(), driverList_.end(), &driver);
    // Returns -1 when the driver is not in the window.
    return at == driverList_.end() ? -1 : int(at - driverList_.begin());
}

void CPortsDriversWindow::refresh() {
    // The flag stays set through the whole refresh, so the signals its updates emit send no
    // operations back.
    refreshing_ = true;
    gpollingEngine& engine = services_.runtime.engine();
    for (int row = 0; row < int(portList_.size()); ++row) {
        const gport& port = *portList_[size_t(row)];
        const gportRunner* runner = engine.runnerOf(port);
        // A port without a runner shows the closed state.
        setText(ports_, row, portStateColumn, qText(portStateText(runner ? runner->state() : gportState::closed)));
        setText(ports_, row, portActivity, portActivityText(services_.runtime, port));
    }
    // The pause button's text also follows the engine, for example after a pause that did not come
    // from this window.
    showPauseChoice();
    for (int row = 0; row < int(driverList_.size()); ++row) {
        const gdriver& driver = *driverList_[size_t(row)];
        const gdriverControls& controls = engine.controlsOf(driver);
        const Qt::CheckState state = controls.isEnabled() ? Qt::Checked : Qt::Unchecked;
        QTableWidgetItem* enabled = drivers_->item(row, driverEnabled);
        if (enabled->checkState() != state) enabled->setCheckState(state);
        // What the operator is typing stays until it is done.
        auto* tolerance = static_cast<QSpinBox*>(drivers_->cellWidget(row, driverTolerance));
        if (!tolerance->hasFocus() && tolerance->value() != controls.tolerance()) {
            tolerance->setValue(controls.tolerance());
        }
        // A driver is ready only if every port whose runner carries it reports it ready. A driver
        // on no running port counts as ready; on two ports with one not ready, it shows the fault
        // text.
        bool ready = true;
        for (const gport* port : portList_) {
            const gportRunner* runner = engine.runnerOf(*port);
            if (runner && runner->hasDriver(driver)) ready = ready && engine.isDriverReady(*port, driver);
        }
        // Disabled takes precedence over readiness.
        setText(drivers_, row, driverStatus,
                !controls.isEnabled() ? QStringLiteral("Désactivé")
                : ready               ? QStringLiteral("Établies")
                                      : QStringLiteral("En défaut ou en initialisation"));
    }
    refreshing_ = false;
}

void CPortsDriversWindow::switchDriver(int row, bool enabled) {
    // The row comes from signals, so it is checked against the list before indexing.
    if (row < 0 || row >= int(driverList_.size())) return;
    // The driver's name is taken from its table cell and used in any refusal text.
    showAnswer(drivers_->item(row, driverName)->text(),
               services_.runtime.operations().setDriverEnabled(goperationSource::local(), *driverList_[size_t(row)],
                                                               enabled));
}

void CPortsDriversWindow::setTolerance(int row, int tolerance) {
    if (row < 0 || row >= int(driverList_.size())) return;
    showAnswer(drivers_->item(row, driverName)->text(),
               services_.runtime.operations().setTolerance(goperationSource::local(), *driverList_[size_t(row)],
                                                           tolerance));
}

// paused is the state being asked for, not the current one.
void CPortsDriversWindow::pausePort(int row, bool paused) {
    if (row < 0 || row >= int(portList_.size())) return;
    showAnswer(ports_->item(row, portName)->text(),
               services_.runtime.operations().setPortPaused(goperationSource::local(), *portList_[size_t(row)],
                                                            paused));
}

void CPortsDriversWindow::showPauseChoice() {
    const int row = ports_->currentRow();
    // With no port selected, the button is disabled and offers to pause.
    const bool paused = row >= 0 && services_.runtime.engine().isPortPaused(*portList_[size_t(row)]);
    pause_->setEnabled(row >= 0);
    pause_->setText(paused ? QStringLiteral("&Reprendre l'opération") : QStringLiteral("I&nterrompre l'opération"));
}

// A refusal is told; the tables then show the port or driver as it is, changed or not.
void CPortsDriversWindow::showAnswer(const QString& name, goperatorOperations::outcome outcome) {
    // Every answer triggers a refresh, so a refused change, such as a check the operator clicked,
    // returns to the engine's actual state.
    whenReady(*this, std::move(outcome), [this, name](goperationOutcome answer) {
        const QString text = refusalText(answer, name);
        if (!text.isEmpty()) services_.ui.messageBox(text.toStdString(), gmessageButtons::Ok, gmessageIcon::Warning);
        refresh();
    });
}

}  // namespace korval

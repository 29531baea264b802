// The performance window: its rows and their counters.
#include "app/performanceWindow.h"

#include <QHeaderView>
#include <QVBoxLayout>

#include "drivers/driver.h"
#include "drivers/pollingEngine.h"
#include "drivers/port.h"
#include "runtime/stationRuntime.h"
#include "scl/sclThreadTask.h"
#include "station/station.h"

namespace korval {

namespace {
// The recent share covers about this interval, the time between two timer refreshes.
constexpr int refreshMs = 1000;
constexpr double nsPerMs = 1e6;
}  // namespace

double processorPercent(int64_t usedNs, int64_t elapsedNs) {
    // A zero or negative elapsed time gives 0 instead of a division. For example, 5 ms used in 1 s
    // gives 100 × 5e6 / 1e9 = 0.5 %.
    return elapsedNs > 0 ? 100.0 * double(usedNs) / double(elapsedNs) : 0.0;
}

CPerformanceWindow::CPerformanceWindow(gstationWindowServices services, QWidget* parent)
    : QWidget(parent, Qt::Window), services_(services), table_(new QTableWidget(0, columns, this)) {
    setWindowTitle(QStringLiteral("Performances"));
    table_->setHorizontalHeaderLabels({QStringLiteral("Élément"), QStringLiteral("Temps processeur (ms)"),
                                       QStringLiteral("Part du processeur (%)")});
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Every column is sized to its content except the names, which take the remaining width.
    table_->horizontalHeader()->setSectionResizeMode(what, QHeaderView::Stretch);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(table_);

    // Row 0 is always the programs' row, with neither pointer set; refresh rewrites its name each
    // time.
    rows_.push_back({});
    std::vector<QString> names{QStringLiteral("Programmes")};
    // Port rows come first, then driver rows, in forEach order. names is built in step with rows_,
    // so names[i] labels rows_[i].
    services_.station.ports().forEach([&](gport& port) {
        rows_.push_back({&port, nullptr});
        names.push_back(QStringLiteral("Décodage, port %1").arg(QString::fromStdString(displayName(port))));
    });
    services_.station.drivers().forEach([&](gdriver& driver) {
        rows_.push_back({nullptr, &driver});
        names.push_back(QStringLiteral("Décodage, pilote %1").arg(QString::fromStdString(displayName(driver))));
    });
    table_->setRowCount(int(rows_.size()));
    for (int index = 0; index < int(rows_.size()); ++index) {
        table_->setItem(index, what, new QTableWidgetItem(names[size_t(index)]));
        table_->setItem(index, totalMs, new QTableWidgetItem);
        table_->setItem(index, recentShare, new QTableWidgetItem);
        // Each counter's baseline is taken now, so the first share counts only time since the
        // window opened.
        rows_[size_t(index)].lastNs = usedNs(rows_[size_t(index)]);
    }
    // The time is taken right after the baselines, so the first elapsed interval matches them.
    lastRead_ = std::chrono::steady_clock::now();
    connect(&timer_, &QTimer::timeout, this, &CPerformanceWindow::refresh);
    timer_.start(refreshMs);
    // The cells are filled at once rather than after the first second.
    refresh();
    resize(720, 320);
}

int64_t CPerformanceWindow::usedNs(const row& counted) const {
    const gpollingEngine& engine = services_.runtime.engine();
    if (counted.port) return engine.decodingTimeOf(*counted.port);
    if (counted.driver) return engine.decodingTimeOf(*counted.driver);
    // The programs' row reads the programs' total processor time, not a decoding time.
    return int64_t(sclThreadTasks::processorNanoseconds());
}

void CPerformanceWindow::refresh() {
    const auto now = std::chrono::steady_clock::now();
    // Wall time elapsed since the previous reading. Each row's share is its counter's growth over
    // this: for example, 20 ms of growth in 1000 ms shows 2.00.
    const int64_t elapsedNs = std::chrono::duration_cast<std::chrono::nanoseconds>(now - lastRead_).count();
    lastRead_ = now;
    const size_t running = sclThreadTasks::runningNames().size();
    // Row 0's label is replaced with the number of programs running and their share since the
    // station started.
    table_->item(0, what)->setText(QStringLiteral("Programmes (%1 en cours, %2 % depuis le démarrage)")
                                       .arg(running)
                                       .arg(sclThreadTasks::processorShare(), 0, 'f', 1));
    for (int index = 0; index < int(rows_.size()); ++index) {
        row& counted = rows_[size_t(index)];
        const int64_t used = usedNs(counted);
        // Nanoseconds are shown as milliseconds with three decimals: 1234567 ns shows as 1.235.
        table_->item(index, totalMs)->setText(QString::number(double(used) / nsPerMs, 'f', 3));
        table_->item(index, recentShare)->setText(
            QString::number(processorPercent(used - counted.lastNs, elapsedNs), 'f', 2));
        // The baseline moves, so the next share covers only the next interval.
        counted.lastNs = used;
    }
}

}  // namespace korval

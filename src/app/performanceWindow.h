// CPerformanceWindow: where the station computer's processor goes: the station's
// programs (their share of one processor since the last refresh and since the
// station started, the programs running), and the time the processing queue spent
// decoding each port's and each driver's replies and messages (total, and share
// since the last refresh).
//
// Design: a timer of the user-interface thread reads the core's counters (the
// programs' processor-time total, the decoding times: atomics and a short lock);
// shares are differences between two readings.
#pragma once

#include <QTableWidget>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <cstdint>
#include <vector>

#include "app/stationWindowServices.h"

namespace korval {

class gdriver;
class gport;

// A share in percent of one processor: used nanoseconds over elapsed ones.
double processorPercent(int64_t usedNs, int64_t elapsedNs);

class CPerformanceWindow final : public QWidget {
    Q_OBJECT
public:
    enum column { what, totalMs, recentShare, columns };

    explicit CPerformanceWindow(gstationWindowServices services, QWidget* parent = nullptr);

    QTableWidget* table() const { return table_; }
    // Reads the counters again.
    void refresh();

private:
    struct row {
        const gport* port = nullptr;      // a port's decoding
        const gdriver* driver = nullptr;  // a driver's decoding; neither: the programs
        int64_t lastNs = 0;
    };
    int64_t usedNs(const row& counted) const;

    gstationWindowServices services_;
    QTableWidget* table_;
    std::vector<row> rows_;
    std::chrono::steady_clock::time_point lastRead_;
    QTimer timer_;
};

}  // namespace korval

// galarmList: the alarm list, a dock window listing every register in alarm or in
// unacknowledged alarm (latched) with the time it went into alarm, its station, its
// state and whether it is acknowledged, newest first; filtered by a text and a
// state; its registers acknowledged from it, its double-click showing the screen.
//
// DESIGN
// Threads: the list lives on the user-interface thread, which owns the station's
// structure and alone reads it here (each register flag is atomic, written on the
// processing queue). New alarms reach it as queued calls from the window
// (alarmRaised), with the time taken on the thread that raised them; while it
// shows, a timer of its own thread picks up acknowledgements and returns to
// normal. A register pointer of a queued call is only compared, never followed:
// the station it came from may be gone. Acknowledging goes through the operator
// operations as the local keyboard; the answer is awaited by a timer, never by
// blocking.
#pragma once

#include <QDateTime>
#include <QDockWidget>
#include <QString>
#include <functional>
#include <unordered_map>
#include <vector>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace korval {

class gregister;
class gstation;
class goperatorInterface;
class goperatorOperations;

enum class galarmState { alarm, latched };

struct galarmEntry {
    gregister* target;
    QDateTime since;
    QString station;
    QString name;
    galarmState state;
    bool acknowledged;

    bool operator==(const galarmEntry&) const = default;
};

// ORDER FILTERS: the state box offers them in this order.
enum class galarmFilterState { any, alarm, latched, unacknowledged, acknowledged };

struct galarmFilter {
    QString text;  // in the register's or the station's name, any case
    galarmFilterState state = galarmFilterState::any;

    bool matches(const galarmEntry& entry) const;
};

QString alarmStateText(galarmState state);

// The station's registers of level ALARM that show an alarm, newest first (then
// by name); since holds the time each was first seen in alarm.
std::vector<galarmEntry> alarmEntries(gstation& station, const QString& stationName,
                                      const std::unordered_map<const gregister*, QDateTime>& since);

struct galarmListServices {
    // The station shown and its name; null when none is loaded.
    std::function<gstation*()> station;
    std::function<QString()> stationName;
    // Null while the station does not run.
    std::function<goperatorOperations*()> operations;
    // Where a refusal is told.
    goperatorInterface& ui;
};

class galarmList final : public QDockWidget {
    Q_OBJECT
public:
    explicit galarmList(galarmListServices services, QWidget* parent = nullptr);

    // A register went into alarm at that time (a queued call of the window).
    void alarmRaised(const gregister* raised, const QDateTime& at);
    // Reads the station again and shows what changed.
    void refresh();
    void setFilter(const galarmFilter& filter);
    // The entries shown, in their order (for tests).
    const std::vector<galarmEntry>& shown() const { return shown_; }
    // Acknowledges the registers of the selected rows.
    void acknowledgeSelected();
    QTreeWidget* rows() { return rows_; }

signals:
    // The operator asked to see the register (double-click on its row).
    void showRegisterRequested(korval::gregister* target);

private:
    void rebuild();
    galarmFilter filterOfControls() const;

    galarmListServices services_;
    QLineEdit* text_;
    QComboBox* state_;
    QPushButton* acknowledge_;
    QTreeWidget* rows_;
    const gstation* lastStation_ = nullptr;
    std::unordered_map<const gregister*, QDateTime> since_;
    std::vector<galarmEntry> all_;
    std::vector<galarmEntry> shown_;
};

}  // namespace korval

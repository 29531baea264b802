// glogBar: the log bar, a dock window listing the last LogWindowSize events with
// their date, time and text, each in the colour of its event type.
//
// DESIGN
// Threads: the event log calls addLine from whichever thread recorded the event;
// the line is copied into a queued call to the bar's own (user-interface) thread,
// which alone touches the list. Calls still queued when the bar is destroyed are
// dropped with it. Order: lines are shown in the order the log handed them over.
#pragma once

#include <QDockWidget>
#include <QString>

#include "log/logOutlets.h"

class QTreeWidget;

namespace korval {

// One line of the log as the bar shows it.
struct glogBarLine {
    QString date;
    QString time;
    QString text;
};

// "date time - text"; a line whose timestamp does not have that shape (the
// placeholder of an invalid time) is all text.
glogBarLine splitLogLine(const QString& line);

class glogBar final : public QDockWidget, public glogWindow {
    Q_OBJECT
public:
    glogBar(int capacity, QWidget* parent = nullptr);

    void addLine(std::string_view line, int32_t type) override;
    int capacity() const { return capacity_; }
    // A new LogWindowSize: the oldest lines beyond it go at once.
    void setCapacity(int capacity);
    // The lines shown, oldest first (for tests and copying).
    int lineCount() const;
    glogBarLine lineAt(int row) const;
    QColor colourAt(int row) const;

private:
    void append(const QString& line, int32_t type);

    int capacity_;
    QTreeWidget* list_;
};

// The colour of each event type's letter (N, R, G, Y, B, C, M).
QColor logTypeColour(int32_t type);

}  // namespace korval

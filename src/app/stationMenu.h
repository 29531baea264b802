// The "&Station" menu of the main window: "&Ports et pilotes...", "&Diagnostic des
// ports..." and "P&erformances...", each opening its window on the station at work
// (or bringing it to the front when it is open). The items are enabled while a
// station runs; the windows close as the station closes, before it unloads.
#pragma once

#include <QMenu>
#include <QPointer>

namespace korval {

class gmainWindow;
class CPortsDriversWindow;
class CPortCaptureWindow;
class CPerformanceWindow;

class CStationMenu final : public QMenu {
    Q_OBJECT
public:
    explicit CStationMenu(gmainWindow& window);

    // Each window, opened on the running station; null when none runs.
    CPortsDriversWindow* showPortsAndDrivers();
    CPortCaptureWindow* showCapture();
    CPerformanceWindow* showPerformance();
    // Closes every window of the menu (the station is closing).
    void closeWindows();

private:
    template <class Window>
    Window* show(QPointer<Window>& open);

    gmainWindow& window_;
    QPointer<CPortsDriversWindow> portsAndDrivers_;
    QPointer<CPortCaptureWindow> capture_;
    QPointer<CPerformanceWindow> performance_;
};

}  // namespace korval

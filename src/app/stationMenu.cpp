// The "Station" menu and the windows it opens.
#include "app/stationMenu.h"

#include "app/mainWindow.h"
#include "app/performanceWindow.h"
#include "app/portCaptureWindow.h"
#include "app/portsDriversWindow.h"

namespace korval {

CStationMenu::CStationMenu(gmainWindow& window) : QMenu(QStringLiteral("&Station"), &window), window_(window) {
    QAction* ports = addAction(QStringLiteral("&Ports et pilotes..."), this, &CStationMenu::showPortsAndDrivers);
    QAction* capture = addAction(QStringLiteral("&Diagnostic des ports..."), this, &CStationMenu::showCapture);
    QAction* performance = addAction(QStringLiteral("P&erformances..."), this, &CStationMenu::showPerformance);
    // Enablement is worked out again each time the menu is about to show, from whether the main
    // window has a runtime at that moment.
    connect(this, &QMenu::aboutToShow, this, [this, ports, capture, performance] {
        const bool running = window_.runtime() != nullptr;
        for (QAction* action : {ports, capture, performance}) action->setEnabled(running);
    });
    // Connected to stationClosing so the windows go while the station and runtime they refer to
    // still exist.
    connect(&window_, &gmainWindow::stationClosing, this, &CStationMenu::closeWindows);
}

template <class Window>
Window* CStationMenu::show(QPointer<Window>& open) {
    // With no station or no runtime, nothing opens and null is returned.
    if (!window_.station() || !window_.runtime()) return nullptr;
    // The QPointer turns null once a window deleted itself on close (WA_DeleteOnClose), so a
    // closed window is built again. An open one is only brought to the front.
    if (!open) {
        open = new Window({*window_.station(), *window_.runtime(), window_.operatorInterface()}, &window_);
        open->setAttribute(Qt::WA_DeleteOnClose);
    }
    open->show();
    open->raise();
    open->activateWindow();
    return open;
}

CPortsDriversWindow* CStationMenu::showPortsAndDrivers() { return show(portsAndDrivers_); }
CPortCaptureWindow* CStationMenu::showCapture() { return show(capture_); }
CPerformanceWindow* CStationMenu::showPerformance() { return show(performance_); }

// Deleted at once, not later: they hold the station and its runtime.
void CStationMenu::closeWindows() {
    // Deleting a null QPointer's data does nothing, so windows that were never opened or are
    // already closed are skipped.
    delete portsAndDrivers_.data();
    delete capture_.data();
    delete performance_.data();
}

}  // namespace korval

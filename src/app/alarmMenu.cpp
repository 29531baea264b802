// The "Alarmes" menu and its commands.
#include "app/alarmMenu.h"

#include <QAction>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

#include "app/alarmList.h"
#include "app/mainWindow.h"
#include "app/outcomeNotice.h"
#include "app/screenView.h"

namespace korval {

namespace {

// The active child window's widget as a screen view, or null when no child window is active or it
// holds something else, so callers must test it.
CScreenView* activeView(gmainWindow& window) {
    QMdiSubWindow* active = window.mdiArea()->activeSubWindow();
    return active ? qobject_cast<CScreenView*>(active->widget()) : nullptr;
}

}  // namespace

// Does nothing while the station does not run. Otherwise the local keyboard's acknowledge-all goes
// through the operator operations, and noticeOutcome tells any refusal through the operator
// interface.
void acknowledgeAllAlarms(gmainWindow& window) {
    if (gstationRuntime* runtime = window.runtime()) {
        noticeOutcome(&window, window.operatorInterface(), runtime->operations().acknowledgeAll(goperationSource::local()), {});
    }
}

void addAlarmMenu(gmainWindow& window) {
    QMenu* menu = window.menuBar()->addMenu(QStringLiteral("A&larmes"));
    // Acknowledges only the alarms of the screen in the active child window. With no screen view
    // active, nothing happens.
    QAction* screen = menu->addAction(QStringLiteral("&Acquitter alarmes"), &window, [&window] {
        if (CScreenView* view = activeView(window)) view->runViewCommand(CViewCommand::acknowledgeAlarms);
    });
    QAction* all = menu->addAction(QStringLiteral("Acquitter &toutes les alarmes"), &window,
                                   [&window] { acknowledgeAllAlarms(window); });
    QAction* next = menu->addAction(QStringLiteral("Afficher alarme &suivante"), &window,
                                    [&window] { window.showNextAlarm(); });
    // addAlarmTools finds these actions by these names, so the names must match its list and be
    // set before the toolbar is built.
    screen->setObjectName(QStringLiteral("acknowledgeScreen"));
    all->setObjectName(QStringLiteral("acknowledgeAll"));
    next->setObjectName(QStringLiteral("nextAlarm"));
    next->setShortcut(QKeySequence(Qt::Key_F8));
    menu->addSeparator();
    // The dock's own toggle action is reused, so the menu item's check mark follows the list
    // however it is shown or hidden.
    QAction* list = window.alarmList()->toggleViewAction();
    list->setText(QStringLiteral("&Liste des alarmes"));
    menu->addAction(list);
    // The toolbar shows two of them: their rule is applied as the child windows
    // change (a station opened or closed changes them too) and as the menu opens.
    const auto enable = [&window, screen, all, next] {
        const bool running = window.runtime() != nullptr;
        screen->setEnabled(running && activeView(window));
        all->setEnabled(running);
        next->setEnabled(running);
    };
    QObject::connect(menu, &QMenu::aboutToShow, &window, enable);
    QObject::connect(window.mdiArea(), &QMdiArea::subWindowActivated, &window, enable);
    // Run once here so that the actions start in the right state before any menu opens.
    enable();
}

void addAlarmTools(gmainWindow& window, QToolBar& bar) {
    bar.addSeparator();
    // An action not found is skipped, so calling this before addAlarmMenu adds only the separator.
    for (const char* name : {"acknowledgeScreen", "nextAlarm"}) {
        if (auto* action = window.findChild<QAction*>(QString::fromLatin1(name))) bar.addAction(action);
    }
}

}  // namespace korval

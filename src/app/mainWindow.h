// gmainWindow: the main window of the desktop application: child windows in an
// MDI area, each showing a screen of the one loaded station; the menus, toolbar and
// status bar (alarm counters, the signed-on user and level, the station); the log
// bar; the recent files; opening a station (from the open dialog, the recent files,
// a drop or a later start) and closing it with the operator's confirmation after
// its activity stopped.
//
// DESIGN
// Threads: the window lives on the user-interface thread, which owns the station
// model's structure: it loads, starts, stops and unloads the station. The runtime's
// watcher calls and the security listener's come from worker threads; each only
// queues a call to the window (the status bar, bringing the window to the front),
// never touching a widget itself. The status bar also reads the alarm totals and
// the security status on a timer, both readable from any thread.
// Order: closing asks running programs to end, waits for them (the operator may
// cut the wait short), asks whether to force those left (a no abandons the close),
// then stops the runtime (port threads, PING checks, the queue) before the child
// windows go and the model is emptied. Forcing and stopping wait for other
// threads, which may themselves wait for the operator's answer to a question: they
// run on a helper thread on the window's behalf while the interface thread keeps
// answering (user input held back), and changes nothing of the model meanwhile.
#pragma once

#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QPointer>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "app/desktopSettings.h"
#include "app/printLayout.h"
#include "app/recentFiles.h"
#include "app/blinkClock.h"
#include "app/registerMenu.h"
#include "app/windowPlacement.h"
#include "log/soundEvents.h"
#include "runtime/stationRuntime.h"
#include "station/lineRedirects.h"
#include "uplink/uplinkService.h"
#include "users/security.h"

class QMdiSubWindow;
class QAbstractScrollArea;

namespace korval {

class CProgramConsoles;
class CScreenView;
class CStationMenu;
class galarmList;
class galarmSoundRepeat;
class gscreen;
class gstation;
class plog;
class glogBar;
class gsettingsStore;
class goperatorInterface;

// What the window works with, made at start-up and living longer than it.
struct gdesktopContext {
    goperatorInterface& ui;
    gsettingsStore& machine;
    gsettingsStore& user;
    plog& log;
    gsecurity* security = nullptr;  // null: nobody can sign on
    std::function<void(gsoundEvent)> playSound = nullptr;
    gdesktopSettings settings;
    int32_t logWindowSize = 100;
    glineRedirects lines;  // the command line's --device
    // How long running programs are given to end before the force-quit question.
    std::chrono::milliseconds programGrace{10000};
    // How often the alarm sounds again while an alarm is unacknowledged.
    std::chrono::milliseconds alarmRepeat{10000};
    // The serial devices on which uplink lines may open and that port choices
    // offer; null: the machine's.
    std::function<std::vector<std::string>()> serialDevices = nullptr;

    std::vector<std::string> offeredSerialDevices() const;
};

// openStation's answers.
enum class gopenResult { opened = 0, refused = -1, failed = -2 };
enum class gclosing { stationOnly, quitting };

class gmainWindow final : public QMainWindow, private gstationWatcher, private gsecurityListener {
    Q_OBJECT
public:
    explicit gmainWindow(gdesktopContext& context);
    ~gmainWindow() override;

    // Loads path (after closing the station loaded, with its confirmation) and
    // shows its first screen in a new child window.
    gopenResult openStation(const QString& path);
    // Asks the confirmation, stops the station's activity and unloads it; false
    // when the operator refused or a program may not be forced.
    bool closeStation(gclosing closing);

    // The users, once start-up read them; the window follows their sign-ons.
    void setSecurity(gsecurity* security);

    bool hasStation() const { return station_ != nullptr; }
    gstation* station() { return station_.get(); }
    gstationRuntime* runtime() { return runtime_.get(); }
    QMdiArea* mdiArea() { return mdi_; }
    glogBar* logBar() { return logBar_; }
    CProgramConsoles* programConsoles() { return programConsoles_; }
    galarmList* alarmList() { return alarmList_; }
    galarmSoundRepeat* alarmRepeat() { return alarmRepeat_; }
    CBlinkClock& blinkClock() { return blink_; }
    // The settings the preferences change in place.
    gdesktopContext& context() { return context_; }
    const grecentFiles& recentFiles() const { return recent_; }
    goperatorInterface& operatorInterface() { return context_.ui; }
    CStationMenu* stationMenu() { return stationMenu_; }
    // The running station's uplink lines; null when no station runs.
    guplinkService* uplinks() { return uplinks_.get(); }

    // Placement at start-up and exit (screen: the size of the screen the window is on).
    void restorePlacement(gscreenSize screen);
    void savePlacement(gscreenSize screen);

    // Window commands, also on the menus and the views' menu. A screen is shown
    // only once the users are known (their level decides what is drawn).
    QMdiSubWindow* newScreenWindow(gscreen& screen);
    // The active child window shows the screen after (or before) its own, in
    // table order, wrapping.
    void showNeighbourScreen(int step);
    // "Afficher alarme suivante": the screen of the next register in unacknowledged
    // alarm (after the active window's screen, in table order), as showRegister
    // shows it; nothing when none is.
    void showNextAlarm();
    // Brings a screen that shows the register to the front: the active window's when
    // it does, else another child window that does, else the first screen after the
    // active window's that does, in the active window (a new one when there is none).
    void showRegister(gregister& shown);
    // Sign-on of a user at the local keyboard, and sign-off.
    void signOn();
    void signOff();
    void fitActiveWindow();  // "Taille automatique"
    void closeOtherWindows();  // "Fermer autres"
    void closeAllWindows();  // "Fermer toutes"
    bool canFitActiveWindow() const;
    bool canCloseOthers() const;

    // What the status bar shows.
    QString alarmText() const;
    QString userText() const;
    QString stationText() const;

    // The active view's screen image, printed with the page setup.
    void printActive();
    void previewActive();

signals:
    // The level in force or the signed-on user changed (the views redraw).
    void securityChanged();
    // The station is about to unload: what holds it must let go now.
    void stationClosing();

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void createActions();
    void createMenus();
    void createToolBar();
    void createStatusBar();
    void createLogBar();
    void createAlarmList();
    void updateInterface();
    void updateRecentMenu();
    void refreshStatus();
    void askOpen();
    void pageSetup();
    CScreenView* activeView() const;
    CScreenView* makeView(gscreen& screen);
    void viewCommand(CScreenView* view, CViewCommand command);
    void runViewCommand(CScreenView& view, CViewCommand command);
    void fitToScreen(QMdiSubWindow* window);
    // window shows screen in a new view, in place of its own.
    void showScreen(QMdiSubWindow* window, gscreen& screen);
    void showScreenOf(CScreenView* view, gscreen& screen);
    void rememberRecent(const std::string& path, bool opened);
    bool stopActivity();
    void unload();

    // gstationWatcher and gsecurityListener: from worker threads.
    void newAlarm(gregister& raised) override;
    void alarmCountsPassed(const galarmCounts& now) override;
    void statusChanged(const gsecurityStatus& before, const gsecurityStatus& after, gstatusCause cause) override;

    gdesktopContext& context_;
    std::unique_ptr<gstation> station_;
    std::unique_ptr<gstationRuntime> runtime_;
    std::unique_ptr<guplinkService> uplinks_;
    grecentFiles recent_;
    gpageSetup pageSetup_;
    QMdiArea* mdi_;
    glogBar* logBar_ = nullptr;
    CProgramConsoles* programConsoles_ = nullptr;
    galarmList* alarmList_ = nullptr;
    galarmSoundRepeat* alarmRepeat_ = nullptr;
    QLabel* alarmLabel_;
    QLabel* userLabel_;
    QLabel* stationLabel_;
    QTimer statusTimer_;
    CBlinkClock blink_;
    QMenu* recentMenu_ = nullptr;
    QMenu* viewMenu_ = nullptr;
    CStationMenu* stationMenu_ = nullptr;
    struct actions;
    std::unique_ptr<actions> actions_;
};

}  // namespace korval

// The main window: its commands, status bar, log bar, and the station it runs.
#include "app/mainWindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMimeData>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <algorithm>
#include <chrono>
#include <future>
#include <vector>

#include "app/alarmList.h"
#include "app/alarmMenu.h"
#include "app/alarmSoundRepeat.h"
#include "app/logBar.h"
#include "app/optionsMenu.h"
#include "app/pageSetupDialog.h"
#include "app/programConsoles.h"
#include "app/programMenu.h"
#include "app/screenPrinting.h"
#include "app/screenView.h"
#include "app/securityMenu.h"
#include "app/signOnDialog.h"
#include "app/stationMenu.h"
#include "log/plog.h"
#include "platform/operatorInterface.h"
#include "platform/settingsStore.h"
#include "registers/alarmCounters.h"
#include "registers/register.h"
#include "scl/sclThreadTask.h"
#include "serial/serialDevices.h"
#include "station/screen.h"
#include "station/screenIndicators.h"
#include "station/station.h"
#include "station/stationDocument.h"

namespace korval {

namespace {

// The open dialog's filter: "Fichiers de station|*.stn;*.korval-station|Tous|*.*||".
const QString stationFilter = QStringLiteral("Fichiers de station (*.stn *.korval-station);;Tous (*)");
// withTitle replaces %s with the station's file title.
constexpr const char* closeQuestion = "Êtes-vous sûr que vous voulez cesser de contrôler %s ?";
constexpr const char* quitQuestion = "Êtes-vous sûr que vous voulez cesser de contrôler %s et quitter K.O.R.V.A.L. ?";
// The status bar is refreshed by a timer twice a second, as well as on the events that change it.
constexpr int statusPeriodMs = 500;

std::string withTitle(const char* question, const std::string& title) {
    std::string text = question;
    // Only the first %s is replaced; each question has exactly one.
    text.replace(text.find("%s"), 2, title);
    return text;
}

// The file title of a path: its name without the folder, the whole path when it
// has no name.
std::string fileTitle(const std::string& path) {
    // For example, "/a/b/plant.stn" gives "plant.stn". A path ending in a separator has no file
    // name, so the whole path is kept.
    const QString name = QFileInfo(QString::fromStdString(path)).fileName();
    return name.isEmpty() ? path : name.toStdString();
}

// This is how long showNextAlarm waits for the queue's answer before giving up.
constexpr std::chrono::seconds alarmSearchLimit{2};

// The station's screens in table order.
std::vector<gscreen*> screensOf(gstation& station) {
    std::vector<gscreen*> screens;
    station.screens().forEach([&screens](gscreen& screen) { screens.push_back(&screen); });
    return screens;
}

// Whether one of the screen's indicators shows the register.
bool shows(const gscreen& screen, const gregister& shown) {
    // The comparison is by address: the screen must show this very register object.
    const std::vector<gregister*> registers = registersShownOn(screen);
    return std::find(registers.begin(), registers.end(), &shown) != registers.end();
}

// Runs work on a thread of its own while this one goes on answering what other
// threads ask of the interface (a program's question blocks its thread until
// answered, and forcing programs waits for those threads); the answer of work.
bool answeringMeanwhile(const std::function<bool()>& work) {
    // With std::launch::async, work starts at once on a new thread. get() both waits for it and
    // returns its answer.
    std::future<bool> done = std::async(std::launch::async, work);
    // The loop polls every 20 ms, running queued and posted events in between. User input is left
    // out, so the operator cannot start another command while the work runs.
    while (done.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready) {
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    return done.get();
}

QString screenTitle(const gscreen& screen) {
    // The screen's title is used, or its name when the title is empty.
    return QString::fromUtf8(!screen.title().isEmpty() ? screen.title().c_str() : screen.name().c_str());
}

QString levelName(int32_t level) {
    // Level 0 is written as remote ("à distance"); any other level as its number.
    return level == 0 ? QStringLiteral("à distance") : QStringLiteral("niveau %1").arg(level);
}

}  // namespace

// These are the frame's actions; updateInterface enables them and refreshStatus enables the
// sign-on pair.
struct gmainWindow::actions {
    QAction* open;
    QAction* close;
    QAction* print;
    QAction* preview;
    QAction* pageSetup;
    QAction* quit;
    QAction* newWindow;
    QAction* fit;
    QAction* closeOthers;
    QAction* closeAll;
    QAction* cascade;
    QAction* tile;
    QAction* signOn;
    QAction* signOff;
};

gmainWindow::gmainWindow(gdesktopContext& context)
    : context_(context), recent_(grecentFiles::read(context.user)), pageSetup_(gpageSetup::read(context.user)),
      mdi_(new QMdiArea(this)),
      blink_(context.settings.speaker.blinkIntervalMs, context.settings.speaker.useSpeaker) {
    setObjectName(QStringLiteral("K.O.R.V.A.L."));
    setWindowTitle(QStringLiteral("K.O.R.V.A.L."));
    setWindowIcon(QIcon::fromTheme(QStringLiteral("korval")));
    setCentralWidget(mdi_);
    setAcceptDrops(true);
    mdi_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdi_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The order matters. createLogBar needs the alarm list and the view menu. createMenus needs
    // the actions, and the tool bar, status bar and log bar add themselves to the view menu that
    // createMenus makes.
    createAlarmList();
    createActions();
    createMenus();
    createToolBar();
    createStatusBar();
    createLogBar();
    // The enabled rules and the title follow the active child window.
    connect(mdi_, &QMdiArea::subWindowActivated, this, &gmainWindow::updateInterface);
    // This comes after the status bar exists, because setSecurity refreshes the labels and the
    // sign-on actions.
    setSecurity(context_.security);
    updateInterface();
}

void gmainWindow::setSecurity(gsecurity* security) {
    // The old security object stops calling this window before the new one is given it.
    if (context_.security) context_.security->setListener(nullptr);
    context_.security = security;
    if (security) security->setListener(this);
    refreshStatus();
}

gmainWindow::~gmainWindow() {
    // The station's threads end first: they are the ones that tell the log bar.
    unload();
    // These run after unload, so neither security nor the log keeps pointing at this window once
    // it is gone.
    if (context_.security) context_.security->setListener(nullptr);
    context_.log.setWindow(nullptr);
}

void gmainWindow::createActions() {
    actions_ = std::make_unique<actions>();
    // An empty key sequence leaves the action without a shortcut.
    auto make = [this](const QString& text, QKeySequence key, auto slot) {
        auto* action = new QAction(text, this);
        action->setShortcut(key);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    actions_->open = make(QStringLiteral("&Ouvrir..."), QKeySequence::Open, &gmainWindow::askOpen);
    // Closing the station asks for confirmation; the quit action instead goes through closeEvent,
    // which asks the quitting question.
    actions_->close = make(QStringLiteral("&Fermer"), QKeySequence::Close, [this] { closeStation(gclosing::stationOnly); });
    actions_->print = make(QStringLiteral("&Imprimer..."), QKeySequence::Print, &gmainWindow::printActive);
    actions_->preview = make(QStringLiteral("&Aperçu avant impression"), {}, &gmainWindow::previewActive);
    actions_->pageSetup = make(QStringLiteral("&Mise en page..."), {}, &gmainWindow::pageSetup);
    // Quit closes the frame, which goes through closeEvent and its question.
    actions_->quit = make(QStringLiteral("&Quitter"), QKeySequence::Quit, &QWidget::close);
    // Another window on the active one's screen, or on the station's first.
    actions_->newWindow = make(QStringLiteral("&Nouvelle fenêtre"), {}, [this] {
        CScreenView* view = activeView();
        // When no view is active, the station's first screen is used; nothing happens when no
        // station is loaded.
        gscreen* screen = view ? &view->screen() : station_ ? firstScreen(*station_) : nullptr;
        if (screen) newScreenWindow(*screen);
    });
    actions_->fit = make(QStringLiteral("&Taille automatique"), {}, &gmainWindow::fitActiveWindow);
    actions_->closeOthers = make(QStringLiteral("Fermer &autres"), {}, &gmainWindow::closeOtherWindows);
    actions_->closeAll = make(QStringLiteral("Fermer &toutes"), {}, &gmainWindow::closeAllWindows);
    actions_->cascade = make(QStringLiteral("&Cascade"), {}, [this] { mdi_->cascadeSubWindows(); });
    actions_->tile = make(QStringLiteral("&Mosaïque"), {}, [this] { mdi_->tileSubWindows(); });
    actions_->signOn = make(QStringLiteral("&Entrer..."), {}, &gmainWindow::signOn);
    actions_->signOff = make(QStringLiteral("S&ortir..."), {}, &gmainWindow::signOff);
    actions_->open->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
    actions_->print->setIcon(QIcon::fromTheme(QStringLiteral("document-print")));
}

void gmainWindow::createMenus() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("&Fichier"));
    file->addActions({actions_->open, actions_->close});
    file->addSeparator();
    file->addActions({actions_->print, actions_->preview, actions_->pageSetup});
    file->addSeparator();
    recentMenu_ = file->addMenu(QStringLiteral("Fichiers &récents"));
    file->addSeparator();
    file->addAction(actions_->quit);
    viewMenu_ = menuBar()->addMenu(QStringLiteral("&Affichage"));
    stationMenu_ = new CStationMenu(*this);
    menuBar()->addMenu(stationMenu_);
    QMenu* security = menuBar()->addMenu(QStringLiteral("&Sécurité"));
    security->addActions({actions_->signOn, actions_->signOff});
    addSecurityCommands(*security, *this, context_);
    programConsoles_ = new CProgramConsoles(this);
    addDockWidget(Qt::BottomDockWidgetArea, programConsoles_);
    // The program menu gets the station and the operations through callbacks, so it always sees
    // the current ones, or null, after a station is opened or closed.
    menuBar()->addMenu(new CProgramMenu({[this] { return station_.get(); },
                                         [this] { return runtime_ ? &runtime_->operations() : nullptr; }, context_.ui},
                                        programConsoles_->toggleViewAction(), this));
    addAlarmMenu(*this);
    addOptionsMenu(*this);
    QMenu* window = menuBar()->addMenu(QStringLiteral("Fe&nêtre"));
    window->addActions({actions_->newWindow, actions_->fit, actions_->closeOthers, actions_->closeAll});
    window->addSeparator();
    window->addActions({actions_->cascade, actions_->tile});
    // The enabled rules are checked as the menu opens too: a child window's size
    // changes without telling the frame.
    connect(window, &QMenu::aboutToShow, this, &gmainWindow::updateInterface);
    updateRecentMenu();
}

void gmainWindow::createToolBar() {
    QToolBar* bar = addToolBar(QStringLiteral("Barre d'outils"));
    bar->setObjectName(QStringLiteral("toolBar"));
    // Only open, print and fit are on the tool bar; the alarm tools add their own buttons.
    bar->addActions({actions_->open, actions_->print, actions_->fit});
    addAlarmTools(*this, *bar);
    viewMenu_->addAction(bar->toggleViewAction());
}

void gmainWindow::createStatusBar() {
    alarmLabel_ = new QLabel(this);
    userLabel_ = new QLabel(this);
    stationLabel_ = new QLabel(this);
    statusBar()->addPermanentWidget(alarmLabel_);
    statusBar()->addPermanentWidget(userLabel_);
    statusBar()->addPermanentWidget(stationLabel_);
    QAction* toggle = viewMenu_->addAction(QStringLiteral("Barre d'&état"));
    toggle->setCheckable(true);
    toggle->setChecked(true);
    // The check action only hides or shows the status bar; the timer keeps refreshing it.
    connect(toggle, &QAction::toggled, statusBar(), &QWidget::setVisible);
    connect(&statusTimer_, &QTimer::timeout, this, &gmainWindow::refreshStatus);
    statusTimer_.start(statusPeriodMs);
    refreshStatus();
}

void gmainWindow::createLogBar() {
    // The log bar starts with the context's LogWindowSize as its capacity.
    logBar_ = new glogBar(context_.logWindowSize, this);
    addDockWidget(Qt::BottomDockWidgetArea, logBar_);
    // The docked height is restored from the settings; savePlacement writes it back.
    resizeDocks({logBar_}, {context_.settings.logBarDockedHeight}, Qt::Vertical);
    connect(logBar_, &QDockWidget::topLevelChanged, this, [this](bool floating) {
        // Each time the bar is floated, it takes the floating size saved by savePlacement.
        if (floating) logBar_->resize(context_.settings.logBarFloatWidth, context_.settings.logBarFloatHeight);
    });
    viewMenu_->addAction(logBar_->toggleViewAction());
    viewMenu_->addAction(alarmList_->toggleViewAction());
    // From here on, the log hands its lines to the bar.
    context_.log.setWindow(logBar_);
}

void gmainWindow::createAlarmList() {
    // The list reads the station, its title and the operations through callbacks, like the program
    // menu.
    alarmList_ = new galarmList({[this] { return station_.get(); },
                                 [this] { return station_ ? QString::fromStdString(fileTitle(station_->path())) : QString(); },
                                 [this] { return runtime_ ? &runtime_->operations() : nullptr; }, context_.ui},
                                this);
    addDockWidget(Qt::RightDockWidgetArea, alarmList_);
    // The list starts hidden; its toggle is in the view menu.
    alarmList_->hide();
    connect(alarmList_, &galarmList::showRegisterRequested, this, [this](gregister* target) { showRegister(*target); });
    // Each repeat plays the alarm sound, when one is set, and asks for a beep. The second callback
    // tells the repeat whether any alarm is still unacknowledged.
    alarmRepeat_ = new galarmSoundRepeat(
        [this] {
            if (context_.playSound) context_.playSound(gsoundEvent::alarm);
            blink_.requestAlarmBeep();
        },
        [this] { return station_ && station_->alarmCounters().counts().unacknowledged > 0; }, context_.alarmRepeat,
        this);
    // Whether the alarm sound repeats comes from the settings.
    alarmRepeat_->setEnabled(context_.settings.repeatAlarmSound);
}

// Recent files ----------------------------------------------------------------

void gmainWindow::updateRecentMenu() {
    recentMenu_->clear();
    int number = 1;
    for (const std::string& path : recent_.paths()) {
        const QString file = QString::fromStdString(path);
        // Files are numbered from 1 with a mnemonic, so the first entry, "&1 path", answers Alt+1.
        QAction* action = recentMenu_->addAction(QStringLiteral("&%1 %2").arg(number++).arg(file));
        connect(action, &QAction::triggered, this, [this, file] { openStation(file); });
    }
    recentMenu_->setEnabled(!recent_.paths().empty());
}

void gmainWindow::rememberRecent(const std::string& path, bool opened) {
    // An opened path is added. A failed one is removed only when the file no longer exists, so a
    // file that failed for another reason stays in the list.
    if (opened) {
        recent_.add(path);
    } else if (!QFileInfo::exists(QString::fromStdString(path))) {
        recent_.remove(path);
    }
    // The list is written to the user's settings after every change.
    recent_.write(context_.user);
    updateRecentMenu();
}

// Opening and closing the station ------------------------------------------------

void gmainWindow::askOpen() {
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Ouvrir"), {}, stationFilter);
    if (!path.isEmpty()) openStation(path);
}

gopenResult gmainWindow::openStation(const QString& path) {
    // A loaded station must be closed first; if the operator declines, nothing is opened.
    if (station_ && !closeStation(gclosing::stationOnly)) return gopenResult::refused;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The absolute path is what gets loaded and remembered, so one file reached through different
    // relative paths makes one recent entry.
    const std::string absolute = QFileInfo(path).absoluteFilePath().toStdString();
    // The new station is built beside the current state. On any failure it is destroyed when this
    // function returns, and station_ stays null.
    auto station = std::make_unique<gstation>(gstationServices{context_.ui, context_.log, context_.machine});
    const gloadOutcome outcome = korval::openStation(*station, absolute);
    QApplication::restoreOverrideCursor();
    // A refusal from the image library returns without touching the recent files.
    if (outcome.code == gloadCode::imageLibrary) return gopenResult::refused;
    if (outcome.code != gloadCode::ok) {
        rememberRecent(absolute, false);
        return gopenResult::failed;
    }
    // A port named in the --device options but missing from the station stops the opening.
    if (auto unknown = redirectLines(*station, context_.lines)) {
        context_.ui.messageBox("La station n'a pas de port " + *unknown + ".", gmessageButtons::Ok,
                               gmessageIcon::Error);
        return gopenResult::failed;
    }
    station_ = std::move(station);
    // The runtime starts before the uplinks, which are given its operations and program console.
    runtime_ = std::make_unique<gstationRuntime>(
        *station_, gruntimeServices{context_.log, context_.playSound, this, context_.security, programConsoles_});
    runtime_->start();
    uplinks_ = std::make_unique<guplinkService>(context_.security, context_.log, context_.machine);
    uplinks_->start({*station_, runtime_->operations(), runtime_->programConsole()},
                    context_.offeredSerialDevices());
    // The first screen, if the station has one, opens in a window.
    if (gscreen* screen = firstScreen(*station_)) newScreenWindow(*screen);
    rememberRecent(absolute, true);
    updateInterface();
    return gopenResult::opened;
}

std::vector<std::string> gdesktopContext::offeredSerialDevices() const {
    // A callback, when one is given, replaces the system's list of serial devices.
    return serialDevices ? serialDevices() : enumerateSerialDevices();
}

bool gmainWindow::closeStation(gclosing closing) {
    // With no station loaded, closing counts as done.
    if (!station_) return true;
    const std::string title = fileTitle(station_->path());
    const char* question = closing == gclosing::quitting ? quitQuestion : closeQuestion;
    if (context_.ui.messageBox(withTitle(question, title), gmessageButtons::OkCancel, gmessageIcon::Warning) !=
        gmessageAnswer::Ok) {
        return false;
    }
    // The frame is repainted so the area under the message box is drawn again before what may be a
    // long wait.
    repaint();
    // If the programs do not end and the operator does not force them, the station stays loaded.
    if (!stopActivity()) return false;
    unload();
    updateInterface();
    return true;
}

bool gmainWindow::stopActivity() {
    // The programs are asked to end. If some are still running, a window-modal progress dialog
    // waits for them for up to programGrace, unless the operator stops waiting.
    sclThreadTasks::askToEnd(0);
    if (!sclThreadTasks::waitForAll(0)) {
        QProgressDialog wait(QStringLiteral("Attente de la fin des programmes..."), QStringLiteral("Ne plus attendre"),
                             0, static_cast<int>(context_.programGrace.count()), this);
        wait.setWindowModality(Qt::WindowModal);
        wait.setMinimumDuration(0);
        const auto start = std::chrono::steady_clock::now();
        while (!wait.wasCanceled() && !sclThreadTasks::waitForAll(50)) {
            const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::steady_clock::now() - start);
            // Once the grace time is over, waiting stops and the forcing question follows.
            if (waited >= context_.programGrace) break;
            wait.setValue(static_cast<int>(waited.count()));
            // Running events keeps the dialog and its cancel button responsive.
            QApplication::processEvents();
        }
    }
    // Programs still running: the operator decides whether they are forced. Both
    // steps wait for other threads, which may be waiting for an answer of this one.
    if (!sclThreadTasks::waitForAll(0) &&
        !answeringMeanwhile([this] { return sclThreadTasks::forceToEnd(&context_.ui); })) {
        return false;
    }
    // The uplinks stop before the runtime. The answer is always true and is not checked.
    answeringMeanwhile([this] {
        if (uplinks_) uplinks_->stop();
        runtime_->stop(std::chrono::milliseconds(0));
        return true;
    });
    return true;
}

void gmainWindow::unload() {
    // A window its operator closed waits for its deletion; it goes before the station.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // stationClosing is emitted only when a station is loaded, and before any view, the runtime or
    // the station is deleted.
    if (station_) emit stationClosing();
    // Teardown goes in this order: views, then uplinks, then runtime, then the station's own
    // unload, so each part goes before what it uses.
    qDeleteAll(mdi_->subWindowList());
    uplinks_.reset();
    runtime_.reset();
    if (station_) station_->unload();
    station_.reset();
    // This is called last, and also when unload runs with no station, as it does from the
    // destructor.
    sclThreadTasks::allowStarts();
}

// Child windows -------------------------------------------------------------------

CScreenView* gmainWindow::makeView(gscreen& screen) {
    // Without a runtime, the view is given null operations.
    auto* view = new CScreenView(screen, {blink_, *context_.security, runtime_ ? &runtime_->operations() : nullptr, context_.ui});
    connect(this, &gmainWindow::securityChanged, view, &CScreenView::refresh);
    // View commands and screen requests are handled through queued calls (viewCommand,
    // showScreenOf), not inside the view's own handler.
    connect(view, &CScreenView::commandRequested, this, [this, view](CViewCommand command) { viewCommand(view, command); });
    connect(view, &CScreenView::screenRequested, this, [this, view](gscreen* shown) { showScreenOf(view, *shown); });
    connect(view, &CScreenView::programRequested, this, [this](gprogram* program) {
        if (runtime_) runtime_->startProgram(*program);
    });
    return view;
}

QMdiSubWindow* gmainWindow::newScreenWindow(gscreen& screen) {
    // No window is made without a security object, because the view takes a reference to it.
    if (!context_.security) return nullptr;
    QMdiSubWindow* window = mdi_->addSubWindow(makeView(screen));
    // The window deletes itself when closed; unload flushes such pending deletions before tearing
    // the station down.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(screenTitle(screen));
    window->show();
    fitToScreen(window);
    updateInterface();
    return window;
}

void gmainWindow::showNeighbourScreen(int step) {
    CScreenView* view = activeView();
    if (!view || !station_) return;
    const std::vector<gscreen*> screens = screensOf(*station_);
    const auto at = std::find(screens.begin(), screens.end(), &view->screen());
    if (at == screens.end()) return;
    const auto count = static_cast<std::ptrdiff_t>(screens.size());
    // The index wraps both ways. With 5 screens, the view at index 0 and a step of -1: (0 + (-1 %
    // 5) + 5) % 5 = 4, the last screen.
    showScreen(mdi_->activeSubWindow(), *screens[static_cast<size_t>(((at - screens.begin()) + step % count + count) % count)]);
}

// After the click has returned: the view asking goes with its window's new screen.
void gmainWindow::showScreenOf(CScreenView* view, gscreen& screen) {
    // The QPointer empties if the view is deleted before the call runs, and the call then does
    // nothing.
    QMetaObject::invokeMethod(this, [this, view = QPointer<CScreenView>(view), &screen] {
        if (!view) return;
        for (QMdiSubWindow* window : mdi_->subWindowList()) {
            if (window->widget() == view) return showScreen(window, screen);
        }
    }, Qt::QueuedConnection);
}

void gmainWindow::showScreen(QMdiSubWindow* window, gscreen& screen) {
    // The old view is deleted only after the new one has taken its place in the window.
    auto* old = qobject_cast<CScreenView*>(window->widget());
    window->setWidget(makeView(screen));
    delete old;
    window->setWindowTitle(screenTitle(screen));
    // The window is fitted to the new screen only when the resizeWindow setting is on.
    if (context_.settings.resizeWindow) fitToScreen(window);
    updateInterface();
}

void gmainWindow::showNextAlarm() {
    if (!runtime_) return;
    CScreenView* view = activeView();
    // The search starts from the active view's screen, or from null when no view is active.
    std::future<gregister*> found = runtime_->operations().nextAlarm(view ? &view->screen() : nullptr);
    // The queue answers at once unless it is stopping; the window does not wait longer.
    if (found.wait_for(alarmSearchLimit) != std::future_status::ready) return;
    if (gregister* alarm = found.get()) showRegister(*alarm);
}

void gmainWindow::showRegister(gregister& shown) {
    if (!station_) return;
    CScreenView* view = activeView();
    // The active view is tried first, then any other window that shows the register, which is
    // activated. Failing that, the station's screens are searched.
    if (view && shows(view->screen(), shown)) return;
    for (QMdiSubWindow* window : mdi_->subWindowList()) {
        auto* other = qobject_cast<CScreenView*>(window->widget());
        if (other && shows(other->screen(), shown)) {
            mdi_->setActiveSubWindow(window);
            return;
        }
    }
    const std::vector<gscreen*> screens = screensOf(*station_);
    const auto at = view ? std::find(screens.begin(), screens.end(), &view->screen()) : screens.end();
    // The search starts after the active view's screen and wraps around. For example, with 4
    // screens and the active one at index 2, the order is 3, 0, 1, 2.
    const size_t from = at == screens.end() ? 0 : static_cast<size_t>(at - screens.begin()) + 1;
    for (size_t n = 0; n < screens.size(); ++n) {
        gscreen& screen = *screens[(from + n) % screens.size()];
        if (!shows(screen, shown)) continue;
        // The screen replaces the active view's screen, or opens in a new window when no view is
        // active.
        if (view) {
            showScreen(mdi_->activeSubWindow(), screen);
        } else {
            newScreenWindow(screen);
        }
        return;
    }
}

void gmainWindow::signOn() {
    if (!context_.security) return;
    CSignOnDialog dialog(*context_.security, context_.ui, this);
    dialog.exec();
}

void gmainWindow::signOff() {
    if (context_.security) askSignOff(*context_.security, context_.ui);
}

void gmainWindow::viewCommand(CScreenView* view, CViewCommand command) {
    // After the view's menu has returned: a command may replace or close the view.
    QMetaObject::invokeMethod(this, [this, view = QPointer<CScreenView>(view), command] {
        QMdiSubWindow* window = mdi_->activeSubWindow();
        // The command runs only if the same view is still the widget of the active window.
        if (view && window && window->widget() == view) runViewCommand(*view, command);
    }, Qt::QueuedConnection);
}

void gmainWindow::runViewCommand(CScreenView& view, CViewCommand command) {
    switch (command) {
    case CViewCommand::previousScreen: showNeighbourScreen(-1); break;
    case CViewCommand::nextScreen: showNeighbourScreen(1); break;
    case CViewCommand::newWindow: newScreenWindow(view.screen()); break;
    case CViewCommand::autoSize: fitActiveWindow(); break;
    case CViewCommand::nextAlarm: showNextAlarm(); break;
    case CViewCommand::signOn: signOn(); break;
    case CViewCommand::signOff: signOff(); break;
    case CViewCommand::closeOtherWindows: closeOtherWindows(); break;
    default: break;  // the view carries out the others itself
    }
}

CScreenView* gmainWindow::activeView() const {
    QMdiSubWindow* window = mdi_->activeSubWindow();
    return window ? qobject_cast<CScreenView*>(window->widget()) : nullptr;
}

bool gmainWindow::canFitActiveWindow() const {
    const CScreenView* view = activeView();
    // A maximized window cannot be fitted.
    if (!view || mdi_->activeSubWindow()->isMaximized()) return false;
    // Fitting is offered only when the viewport's size differs from the screen's.
    return view->viewport()->size() != view->screenSize();
}

void gmainWindow::fitActiveWindow() {
    if (QMdiSubWindow* window = mdi_->activeSubWindow()) fitToScreen(window);
    updateInterface();
}

void gmainWindow::fitToScreen(QMdiSubWindow* window) {
    auto* view = qobject_cast<CScreenView*>(window->widget());
    if (!view || window->isMaximized()) return;
    // Twice: scroll bars that the first resize makes unnecessary leave room of their own.
    for (int pass = 0; pass < 2; ++pass) {
        // missing can be negative, which shrinks the window.
        const QSize missing = view->screenSize() - view->viewport()->size();
        window->resize(window->size() + missing);
    }
}

bool gmainWindow::canCloseOthers() const { return mdi_->subWindowList().size() > 1; }

// Child windows are deleted at once, not later: a view watches its screen, which
// must still be there when the view goes.
void gmainWindow::closeOtherWindows() {
    QMdiSubWindow* active = mdi_->activeSubWindow();
    for (QMdiSubWindow* window : mdi_->subWindowList()) {
        // Windows are deleted here directly, not closed, so WA_DeleteOnClose plays no part.
        if (window != active) delete window;
    }
    updateInterface();
}

void gmainWindow::closeAllWindows() {
    qDeleteAll(mdi_->subWindowList());
    updateInterface();
}

void gmainWindow::updateInterface() {
    const bool loaded = station_ != nullptr;
    const bool view = activeView() != nullptr;
    actions_->close->setEnabled(loaded);
    actions_->newWindow->setEnabled(loaded);
    actions_->print->setEnabled(view);
    actions_->preview->setEnabled(view);
    actions_->fit->setEnabled(canFitActiveWindow());
    actions_->closeOthers->setEnabled(canCloseOthers());
    actions_->closeAll->setEnabled(!mdi_->subWindowList().isEmpty());
    setWindowTitle(loaded ? QStringLiteral("K.O.R.V.A.L. - %1").arg(QString::fromStdString(fileTitle(station_->path())))
                          : QStringLiteral("K.O.R.V.A.L."));
    refreshStatus();
    alarmList_->refresh();
}

// Status bar ------------------------------------------------------------------

QString gmainWindow::alarmText() const {
    if (!station_) return {};
    const galarmCounts counts = station_->alarmCounters().counts();
    // Both counts are read from the station's alarm counters at the moment of each refresh.
    return QStringLiteral("Alarmes : %1  Non acquittées : %2").arg(counts.abnormal).arg(counts.unacknowledged);
}

QString gmainWindow::userText() const {
    if (!context_.security) return QStringLiteral("Aucun utilisateur");
    const gsecurityStatus status = context_.security->status();
    // Even with no one signed on, the level in force is shown.
    if (!status.signedOn) return QStringLiteral("Aucun utilisateur (niveau %1)").arg(status.levelInForce);
    return QStringLiteral("%1 (%2)").arg(QString::fromStdString(status.signedOn->name), levelName(status.levelInForce));
}

QString gmainWindow::stationText() const {
    return station_ ? QString::fromStdString(fileTitle(station_->path())) : QStringLiteral("Aucune station");
}

void gmainWindow::refreshStatus() {
    const std::optional<gsignedOnUser> user =
        context_.security ? context_.security->status().signedOn : std::optional<gsignedOnUser>();
    actions_->signOn->setEnabled(context_.security != nullptr);
    // Signing off is offered only to a user who signed on locally.
    actions_->signOff->setEnabled(user && user->source == gsignOnSource::local());
    alarmLabel_->setText(alarmText());
    userLabel_->setText(userText());
    stationLabel_->setText(stationText());
}

void gmainWindow::newAlarm(gregister& raised) {
    // The register is only named to the list, which never follows it: the station
    // may be gone when the call arrives.
    QMetaObject::invokeMethod(this, [this, key = static_cast<const gregister*>(&raised), at = QDateTime::currentDateTime()] {
        blink_.requestAlarmBeep();
        alarmRepeat_->alarmRaised();
        alarmList_->alarmRaised(key, at);
        // The frame is restored, raised and activated only when activateOnAlarm is set; the beep,
        // repeat and list entry happen either way.
        if (!context_.settings.activateOnAlarm) return;
        if (isMinimized()) showNormal();
        raise();
        activateWindow();
    }, Qt::QueuedConnection);
}

void gmainWindow::alarmCountsPassed(const galarmCounts&) {
    // The counts passed in are ignored; refreshStatus reads them again on the interface thread.
    QMetaObject::invokeMethod(this, &gmainWindow::refreshStatus, Qt::QueuedConnection);
}

void gmainWindow::statusChanged(const gsecurityStatus&, const gsecurityStatus&, gstatusCause) {
    QMetaObject::invokeMethod(this, [this] {
        refreshStatus();
        emit securityChanged();
    }, Qt::QueuedConnection);
}

// Printing ----------------------------------------------------------------------

void gmainWindow::pageSetup() {
    // The page setup is saved only when the edit returns true.
    if (editPageSetup(this, pageSetup_)) pageSetup_.write(context_.user);
}

void gmainWindow::printActive() {
    CScreenView* view = activeView();
    if (!view) return;
    QPrinter printer(QPrinter::HighResolution);
    applyPageSetup(printer, pageSetup_);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted) return;
    // The image is printed with the page setup and this window's logical DPI.
    printScreenImage(printer, view->captureImage(), pageSetup_, {logicalDpiX(), logicalDpiY()});
}

void gmainWindow::previewActive() {
    CScreenView* view = activeView();
    if (!view) return;
    // The image is captured once, before the dialog opens, and every repaint of the preview uses
    // that same image.
    const QImage image = view->captureImage();
    QPrinter printer(QPrinter::HighResolution);
    applyPageSetup(printer, pageSetup_);
    QPrintPreviewDialog preview(&printer, this);
    // The lambda captures by reference; exec blocks inside this function, so image and pageSetup_
    // are still there when paintRequested arrives.
    connect(&preview, &QPrintPreviewDialog::paintRequested, this, [&](QPrinter* target) {
        printScreenImage(*target, image, pageSetup_, {logicalDpiX(), logicalDpiY()});
    });
    preview.exec();
}

// Frame events --------------------------------------------------------------------

void gmainWindow::closeEvent(QCloseEvent* event) {
    // If the operator declines, or the programs do not stop, the application stays open.
    if (!closeStation(gclosing::quitting)) {
        event->ignore();
        return;
    }
    event->accept();
}

void gmainWindow::dragEnterEvent(QDragEnterEvent* event) {
    // Only drags that carry URLs are accepted.
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void gmainWindow::dropEvent(QDropEvent* event) {
    for (const QUrl& url : event->mimeData()->urls()) {
        // The first local file is opened, and any other URLs are ignored.
        if (!url.isLocalFile()) continue;
        event->acceptProposedAction();
        // After the drop returns: opening may ask questions, which a drop must not wait for.
        const QString path = url.toLocalFile();
        QMetaObject::invokeMethod(this, [this, path] { openStation(path); }, Qt::QueuedConnection);
        return;
    }
}

// Placement ---------------------------------------------------------------------------

void gmainWindow::restorePlacement(gscreenSize screen) {
    const gwindowPlacement placement = gwindowPlacement::read(context_.user, screen);
    if (placement.isSaved()) {
        // The saved frame is scaled from the screen size it was saved on to the current one.
        const gwindowRect frame = scalePlacement(placement.frame, placement.savedScreen, screen);
        setAttribute(Qt::WA_ShowWithoutActivating);
        setGeometry(frame.x, frame.y, frame.width, frame.height);
    } else {
        // The first start: most of the screen, for a screen and the log bar below it.
        resize(screen.width * 3 / 4, screen.height * 3 / 4);
    }
    if (placement.maximizeApp) setWindowState(windowState() | Qt::WindowMaximized);
    // maximizeDoc is only recorded as a property of the MDI area here.
    if (placement.maximizeDoc) mdi_->setProperty("maximizeDoc", true);
}

void gmainWindow::savePlacement(gscreenSize screen) {
    gwindowPlacement placement;
    // When maximized, the restored geometry is saved; geometry() is used when normalGeometry is
    // invalid.
    const QRect normal = normalGeometry().isValid() ? normalGeometry() : geometry();
    placement.frame = {normal.x(), normal.y(), normal.width(), normal.height()};
    placement.maximizeApp = isMaximized();
    QMdiSubWindow* active = mdi_->activeSubWindow();
    placement.maximizeDoc = active && active->isMaximized();
    placement.write(context_.user, screen);
    gdesktopSettings& s = context_.settings;
    // A floating bar saves its width and height, a visible docked bar only its height, and a
    // hidden bar neither.
    if (logBar_->isFloating()) {
        s.logBarFloatWidth = logBar_->width();
        s.logBarFloatHeight = logBar_->height();
    } else if (logBar_->isVisible()) {
        s.logBarDockedHeight = logBar_->height();
    }
    s.writeLogBar(context_.user);
}

}  // namespace korval

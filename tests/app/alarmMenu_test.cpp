// Alarms in the main window: "Afficher alarme suivante" walks the screens that
// show unacknowledged alarms, raising a window that already shows one; acknowledging
// all is refused below AcknowledgeLevel and done at it; the alarm sounds again
// while an alarm is unacknowledged; the alarm list follows the station, filters,
// acknowledges with the privilege check and shows a register's screen.
#include <gtest/gtest.h>

#include <QAction>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>
#include <atomic>
#include <fstream>

#include "app/alarmList.h"
#include "app/alarmMenu.h"
#include "app/alarmSoundRepeat.h"
#include "app/mainWindow.h"
#include "app/screenView.h"
#include "dialogScreenshot.h"
#include "log/plog.h"
#include "platform/settingsStore.h"
#include "registers/alarmCounters.h"
#include "registers/bistateSupplement.h"
#include "registers/register.h"
#include "station/screen.h"
#include "station/station.h"
#include "support/stationFixture.h"
#include "support/temporaryHome.h"

namespace korval {
namespace {

// DOOR and FAN are plain alarms and MAINS latches. The MAIN screen shows DOOR, while SIDE shows
// MAINS and FAN, so alarms on DOOR and FAN lie on two different screens.
constexpr const char* alarmStation =
    "BISTATE_REG DOOR\n  TITLE \"Porte\"\n  LEVEL ALARM\nEND\n"
    "BISTATE_REG MAINS\n  TITLE \"Secteur\"\n  LEVEL LATCHING ALARM\nEND\n"
    "BISTATE_REG FAN\n  TITLE \"Ventilateur\"\n  LEVEL ALARM\nEND\n"
    "SCREEN MAIN\n  TITLE \"Main\"\n  BOUNDS 0, 0, 200, 120\n"
    "  BISTATE_IND RECTANGLE\n    REGISTER DOOR\n    BOUNDS 10, 10, 50, 50\n  END\nEND\n"
    "SCREEN SIDE\n  TITLE \"Side\"\n  BOUNDS 0, 0, 200, 120\n"
    "  BISTATE_IND RECTANGLE\n    REGISTER MAINS\n    BOUNDS 10, 10, 50, 50\n  END\n"
    "  BISTATE_IND RECTANGLE\n    REGISTER FAN\n    BOUNDS 60, 10, 90, 50\n  END\nEND\n";

// Each test starts from a fresh folder with its own machine id, users file and settings. The
// station is already open on the MAIN screen, and user op exists at level 2 but is not signed on.
class alarmsInTheWindow : public ::testing::Test {
protected:
    alarmsInTheWindow() {
        const auto id = folder / "machine-id";
        // The id file is written and named in the environment before gsecurity is built, which
        // uses the users file in the same folder.
        std::ofstream(id) << "0123456789abcdef0123456789abcdef\n";
        setenv("KORVAL_MACHINE_ID_FILE", id.c_str(), 1);
        log.open((folder / "test.log").string());
        security = std::make_unique<gsecurity>(gsecurityServices{ui, log, machine, folder / "users"});
        // Nobody is signed on after this. Acknowledging is therefore refused as notPermitted until
        // a test calls signOn.
        EXPECT_EQ(security->addUser("op", "secret5", "secret5").outcome, guserOutcome::done);
        EXPECT_EQ(security->setUserLevel("op", 2).outcome, guserOutcome::done);
        context.security = security.get();
        window = std::make_unique<gmainWindow>(context);
        window->resize(900, 700);
        window->show();
        const QString path = QString::fromStdString(test::writeFile("alarms.stn", alarmStation).string());
        EXPECT_EQ(window->openStation(path), gopenResult::opened);
    }
    ~alarmsInTheWindow() override {
        // Any question asked while the window is destroyed is answered Ok.
        ui.answers = {gmessageAnswer::Ok};
        window.reset();
    }

    // The result of find is dereferenced without a check, so the name must be one of those in
    // alarmStation.
    gregister& reg(const char* name) { return *window->station()->registers().find(gstr(name)); }
    gscreen& screen(const char* name) { return *window->station()->screens().find(gstr(name)); }
    void setAlarm(const char* name, bool on) {
        gregister& r = reg(name);
        // The change runs as a job on the runtime's queue, and the call waits until it is done.
        // Capturing r by reference is only valid because of this wait, and afterwards the change
        // can be seen at once.
        window->runtime()->queue().postJob([&r, on] { r.getBistateSupplement()->setValue(on, true); },
                                           gjobWait::untilDone);
    }
    gscreen* shown() {
        QMdiSubWindow* active = window->mdiArea()->activeSubWindow();
        auto* view = active ? qobject_cast<CScreenView*>(active->widget()) : nullptr;
        // nullptr when no child window is active or its widget is not a screen view.
        return view ? &view->screen() : nullptr;
    }
    // A failed ASSERT in a void helper returns only from the helper, and the calling test carries
    // on.
    void signOn() { ASSERT_EQ(security->signOn("op", "secret5", gsignOnSource::local()), gsignOnOutcome::signedOn); }

    // Members are built in declaration order, so folder exists before the settings stores and the
    // log that use it.
    std::filesystem::path folder = test::freshFolder();
    gsettingsStore machine{folder / "machine.settings"};
    gsettingsStore user{folder / "user.settings"};
    test::scriptedOperator ui;
    plog log{ui};
    std::unique_ptr<gsecurity> security;
    std::atomic<int> alarmSounds{0};
    // The sound callback counts only alarm events. The other sounds leave alarmSounds unchanged.
    gdesktopContext context{ui,      machine, user, log, nullptr,
                            [this](gsoundEvent event) { alarmSounds += event == gsoundEvent::alarm ? 1 : 0; },
                            {},      100,     {},   std::chrono::milliseconds(200),
                            std::chrono::milliseconds(60)};
    std::unique_ptr<gmainWindow> window;
};

TEST_F(alarmsInTheWindow, theNextAlarmWalksTheScreensThatShowUnacknowledgedAlarms) {
    ASSERT_EQ(shown(), &screen("MAIN"));
    window->showNextAlarm();
    // With nothing in alarm, showNextAlarm leaves the active screen as it is.
    EXPECT_EQ(shown(), &screen("MAIN")) << "no alarm: nothing changes";

    setAlarm("DOOR", true);
    setAlarm("FAN", true);
    // From MAIN, the next alarm's screen is SIDE, for FAN, and then MAIN again, for DOOR. The
    // single child window is reused, so the count stays at 1.
    window->showNextAlarm();
    EXPECT_EQ(shown(), &screen("SIDE"));
    window->showNextAlarm();
    EXPECT_EQ(shown(), &screen("MAIN"));
    EXPECT_EQ(window->mdiArea()->subWindowList().size(), 1);

    // A window that shows the next alarm's screen is brought forward, not duplicated.
    QMdiSubWindow* mainWindow = window->mdiArea()->activeSubWindow();
    // A second child window is opened on SIDE and MAIN is made active again. The next alarm must
    // then bring the existing SIDE window forward rather than open a third.
    QMdiSubWindow* side = window->newScreenWindow(screen("SIDE"));
    window->mdiArea()->setActiveSubWindow(mainWindow);
    window->showNextAlarm();
    EXPECT_EQ(window->mdiArea()->activeSubWindow(), side);
    EXPECT_EQ(window->mdiArea()->subWindowList().size(), 2);

    // With every child window closed the next alarm opens one.
    window->closeAllWindows();
    // With no child window left, the next alarm opens exactly one.
    window->showNextAlarm();
    ASSERT_EQ(window->mdiArea()->subWindowList().size(), 1);
    EXPECT_NE(shown(), nullptr);
}

TEST_F(alarmsInTheWindow, acknowledgingAllIsRefusedBelowTheLevelAndDoneAtIt) {
    setAlarm("DOOR", true);
    setAlarm("FAN", true);
    {
        ui.shown.clear();
        // Nobody is signed on, so the operator is shown exactly the notPermitted refusal. The wait
        // is needed because the refusal does not come before the call returns.
        acknowledgeAllAlarms(*window);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !ui.shown.empty(); }));
        EXPECT_EQ(ui.shown, std::vector<std::string>{refusalText(goperationOutcome::notPermitted, {}).toStdString()});
    }
    // The refusal leaves both alarms unacknowledged.
    EXPECT_EQ(window->station()->alarmCounters().counts().unacknowledged, 2);

    signOn();
    acknowledgeAllAlarms(*window);
    // Once op has signed on at level 2, acknowledging all succeeds. The wait is for the counter to
    // reach 0.
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->station()->alarmCounters().counts().unacknowledged == 0; }));
    EXPECT_TRUE(reg("DOOR").acknowledged());
}

TEST_F(alarmsInTheWindow, theMenuCarriesTheAlarmCommands) {
    QMenu* alarms = nullptr;
    for (QAction* action : window->menuBar()->actions()) {
        // The ampersand marks the menu's keyboard mnemonic, so it is part of the text compared.
        if (action->text() == QStringLiteral("A&larmes")) alarms = action->menu();
    }
    ASSERT_NE(alarms, nullptr);
    QStringList texts;
    for (QAction* action : alarms->actions()) {
        if (!action->isSeparator()) texts << action->text();
    }
    EXPECT_EQ(texts, (QStringList{"&Acquitter alarmes", "Acquitter &toutes les alarmes", "Afficher alarme &suivante",
                                  "&Liste des alarmes"}));
    auto* bar = window->findChild<QToolBar*>(QStringLiteral("toolBar"));
    ASSERT_NE(bar, nullptr);
    // The next-alarm action found in the menu must be the same object as the one on the toolbar.
    EXPECT_TRUE(bar->actions().contains(alarms->findChild<QAction*>(QStringLiteral("nextAlarm"))));
    // The active window's screen: DOOR acknowledged, FAN (on the other screen) not.
    setAlarm("DOOR", true);
    setAlarm("FAN", true);
    signOn();
    // Emitting aboutToShow refreshes the menu's actions, including their enabled state, as opening
    // the menu would.
    emit alarms->aboutToShow();
    auto* screenAcknowledge = alarms->findChild<QAction*>(QStringLiteral("acknowledgeScreen"));
    ASSERT_NE(screenAcknowledge, nullptr);
    ASSERT_TRUE(screenAcknowledge->isEnabled());
    // Only the registers on the active screen, MAIN, are acknowledged: DOOR, but not FAN, which is
    // on SIDE.
    screenAcknowledge->trigger();
    EXPECT_TRUE(QTest::qWaitFor([&] { return reg("DOOR").acknowledged(); }));
    EXPECT_FALSE(reg("FAN").acknowledged());
}

TEST_F(alarmsInTheWindow, theAlarmSoundsAgainUntilEveryAlarmIsAcknowledged) {
    setAlarm("DOOR", true);
    // Once the alarm is unacknowledged the repetition starts. The test then waits for at least two
    // further alarm sounds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->alarmRepeat()->repeating(); }));
    const int first = alarmSounds;
    EXPECT_TRUE(QTest::qWaitFor([&] { return alarmSounds >= first + 2; }));

    signOn();
    acknowledgeAllAlarms(*window);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window->alarmRepeat()->repeating(); }));
    // After everything is acknowledged the repetition stops, and 200 ms without a new sound
    // confirms it.
    const int after = alarmSounds;
    QTest::qWait(200);
    EXPECT_EQ(alarmSounds, after);
}

TEST_F(alarmsInTheWindow, aNewAlarmRestoresTheWindowOnlyWithActivateOnAlarm) {
    // A new alarm leaves a minimized window minimized while activateOnAlarm is off.
    window->showMinimized();
    setAlarm("DOOR", true);
    QTest::qWait(100);
    EXPECT_TRUE(window->isMinimized());

    // The setting is changed after the window was built, and the next alarm must still see it and
    // restore the window.
    context.settings.activateOnAlarm = true;
    setAlarm("FAN", true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window->isMinimized(); }));
}

TEST(alarmSoundRepeat, soundsEachPeriodOnlyWhileEnabledAndAnAlarmIsUnacknowledged) {
    int sounds = 0;
    bool unacknowledged = true;
    // Arguments: the sound to play, whether an alarm is still unacknowledged, and a period of 20
    // ms.
    galarmSoundRepeat repeat([&] { ++sounds; }, [&] { return unacknowledged; }, std::chrono::milliseconds(20));
    repeat.setEnabled(false);
    // While disabled, a raised alarm starts nothing: no sound in 80 ms, about four periods.
    repeat.alarmRaised();
    QTest::qWait(80);
    EXPECT_EQ(sounds, 0);
    EXPECT_FALSE(repeat.repeating());

    repeat.setEnabled(true);  // an alarm still waits: the repetition starts
    EXPECT_TRUE(QTest::qWaitFor([&] { return sounds >= 2; }));
    // As soon as the predicate turns false the repetition stops, and no sound follows in the next
    // 60 ms.
    unacknowledged = false;
    EXPECT_TRUE(QTest::qWaitFor([&] { return !repeat.repeating(); }));
    const int last = sounds;
    QTest::qWait(60);
    EXPECT_EQ(sounds, last);
}

// The alarm list ------------------------------------------------------------------

TEST_F(alarmsInTheWindow, theAlarmListShowsEveryRegisterInAlarmNewestFirst) {
    // The test waits 20 ms between DOOR and MAINS, so MAINS is the newer alarm and comes first in
    // the list.
    galarmList& list = *window->alarmList();
    list.show();
    EXPECT_TRUE(list.shown().empty());
    setAlarm("DOOR", true);
    QTest::qWait(20);
    setAlarm("MAINS", true);
    // MAINS latches, so turning it off leaves it in the list as latched until it is acknowledged.
    setAlarm("MAINS", false);  // latched: still shown until acknowledged
    ASSERT_TRUE(QTest::qWaitFor([&] { return list.shown().size() == 2; }));
    EXPECT_EQ(list.shown()[0].name, QStringLiteral("Secteur"));
    EXPECT_EQ(list.shown()[0].state, galarmState::latched);
    EXPECT_EQ(list.shown()[1].name, QStringLiteral("Porte"));
    EXPECT_EQ(list.shown()[1].state, galarmState::alarm);
    EXPECT_LE(list.shown()[1].since, list.shown()[0].since);
    EXPECT_EQ(list.shown()[0].station, QStringLiteral("alarms.stn"));
    // Column 3 holds the state text and column 4 the acknowledged text.
    EXPECT_EQ(list.rows()->topLevelItem(1)->text(3), QStringLiteral("En alarme"));
    EXPECT_EQ(list.rows()->topLevelItem(0)->text(4), QStringLiteral("Non"));
    // The window is widened before the screenshots are saved.
    window->resize(1100, 700);
    QApplication::processEvents();
    test::saveDialogScreenshot(list, QStringLiteral("alarmList"));
    test::saveDialogScreenshot(*window, QStringLiteral("mainWindowWithAlarmList"));

    // DOOR does not latch, so turning it off takes it out of the list.
    setAlarm("DOOR", false);  // not latching: back to normal, out of the list
    EXPECT_TRUE(QTest::qWaitFor([&] { return list.shown().size() == 1; }));
}

TEST_F(alarmsInTheWindow, theAlarmListFiltersByTextAndState) {
    galarmList& list = *window->alarmList();
    setAlarm("DOOR", true);
    // States set up: DOOR is in alarm and unacknowledged, FAN is in alarm and acknowledged, and
    // MAINS is latched and unacknowledged.
    setAlarm("FAN", true);
    setAlarm("MAINS", true);
    setAlarm("MAINS", false);
    signOn();
    // FAN is acknowledged through the runtime's operations directly, and the call waits for the
    // result. refresh then brings the list up to date.
    window->runtime()->operations().acknowledge(goperationSource::local(), reg("FAN")).wait();
    list.refresh();
    struct filterCase {
        galarmFilter filter;
        QStringList names;
    };
    // Text matching ignores case ("PORT" finds "Porte") and also matches the station file's name.
    // A text and a state together keep only the rows that pass both, so "e" with acknowledged
    // leaves only FAN.
    const filterCase cases[] = {
        {{QString(), galarmFilterState::any}, {"Porte", "Secteur", "Ventilateur"}},
        {{QStringLiteral("PORT"), galarmFilterState::any}, {"Porte"}},
        {{QStringLiteral("alarms.stn"), galarmFilterState::any}, {"Porte", "Secteur", "Ventilateur"}},
        {{QString(), galarmFilterState::alarm}, {"Porte", "Ventilateur"}},
        {{QString(), galarmFilterState::latched}, {"Secteur"}},
        {{QString(), galarmFilterState::unacknowledged}, {"Porte", "Secteur"}},
        {{QString(), galarmFilterState::acknowledged}, {"Ventilateur"}},
        {{QStringLiteral("e"), galarmFilterState::acknowledged}, {"Ventilateur"}},
        {{QStringLiteral("zzz"), galarmFilterState::any}, {}},
    };
    for (const filterCase& c : cases) {
        list.setFilter(c.filter);
        QStringList names;
        for (const galarmEntry& entry : list.shown()) names << entry.name;
        // Names are sorted before comparing, because the list's own order depends on alarm times.
        names.sort();
        EXPECT_EQ(names, c.names) << c.filter.text.toStdString() << " state " << int(c.filter.state);
        // The tree must show exactly the filtered rows.
        EXPECT_EQ(list.rows()->topLevelItemCount(), c.names.size());
    }
}

TEST_F(alarmsInTheWindow, theAlarmListAcknowledgesWithThePrivilegeCheck) {
    galarmList& list = *window->alarmList();
    setAlarm("DOOR", true);
    list.refresh();
    ASSERT_EQ(list.shown().size(), 1u);
    list.rows()->topLevelItem(0)->setSelected(true);
    {
        ui.shown.clear();
        // The same privilege check as for acknowledging all: refused with notPermitted while
        // nobody is signed on.
        list.acknowledgeSelected();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !ui.shown.empty(); }));
        EXPECT_EQ(ui.shown, std::vector<std::string>{refusalText(goperationOutcome::notPermitted, {}).toStdString()});
    }
    EXPECT_FALSE(reg("DOOR").acknowledged());

    signOn();
    // The row is selected again before the second attempt.
    list.rows()->topLevelItem(0)->setSelected(true);
    list.acknowledgeSelected();
    EXPECT_TRUE(QTest::qWaitFor([&] {
        // The list is refreshed inside the wait, so the check does not depend on the list updating
        // itself.
        list.refresh();
        return list.shown().size() == 1 && list.shown()[0].acknowledged;
    }));
    EXPECT_TRUE(reg("DOOR").acknowledged());
    EXPECT_EQ(list.rows()->topLevelItem(0)->text(4), QStringLiteral("Oui"));
}

TEST_F(alarmsInTheWindow, doubleClickingARowShowsTheScreenOfItsRegister) {
    galarmList& list = *window->alarmList();
    setAlarm("FAN", true);
    list.refresh();
    ASSERT_EQ(list.shown().size(), 1u);
    ASSERT_EQ(shown(), &screen("MAIN"));
    // FAN is only on SIDE, so a double click on its row changes the active screen from MAIN to
    // SIDE.
    emit list.rows()->itemDoubleClicked(list.rows()->topLevelItem(0), 0);
    EXPECT_EQ(shown(), &screen("SIDE"));
}

TEST_F(alarmsInTheWindow, theListEmptiesWhenTheStationCloses) {
    setAlarm("DOOR", true);
    window->alarmList()->refresh();
    ASSERT_EQ(window->alarmList()->shown().size(), 1u);
    // Closing asks the operator a question, which is answered Ok. Once the station is closed the
    // list has no rows.
    ui.answers = {gmessageAnswer::Ok};
    ASSERT_TRUE(window->closeStation(gclosing::stationOnly));
    EXPECT_TRUE(window->alarmList()->shown().empty());
}

}  // namespace
}  // namespace korval

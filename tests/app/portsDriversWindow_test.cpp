// The ports and drivers window: a driver switched or given a tolerance from the
// window changes the running station at once and is kept, and is refused below
// DisableDriverLevel; each port shows its thread's state and how it works, and is
// paused and resumed from the window at DiagnosticsLevel, refused below it.
#include "app/portsDriversWindow.h"

#include <QPushButton>
#include <QSpinBox>

#include "app/dialogScreenshot.h"
#include "app/performanceWindow.h"
#include "app/portCaptureWindow.h"
#include "app/screenView.h"
#include "drivers/driverSettings.h"
#include "drivers/pollingEngine.h"
#include "drivers/portState.h"
#include "runtime/stationRuntime.h"
#include "stationWindowsFixture.h"

namespace korval {
namespace {

// Opens the station and its ports and drivers window. Each helper finds a driver's row by its
// name, so tests do not depend on row order.
class portsDriversWindowTest : public test::stationWindowsFixture {
protected:
    CPortsDriversWindow& openWindow() {
        open();
        CPortsDriversWindow* shown = window->stationMenu()->showPortsAndDrivers();
        EXPECT_NE(shown, nullptr);
        return *shown;
    }
    QTableWidgetItem* enabledCell(CPortsDriversWindow& shown, const char* name) {
        return shown.driverTable()->item(shown.rowOf(driver(name)), CPortsDriversWindow::driverEnabled);
    }
    QSpinBox* toleranceCell(CPortsDriversWindow& shown, const char* name) {
        // The tolerance column holds a spin box as a cell widget rather than a table item, which
        // is why the cell widget is cast.
        return static_cast<QSpinBox*>(
            shown.driverTable()->cellWidget(shown.rowOf(driver(name)), CPortsDriversWindow::driverTolerance));
    }
    QString status(CPortsDriversWindow& shown, const char* name) {
        return shown.driverTable()->item(shown.rowOf(driver(name)), CPortsDriversWindow::driverStatus)->text();
    }
    // The live state comes from the running polling engine. stored() builds a new reader over the
    // machine store for ports.stn on each call, so it shows what has been kept by then.
    const gdriverControls& controls(const char* name) { return window->runtime()->engine().controlsOf(driver(name)); }
    gdriverSettings stored() { return gdriverSettings(machine, "ports.stn"); }
};

// Nobody is signed on, so unchecking is refused. The refusal arrives later, hence the wait. The
// engine, the check box and the stored setting all keep RTU enabled.
TEST_F(portsDriversWindowTest, disablingADriverBelowItsLevelIsRefusedAndChangesNothing) {
    CPortsDriversWindow& shown = openWindow();
    ASSERT_EQ(enabledCell(shown, "RTU")->checkState(), Qt::Checked);
    enabledCell(shown, "RTU")->setCheckState(Qt::Unchecked);
    EXPECT_TRUE(test::eventually([&] { return ui.shown.size() == size_t{1}; }));
    EXPECT_EQ(QString::fromStdString(ui.shown[0]), refusalText(goperationOutcome::notPermitted, {}));
    EXPECT_TRUE(controls("RTU").isEnabled());
    EXPECT_EQ(enabledCell(shown, "RTU")->checkState(), Qt::Checked);
    EXPECT_TRUE(stored().readEnabled(port("LINE"), driver("RTU")));

    // A tolerance change is refused the same way, giving a second message. The engine keeps 0, and
    // the spin box is set back to 0 once the refusal is handled.
    toleranceCell(shown, "RTU")->setValue(5);
    EXPECT_TRUE(test::eventually([&] { return ui.shown.size() == size_t{2}; }));
    EXPECT_EQ(controls("RTU").tolerance(), 0);
    EXPECT_TRUE(test::eventually([&] { return toleranceCell(shown, "RTU")->value() == 0; }));
}

TEST_F(portsDriversWindowTest, atItsLevelADriverIsSwitchedAndGivenAToleranceAtOnceAndKept) {
    CPortsDriversWindow& shown = openWindow();
    // Level 3 reaches DisableDriverLevel, so every change below goes through.
    signOnAt(3);
    enabledCell(shown, "RTU")->setCheckState(Qt::Unchecked);
    EXPECT_TRUE(test::eventually([&] { return !controls("RTU").isEnabled(); }));
    // Once the engine shows the change, the stored setting for LINE/RTU already matches, and the
    // status column then reads "Désactivé".
    EXPECT_FALSE(stored().readEnabled(port("LINE"), driver("RTU")));
    EXPECT_TRUE(test::eventually([&] { return status(shown, "RTU") == QStringLiteral("Désactivé"); }));

    toleranceCell(shown, "SPARE")->setValue(4);
    EXPECT_TRUE(test::eventually([&] { return controls("SPARE").tolerance() == 4; }));
    // SPARE sits on port OTHER, so its tolerance is kept under that port.
    EXPECT_EQ(stored().readTolerance(port("OTHER"), driver("SPARE")), 4);

    enabledCell(shown, "RTU")->setCheckState(Qt::Checked);
    EXPECT_TRUE(test::eventually([&] { return controls("RTU").isEnabled(); }));
    EXPECT_TRUE(stored().readEnabled(port("LINE"), driver("RTU")));
    // None of the three changes produced any message.
    EXPECT_TRUE(ui.shown.empty());
    test::saveDialogScreenshot(shown, "portsDriversWindow");
}

// LINE's line is the pseudo-terminal whose slave path is shown, and it is being polled; OTHER's
// line fails, so it shows a line error and the closed state.
TEST_F(portsDriversWindowTest, eachPortShowsItsStateAndHowItWorks) {
    CPortsDriversWindow& shown = openWindow();
    auto cell = [&](int row, int column) { return shown.portTable()->item(row, column)->text(); };
    auto activityIs = [&](int row, const char* text) {
        return test::eventually([&] { return cell(row, CPortsDriversWindow::portActivity) == QString::fromUtf8(text); });
    };
    const QString closed = QString::fromUtf8(portStateText(gportState::closed).data());
    int lineRow = -1, otherRow = -1;
    for (int row = 0; row < shown.portTable()->rowCount(); ++row) {
        if (cell(row, CPortsDriversWindow::portName) == "LINE") lineRow = row;
        if (cell(row, CPortsDriversWindow::portName) == "OTHER") otherRow = row;
    }
    ASSERT_GE(lineRow, 0);
    ASSERT_GE(otherRow, 0);
    EXPECT_EQ(cell(lineRow, CPortsDriversWindow::portLine), QString::fromStdString(line.slavePath()));
    EXPECT_TRUE(activityIs(lineRow, "Interrogation"));
    EXPECT_TRUE(activityIs(otherRow, "Erreur de ligne"));
    EXPECT_EQ(cell(otherRow, CPortsDriversWindow::portStateColumn), closed);
    EXPECT_TRUE(test::eventually([&] { return status(shown, "RTU") == QStringLiteral("Établies"); }));

    // Pause and disable are driven directly on the engine, not from the window, to check that the
    // display follows the engine's state.
    window->runtime()->engine().setPortPaused(port("LINE"), true);
    EXPECT_TRUE(activityIs(lineRow, "Interrompu"));
    window->runtime()->engine().setPortEnabled(port("LINE"), false);
    EXPECT_TRUE(activityIs(lineRow, "Désactivé"));
    EXPECT_TRUE(test::eventually([&] { return cell(lineRow, CPortsDriversWindow::portStateColumn) == closed; }));
    test::saveDialogScreenshot(shown, "portsDriversWindow-states");
}

TEST_F(portsDriversWindowTest, aPortIsPausedAndResumedAtDiagnosticsLevelOnly) {
    CPortsDriversWindow& shown = openWindow();
    int lineRow = -1;
    for (int row = 0; row < shown.portTable()->rowCount(); ++row) {
        if (shown.portTable()->item(row, CPortsDriversWindow::portName)->text() == "LINE") lineRow = row;
    }
    ASSERT_GE(lineRow, 0);
    // Selecting LINE's row makes the pause button act on that port.
    shown.portTable()->setCurrentCell(lineRow, 0);
    const gpollingEngine& engine = window->runtime()->engine();
    struct pauseCase {
        int level;
        bool pause;
        bool pausedAfter;
        bool refused;
        const char* button;  // what the button offers afterwards
    };
    // The rows run in order, and each depends on the state the previous one left behind: a refused
    // pause at level 1, a pause at level 2, a refused resume at level 1, then a resume at level 2.
    // That is why a port is expected paused before the click exactly when the case resumes it.
    const pauseCase cases[] = {
        {1, true, false, true, "I&nterrompre l'opération"},  // DiagnosticsLevel is 2
        {2, true, true, false, "&Reprendre l'opération"},
        {1, false, true, true, "&Reprendre l'opération"},
        {2, false, false, false, "I&nterrompre l'opération"},
    };
    // signOnAt(2) is called once before the loop, which then signs on as user2 in the level-2
    // rounds. Each round signs off first, so a level-1 round runs with nobody signed on.
    signOnAt(2);
    for (const pauseCase& c : cases) {
        if (security->status().signedOn) security->signOff(gsignOnSource::local());
        if (c.level == 2) {
            ASSERT_EQ(security->signOn("user2", "secret1", gsignOnSource::local()), gsignOnOutcome::signedOn);
        }
        ui.shown.clear();
        EXPECT_EQ(engine.isPortPaused(port("LINE")), !c.pause);
        shown.pauseButton()->click();
        if (c.refused) {
            EXPECT_TRUE(test::eventually([&] { return !ui.shown.empty(); })) << c.level << c.pause;
            EXPECT_EQ(QString::fromStdString(ui.shown[0]), refusalText(goperationOutcome::notPermitted, {}));
        }
        EXPECT_TRUE(test::eventually([&] { return engine.isPortPaused(port("LINE")) == c.pausedAfter; }));
        // The button's label flips between pause and resume according to the port's state, and
        // after a refusal it keeps offering the same action.
        EXPECT_TRUE(test::eventually([&] { return shown.pauseButton()->text() == QString::fromUtf8(c.button); }))
            << c.level << c.pause;
        if (!c.refused) {
            EXPECT_TRUE(ui.shown.empty());
        }
        // Only the accepted pause, the second row, is captured.
        if (c.pausedAfter && !c.refused) test::saveDialogScreenshot(shown, "portsDriversWindow-paused");
    }
}

// QPointer turns null when its widget is deleted, so it shows whether each window was destroyed.
// Asking again for the ports window returns the same one, so only one of each is open.
TEST_F(portsDriversWindowTest, theWindowsCloseWithTheStation) {
    QPointer<CPortsDriversWindow> shown = &openWindow();
    QPointer<QWidget> capture = window->stationMenu()->showCapture();
    QPointer<QWidget> performance = window->stationMenu()->showPerformance();
    EXPECT_EQ(window->stationMenu()->showPortsAndDrivers(), shown.data());  // one of each
    // The queued Ok answers the closing question, letting the station close. After that, every
    // window is gone and none is offered any more.
    ui.answers = {gmessageAnswer::Ok};
    ASSERT_TRUE(window->closeStation(gclosing::stationOnly));
    EXPECT_TRUE(shown.isNull());
    EXPECT_TRUE(capture.isNull());
    EXPECT_TRUE(performance.isNull());
    EXPECT_EQ(window->stationMenu()->showPortsAndDrivers(), nullptr);
}

}  // namespace
}  // namespace korval

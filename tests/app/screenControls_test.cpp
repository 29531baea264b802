// Screen controls and the scroll position: a SCREEN control shows its screen in the
// clicked view's window, a PROGRAM control runs its program, a control above the
// level in force is not there to click; a view opens where its screen was scrolled.
#include "app/screenControls.h"

#include <QMdiSubWindow>
#include <QScrollBar>

#include "app/blinkClock.h"
#include "app/screenView.h"
#include "scl/sclThreadTask.h"
#include "station/screen.h"
#include "stationWindowsFixture.h"

namespace korval {
namespace {

const char* controlsText =
    "SCREEN FIRST\n  BOUNDS 0, 0, 320, 200\n  SHOW YES\n"
    "  CONTROL SCREEN\n    BOUNDS 10, 10, 90, 40\n    CAPTION \"Suite\"\n    SCREEN SECOND\n  END\n"
    "  CONTROL PROGRAM\n    BOUNDS 10, 60, 90, 90\n    CAPTION \"Lancer\"\n    PROGRAM WAITER\n  END\n"
    "  CONTROL SCREEN\n    BOUNDS 10, 110, 90, 140\n    CAPTION \"Réservé\"\n    SCREEN SECOND\n"
    "    USER_LEVEL SUPERVISOR\n  END\n"
    "  CONTROL NETWORK\n    BOUNDS 10, 150, 90, 180\n    CAPTION \"Réseau\"\n  END\n"
    "END\n"
    "SCREEN SECOND\n  BOUNDS 0, 0, 640, 480\nEND\n"
    "PROGRAM WAITER\n  TITLE \"Waiter\"\n  CODE \"10 DELAY 1\"\nEND\n";

class screenControlsTest : public test::stationWindowsFixture {
protected:
    // Gives null when no subwindow is active, so shownScreen() returns an empty string instead of
    // failing.
    CScreenView* activeView() {
        QMdiSubWindow* active = window->mdiArea()->activeSubWindow();
        return active ? qobject_cast<CScreenView*>(active->widget()) : nullptr;
    }
    QString shownScreen() {
        CScreenView* view = activeView();
        return view ? QString::fromUtf8(view->screen().name().c_str()) : QString();
    }
    // Clicks at a point in the active view's viewport, which is where the control bounds apply.
    void click(QPoint at) { QTest::mouseClick(activeView()->viewport(), Qt::LeftButton, {}, at); }
};

TEST_F(screenControlsTest, aScreenControlShowsItsScreenInTheClickedWindow) {
    open(controlsText);
    ASSERT_EQ(shownScreen(), QStringLiteral("FIRST"));
    // (50, 25) is inside the first control's bounds, (10, 10) to (90, 40).
    click({50, 25});
    EXPECT_TRUE(test::eventually([&] { return shownScreen() == QStringLiteral("SECOND"); }));
    // The new screen replaces the old one in the same window instead of opening a second one.
    EXPECT_EQ(window->mdiArea()->subWindowList().size(), 1);
}

TEST_F(screenControlsTest, aProgramControlRunsItsProgram) {
    open(controlsText);
    ASSERT_TRUE(sclThreadTasks::runningNames().empty());
    // (50, 75) is inside the PROGRAM control, which runs WAITER; its task is listed under the
    // program's title.
    click({50, 75});
    EXPECT_TRUE(test::eventually([&] { return sclThreadTasks::runningNames().size() == size_t{1}; }));
    EXPECT_EQ(sclThreadTasks::runningNames()[0].view(), "Waiter");
    // Waits up to 5000 ms for the task to end, so no running program carries over into the next
    // test.
    EXPECT_TRUE(sclThreadTasks::waitForAll(5000));
}

TEST_F(screenControlsTest, aControlAboveTheLevelInForceAndANetworkControlDoNothing) {
    open(controlsText);
    // (50, 125) is the SUPERVISOR control and (50, 165) is the NETWORK control; neither changes
    // the screen or starts a program at the starting level.
    click({50, 125});
    click({50, 165});
    click({200, 100});  // no control there
    QTest::qWait(100);
    EXPECT_EQ(shownScreen(), QStringLiteral("FIRST"));
    EXPECT_TRUE(sclThreadTasks::runningNames().empty());

    // Signing on at level 3 takes effect asynchronously, so the test waits for the level in force
    // before clicking the same control again.
    signOnAt(3);
    EXPECT_TRUE(test::eventually([&] { return security->status().levelInForce == 3; }));
    click({50, 125});
    EXPECT_TRUE(test::eventually([&] { return shownScreen() == QStringLiteral("SECOND"); }));
}

TEST_F(screenControlsTest, aNewViewOpensWhereItsScreenWasScrolled) {
    open();
    gscreen& screen = *firstScreen(*window->station());
    CBlinkClock blink(1000, false);
    // Each view is sized smaller than the screen so its scroll bars have room to move.
    auto makeView = [&] {
        auto view = std::make_unique<CScreenView>(screen, CViewServices{blink, *security, nullptr, ui});
        view->resize(120, 100);
        view->show();
        return view;
    };
    {
        auto first = makeView();
        first->horizontalScrollBar()->setValue(50);
        first->verticalScrollBar()->setValue(40);
        // Moving the scroll bars records the position on the screen itself.
        EXPECT_EQ(screen.scrollPosition(), (gscrollPosition{50, 40}));
    }
    auto second = makeView();
    EXPECT_EQ(second->scrollPosition(), QPoint(50, 40));
    // A view made larger scrolls back as far as it must, and the screen keeps that.
    second->resize(300, 400);
    EXPECT_EQ(screen.scrollPosition().y, 0);
}

}  // namespace
}  // namespace korval

// The screen view on a running station: it shows its screen, follows a register
// changed on another thread, blinks with the clock, follows the level in force,
// and carries out the register menu's operations through the operator
// operations, showing a refusal.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <QTimer>
#include <fstream>
#include <thread>

#include "app/blinkClock.h"
#include "app/screenView.h"
#include "registers/bistateSupplement.h"
#include "registers/register.h"
#include "runtime/stationRuntime.h"
#include "support/stationFixture.h"
#include "support/temporaryHome.h"
#include "users/security.h"

namespace korval {
namespace {

// Screen MAIN is 300 by 200, with the DOOR indicator at 10..50 and an OPERATOR rectangle at
// 250..290 by 150..190; the tests probe them at (30, 30) and (270, 170).
const char* stationText =
    "BISTATE_REG DOOR\n  LEVEL ALARM\nEND\n"
    "SCREEN MAIN\n  BOUNDS 0, 0, 299, 199\n  BACKGROUND 00-00-00\n"
    "  BISTATE_IND RECTANGLE\n    REGISTER DOOR\n    BOUNDS 10, 10, 50, 50\n"
    "    ON_STATE\n      FILL_STYLE COLOR, FF-00-00\n    END\n"
    "    OFF_STATE\n      FILL_STYLE COLOR, 00-FF-00\n    END\n"
    "    MASKED_STATE\n      FILL_STYLE COLOR, 00-00-FF\n    END\n"
    "    BLINK_STATE\n      FILL_STYLE COLOR, FF-FF-00\n    END\n  END\n"
    "  RECTANGLE\n    BOUNDS 250, 150, 290, 190\n    FILL_STYLE COLOR, FF-FF-FF\n    USER_LEVEL OPERATOR\n  END\n"
    "END\n";

// Brings up the whole chain: a machine id file, the loaded station, security with user op at level
// 2, a runtime with its processing queue, and a shown view wired to the clock, security and the
// runtime's operator operations.
class screenView : public test::stationFixture {
protected:
    void SetUp() override {
        const auto id = test::freshFolder("id") / "machine-id";
        std::ofstream(id) << "0123456789abcdef0123456789abcdef\n";
        setenv("KORVAL_MACHINE_ID_FILE", id.c_str(), 1);
        ASSERT_EQ(load(stationText).code, gloadCode::ok);
        security = std::make_unique<gsecurity>(
            gsecurityServices{ui, events, *settings, test::freshFolder("users") / "users"});
        ASSERT_EQ(security->addUser("op", "secret5", "secret5").outcome, guserOutcome::done);
        // Level 2 is enough, as the tests below show, for the OPERATOR rectangle and for masking
        // DOOR.
        ASSERT_EQ(security->setUserLevel("op", 2).outcome, guserOutcome::done);
        runtime =
            std::make_unique<gstationRuntime>(*station, gruntimeServices{events, nullptr, nullptr, security.get()});
        view = std::make_unique<CScreenView>(*station->screens().find(gstr("MAIN")),
                                             CViewServices{clock, *security, &runtime->operations(), ui});
        view->resize(view->sizeHint());
        view->show();
        // Waits until the window is exposed, so grabs of the viewport return painted content.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }
    // Destroys the view before the runtime, the reverse of construction, since the view was given
    // a pointer to the runtime's operations.
    void TearDown() override {
        view.reset();
        runtime.reset();
    }
    gregister& door() { return *station->registers().find(gstr("DOOR")); }
    // The colour the view shows at a point of the screen (its origin is at the
    // viewport's corner while it is not scrolled).
    QColor shownAt(int x, int y) { return view->viewport()->grab().toImage().pixelColor(x, y); }
    // Polls for up to 3 seconds, because a change made on the queue's thread reaches the view some
    // time after the job returns.
    bool eventuallyShows(int x, int y, QColor colour) {
        return QTest::qWaitFor([&] { return shownAt(x, y) == colour; }, 3000);
    }

    // Tests advance the blink phase themselves by calling tick.
    CBlinkClock clock{60000};
    std::unique_ptr<gsecurity> security;
    std::unique_ptr<gstationRuntime> runtime;
    std::unique_ptr<CScreenView> view;
};

// First checks that the operator's object is hidden while nobody is signed on. Then each value set
// by a job on the runtime's queue must show up without any call on the view.
TEST_F(screenView, aRegisterChangedOnTheProcessingQueueIsRepaintedLive) {
    EXPECT_TRUE(eventuallyShows(270, 170, QColor(0, 0, 0))) << "an operator's object while nobody is signed on";
    runtime->queue().postJob([this] { door().getBistateSupplement()->setValue(false, true); }, gjobWait::untilDone);
    EXPECT_TRUE(eventuallyShows(30, 30, QColor(0, 0xFF, 0)));
    runtime->queue().postJob([this] { door().getBistateSupplement()->setValue(true, true); }, gjobWait::untilDone);
    EXPECT_TRUE(eventuallyShows(30, 30, QColor(0xFF, 0, 0)));
}

// Each tick flips the phase of the unacknowledged alarm: red, then BLINK_STATE's yellow, then red
// again.
TEST_F(screenView, anAlarmBlinksWithTheSharedClock) {
    runtime->queue().postJob([this] { door().getBistateSupplement()->setValue(true, true); }, gjobWait::untilDone);
    ASSERT_TRUE(eventuallyShows(30, 30, QColor(0xFF, 0, 0)));
    clock.tick();
    EXPECT_TRUE(eventuallyShows(30, 30, QColor(0xFF, 0xFF, 0)));
    clock.tick();
    EXPECT_TRUE(eventuallyShows(30, 30, QColor(0xFF, 0, 0)));
}

// refresh is called after sign-on, so the test does not depend on the view noticing the level
// change by itself.
TEST_F(screenView, anObjectAppearsOnceTheLevelInForceReachesIt) {
    ASSERT_EQ(security->signOn("op", "secret5", gsignOnSource::local()), gsignOnOutcome::signedOn);
    view->refresh();
    EXPECT_TRUE(eventuallyShows(270, 170, QColor(0xFF, 0xFF, 0xFF)));
}

// DOOR first gets an off value, and its menu's first item is the mask. With nobody signed on, the
// operation is refused and the refusal text reaches ui. After op signs on, the same item masks the
// register and the indicator turns MASKED_STATE's blue.
TEST_F(screenView, theMenusMaskRunsThroughTheOperatorOperationsAndARefusalIsShown) {
    runtime->queue().postJob([this] { door().getBistateSupplement()->setValue(false, true); }, gjobWait::untilDone);
    const std::vector<gregisterMenuItem> items = registerMenuItems({&door()});
    ASSERT_FALSE(items.empty());
    ASSERT_EQ(items[0].operation, gregisterOperation::mask);

    // Clears earlier messages so that only the refusal is compared.
    ui.shown.clear();
    view->runRegisterOperation(items[0]);  // nobody signed on: below MaskLevel
    EXPECT_TRUE(QTest::qWaitFor([&] { return !ui.shown.empty(); }));
    EXPECT_EQ(ui.shown, std::vector<std::string>{refusalText(goperationOutcome::notPermitted, "DOOR").toStdString()});
    EXPECT_FALSE(door().masked());

    ASSERT_EQ(security->signOn("op", "secret5", gsignOnSource::local()), gsignOnOutcome::signedOn);
    view->runRegisterOperation(items[0]);
    EXPECT_TRUE(QTest::qWaitFor([&] { return door().masked(); }, 3000));
    EXPECT_TRUE(eventuallyShows(30, 30, QColor(0, 0, 0xFF)));
}

TEST_F(screenView, captureCopiesTheWholeScreenToTheClipboard) {
    view->resize(120, 80);  // the capture does not depend on what the window shows
    view->runViewCommand(CViewCommand::captureScreen);
    const QImage copied = QApplication::clipboard()->image();
    // The copy is the whole 300 by 200 screen even though the view was shrunk to 120 by 80.
    EXPECT_EQ(copied.size(), QSize(300, 200));
}

// The view does not carry out next-screen and auto-size itself; it emits them through
// commandRequested in the order given.
TEST_F(screenView, theWindowsCommandsAreHandedToIt) {
    std::vector<CViewCommand> handed;
    QObject::connect(view.get(), &CScreenView::commandRequested, [&](CViewCommand c) { handed.push_back(c); });
    view->runViewCommand(CViewCommand::nextScreen);
    view->runViewCommand(CViewCommand::autoSize);
    EXPECT_EQ(handed, (std::vector<CViewCommand>{CViewCommand::nextScreen, CViewCommand::autoSize}));
}

}  // namespace
}  // namespace korval

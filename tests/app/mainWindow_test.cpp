// The main window with a station: opened into a child window of its first screen,
// closed only on the operator's confirmation, a failed file leaving none loaded;
// the window commands' enabled rules; the placement restored.
#include "app/mainWindow.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDropEvent>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>

#include "app/logBar.h"
#include "app/screenView.h"
#include "log/plog.h"
#include "scl/sclThreadTask.h"
#include "platform/settingsStore.h"
#include "station/screen.h"
#include "station/station.h"
#include "station/stationDocument.h"
#include "support/stationFixture.h"
#include "support/temporaryHome.h"

namespace korval {
namespace {

// MAIN has a TITLE and SIDE does not, so window captions cover both the title and the name. MAIN,
// declared first, is the screen a station opens with.
constexpr const char* twoScreens =
    "SCREEN MAIN\n  TITLE \"Main\"\n  BOUNDS 0, 0, 320, 200\nEND\n"
    "SCREEN SIDE\n  BOUNDS 0, 0, 100, 80\nEND\n";

class mainWindowTest : public ::testing::Test {
protected:
    // The log is opened before the window is built, and the window is shown so that child windows
    // can become active.
    mainWindowTest() {
        log.open((folder / "test.log").string());
        window = std::make_unique<gmainWindow>(context);
        window->resize(900, 700);
        window->show();
    }
    // The window is dropped in the destructor body, so it goes before every member, context and
    // log included.
    ~mainWindowTest() override { window.reset(); }

    QString stationFile(const std::string& name, const std::string& text) {
        return QString::fromStdString(test::writeFile(name, text).string());
    }

    std::filesystem::path folder = test::freshFolder();
    gsettingsStore machine{folder / "machine.settings"};
    gsettingsStore user{folder / "user.settings"};
    test::scriptedOperator ui;
    plog log{ui};
    std::unique_ptr<gsecurity> security =
        std::make_unique<gsecurity>(gsecurityServices{ui, log, machine, folder / "users"});
    // The 100 is the log bar capacity checked in eventsOfTheLogReachTheLogBar.
    gdesktopContext context{ui, machine, user, log, security.get(), nullptr, {}, 100, {}, std::chrono::milliseconds(200)};
    std::unique_ptr<gmainWindow> window;
};

// An opened station gives one child window, the file name as station text and zero alarm counts.
// Its path heads the recent files both in memory and in the user settings, and no message is
// shown.
TEST_F(mainWindowTest, anOpenedStationShowsItsFirstScreenAndIsRemembered) {
    const QString path = stationFile("north.stn", twoScreens);
    ASSERT_EQ(window->openStation(path), gopenResult::opened);
    ASSERT_TRUE(window->hasStation());
    ASSERT_EQ(window->mdiArea()->subWindowList().size(), 1);
    EXPECT_EQ(window->stationText(), QStringLiteral("north.stn"));
    EXPECT_EQ(window->alarmText(), QStringLiteral("Alarmes : 0  Non acquittées : 0"));
    EXPECT_EQ(window->recentFiles().paths().front(), path.toStdString());
    EXPECT_EQ(grecentFiles::read(user).paths().front(), path.toStdString());
    EXPECT_TRUE(ui.shown.empty());
}

// The first answer cancels the confirmation, so the open is refused and the first station and its
// single child window stay. The second answer, Ok, replaces them with one window of the new
// station.
TEST_F(mainWindowTest, cancellingTheConfirmationKeepsTheFirstStationLoaded) {
    const QString first = stationFile("first.stn", twoScreens);
    ASSERT_EQ(window->openStation(first), gopenResult::opened);
    ui.answers = {gmessageAnswer::Cancel};
    EXPECT_EQ(window->openStation(stationFile("second.stn", twoScreens)), gopenResult::refused);
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0], "Êtes-vous sûr que vous voulez cesser de contrôler first.stn ?");
    ASSERT_TRUE(window->hasStation());
    EXPECT_EQ(window->station()->path(), first.toStdString());
    EXPECT_EQ(window->mdiArea()->subWindowList().size(), 1);

    ui.answers = {gmessageAnswer::Ok};
    EXPECT_EQ(window->openStation(stationFile("second.stn", twoScreens)), gopenResult::opened);
    EXPECT_EQ(window->stationText(), QStringLiteral("second.stn"));
    EXPECT_EQ(window->mdiArea()->subWindowList().size(), 1);
}

// The file does not parse: one message is shown, with the path put in place of %1 in
// invalidStationMessage. No station and no child window remain, and the main window stays visible.
TEST_F(mainWindowTest, aStationThatFailsToLoadLeavesNoneAfterTheMessage) {
    const QString path = stationFile("broken.stn", "NOT_A_RECORD X\n");
    EXPECT_EQ(window->openStation(path), gopenResult::failed);
    EXPECT_FALSE(window->hasStation());
    ASSERT_EQ(ui.shown.size(), 1u);
    std::string expected = invalidStationMessage;
    expected.replace(expected.find("%1"), 2, path.toStdString());
    EXPECT_EQ(ui.shown[0], expected);
    EXPECT_TRUE(window->mdiArea()->subWindowList().isEmpty());
    EXPECT_TRUE(window->isVisible());
}

// The drag-enter must be accepted for a local file URL. The station opens only after the drop is
// handled, so the test waits for it.
TEST_F(mainWindowTest, aStationFileDroppedOnTheWindowIsOpened) {
    const QString path = stationFile("dropped.stn", twoScreens);
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &drop);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->hasStation(); }));
    EXPECT_EQ(window->stationText(), QStringLiteral("dropped.stn"));
}

// Quitting asks its own question, naming the station and the program. Cancel keeps the window and
// the station; Ok closes both.
TEST_F(mainWindowTest, quittingAsksItsOwnConfirmationAndACancelKeepsTheWindowOpen) {
    ASSERT_EQ(window->openStation(stationFile("quit.stn", twoScreens)), gopenResult::opened);
    ui.answers = {gmessageAnswer::Cancel};
    EXPECT_FALSE(window->close());
    EXPECT_EQ(ui.shown.back(), "Êtes-vous sûr que vous voulez cesser de contrôler quit.stn et quitter K.O.R.V.A.L. ?");
    EXPECT_TRUE(window->hasStation());
    ui.answers = {gmessageAnswer::Ok};
    EXPECT_TRUE(window->close());
    EXPECT_FALSE(window->hasStation());
}

// DELAY 60 keeps WAITER running. Closing first asks the usual confirmation (Ok), then asks
// forceQuitQuestion for the running programs' titles. No keeps the station and the task; Yes ends
// both.
TEST_F(mainWindowTest, aProgramThatDoesNotEndIsForcedOnlyWhenTheOperatorSaysSo) {
    const std::string spinning = std::string(twoScreens) +
                                 "PROGRAM WAITER\n  TITLE \"Waiter\"\n  EXEC_AT_STARTUP YES\n  CODE \"10 DELAY 60\"\nEND\n";
    ASSERT_EQ(window->openStation(stationFile("waiting.stn", spinning)), gopenResult::opened);
    EXPECT_TRUE(QTest::qWaitFor([&] { return sclThreadTasks::runningNames().size() == size_t{1}; }));

    ui.answers = {gmessageAnswer::Ok, gmessageAnswer::No};
    EXPECT_FALSE(window->closeStation(gclosing::stationOnly));
    ASSERT_EQ(ui.shown.size(), 2u);
    EXPECT_EQ(ui.shown[1], sclThreadTasks::forceQuitQuestion({gstr("Waiter")}).view());
    EXPECT_TRUE(window->hasStation());
    EXPECT_EQ(sclThreadTasks::runningNames().size(), 1u);

    ui.answers = {gmessageAnswer::Ok, gmessageAnswer::Yes};
    EXPECT_TRUE(window->closeStation(gclosing::stationOnly));
    EXPECT_FALSE(window->hasStation());
    EXPECT_TRUE(sclThreadTasks::runningNames().empty());
}

// One child means nothing else to close. A child fitted to its screen has nothing to fit until it
// is resized, and a maximised child can't be fitted. Closing windows happens later, so the test
// waits for it. Closing every window still keeps the station loaded.
TEST_F(mainWindowTest, windowCommandsAreEnabledOnlyWhenTheyCanAct) {
    ASSERT_EQ(window->openStation(stationFile("rules.stn", twoScreens)), gopenResult::opened);
    EXPECT_FALSE(window->canCloseOthers());
    QMdiSubWindow* child = window->mdiArea()->activeSubWindow();
    ASSERT_NE(child, nullptr);
    // Opened fitted to its screen: nothing to fit until the window's size changes.
    EXPECT_FALSE(window->canFitActiveWindow());
    child->resize(child->size() + QSize(40, 30));
    EXPECT_TRUE(window->canFitActiveWindow());
    window->fitActiveWindow();
    EXPECT_FALSE(window->canFitActiveWindow());
    child->showMaximized();
    EXPECT_FALSE(window->canFitActiveWindow());

    window->newScreenWindow(*firstScreen(*window->station()));
    EXPECT_TRUE(window->canCloseOthers());
    window->closeOtherWindows();
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->mdiArea()->subWindowList().size() == 1; }));
    EXPECT_FALSE(window->canCloseOthers());
    window->closeAllWindows();
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->mdiArea()->subWindowList().isEmpty(); }));
    EXPECT_TRUE(window->hasStation());
}

// shown gives the screen of the active child's view, or null when that widget is not a
// CScreenView.
TEST_F(mainWindowTest, theNextAndPreviousScreensReplaceTheViewOfTheActiveWindow) {
    ASSERT_EQ(window->openStation(stationFile("walk.stn", twoScreens)), gopenResult::opened);
    auto shown = [this] {
        auto* view = qobject_cast<CScreenView*>(window->mdiArea()->activeSubWindow()->widget());
        return view ? &view->screen() : nullptr;
    };
    gscreen* first = shown();
    ASSERT_NE(first, nullptr);
    // The neighbour screen replaces the view inside the same child. Its caption is the screen's
    // title, or its name when the title is empty, as SIDE has.
    window->showNeighbourScreen(1);
    gscreen* second = shown();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(window->mdiArea()->activeSubWindow()->windowTitle(),
              second->title().isEmpty() ? QString::fromUtf8(second->name().c_str())
                                        : QString::fromUtf8(second->title().c_str()));
    window->showNeighbourScreen(1);  // two screens: wraps to the first
    EXPECT_EQ(shown(), first);
    window->showNeighbourScreen(-1);
    EXPECT_EQ(shown(), second);
    EXPECT_EQ(window->mdiArea()->subWindowList().size(), 1);
}

// A logged event reaches the bar after a wait. Only the text part is compared, since date and time
// are split off. The capacity of 100 comes from the context.
TEST_F(mainWindowTest, eventsOfTheLogReachTheLogBar) {
    log.logEvent(geventKind::alarmOn, "Mains failure");
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->logBar()->lineCount() == 1; }));
    EXPECT_EQ(window->logBar()->lineAt(0).text, QStringLiteral("Mains failure"));
    EXPECT_EQ(window->logBar()->capacity(), 100);
}

// With nobody signed on the level shown is 1. Each sign-on or sign-off emits securityChanged once.
// signOff asks first, so the scripted Yes lets it go on.
TEST_F(mainWindowTest, theStatusBarFollowsTheSignedOnUserAndTheLevelInForce) {
    EXPECT_EQ(window->userText(), QStringLiteral("Aucun utilisateur (niveau 1)"));
    ASSERT_EQ(security->addUser("Marie", "secret1", "secret1").outcome, guserOutcome::done);
    ASSERT_EQ(security->setUserLevel("Marie", 3).outcome, guserOutcome::done);
    QSignalSpy changed(window.get(), &gmainWindow::securityChanged);
    ASSERT_EQ(security->signOn("Marie", "secret1", gsignOnSource::local()), gsignOnOutcome::signedOn);
    EXPECT_TRUE(QTest::qWaitFor([&] { return changed.count() == 1; }));
    EXPECT_EQ(window->userText(), QStringLiteral("Marie (niveau 3)"));
    ui.answers = {gmessageAnswer::Yes};  // "Sortir..." asks first
    window->signOff();
    EXPECT_TRUE(QTest::qWaitFor([&] { return changed.count() == 2; }));
    EXPECT_EQ(window->userText(), QStringLiteral("Aucun utilisateur (niveau 1)"));
}

// With no saved placement, MaximizeApp set to 1 makes restorePlacement maximise the window.
TEST_F(mainWindowTest, noSavedPlacementOpensMaximisedWhenMaximizeAppIsSet) {
    user.writeNumber("General", "MaximizeApp", 1);
    window->restorePlacement({1280, 800});
    EXPECT_TRUE(window->windowState() & Qt::WindowMaximized);
}

}  // namespace
}  // namespace korval
